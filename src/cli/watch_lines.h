// The lines of `discover --watch`: one JSON object per event of the segment watch.
#pragma once

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "core/operations/segment_watch.h"

namespace brelvo::cli {

// Every line has "event" (found, reported, changed, status or gone), "time" (UTC, ISO 8601 with
// milliseconds), "mac" and "ip"; found and reported add "device" (the device as
// `discover --format json` lists it), changed adds "changes" (each changed column with its "old"
// and "new" value), status adds "ap_status", "ap_status_str", "previous_status" and
// "previous_status_str".
nlohmann::ordered_json WatchLine(const core::WatchEvent& event,
                                 std::chrono::system_clock::time_point time);

// What the help of --watch says of the lines.
extern const char* const kWatchLinesHelp;

}  // namespace brelvo::cli
