// Searching the segment as the status page's "Search" button does, for the window and for the
// command-line tool.
#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "core/engine/device_engine.h"
#include "core/protocol/device_record.h"
#include "core/store/device_store.h"

namespace brelvo::core {

// The start of a search: the capture devices read again; the devices that answered an earlier
// search but never reported told that the system leaves, and forgotten; stored devices that
// are no longer in the online table deleted; then the search itself.
void StartFreshSearch(DeviceEngine& engine);

// Searches until `done` holds, `limit` has passed or `stop` is requested: the fresh start, a
// search every third second, and a fresh start again after thirty, as a second press of
// "Search" would. `done` is asked at the start and after every change the engine reports;
// between them the job sleeps. With `settle`, the search goes on after `done` until the engine
// has learnt nothing new for that long, so that the other devices' answers to the same search
// are in as well. True when `done` held.
bool SearchUntil(std::stop_token stop, DeviceEngine& engine, std::chrono::milliseconds limit,
                 const std::function<bool()>& done,
                 std::chrono::milliseconds settle = std::chrono::milliseconds{0});

struct MissingDevice {
    std::string mac;
    bool answered_search = false;  // it answered a search but never sent its full report
};

struct DeviceLookup {
    std::vector<ap_info_stu> found;  // stored records, in the order the MACs were named
    std::vector<MissingDevice> missing;
};

// The quiet time after which the devices that answered the same search are taken to be in.
constexpr std::chrono::milliseconds kSearchSettle{300};

// Searches until every named device is stored with its full report and the segment has been
// quiet for kSearchSettle (what is known of the other devices then decides, for example,
// whether an address is free), or the time is over.
DeviceLookup FindStoredDevices(std::stop_token stop, DeviceEngine& engine, DeviceStore& store,
                               std::span<const std::string> macs, std::chrono::milliseconds limit);

}  // namespace brelvo::core
