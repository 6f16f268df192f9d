/*
 * Turns each event of the segment watch into one ordered JSON object. Because the object keeps
 * insertion order, every line starts with "event", "time", "mac" and "ip" and then adds the fields
 * of its kind. EventName supplies the event text and UtcText the timestamp. kWatchLinesHelp
 * describes the same lines for the --watch help.
 */
#include "cli/watch_lines.h"

#include <ctime>
#include <string>

#include "cli/device_listing.h"
#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"

namespace brelvo::cli {

namespace {

using Json = nlohmann::ordered_json;

// Cuts the time to whole milliseconds, gives the whole seconds to gmtime_r and appends the
// remainder as the fraction; for example 1,500 ms after the epoch gives
// "1970-01-01T00:00:01.500Z".
std::string UtcText(std::chrono::system_clock::time_point time) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char fraction[8];
    // ".NNNZ" takes 6 bytes with its terminator, which fits the 8-byte buffer.
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(milliseconds % 1000));
    return std::string(text, length) + fraction;
}

// kGone breaks out of the switch to the final return, so it reads "gone", as does any value
// outside the listed cases.
const char* EventName(core::WatchEventKind kind) {
    switch (kind) {
        case core::WatchEventKind::kFound:
            return "found";
        case core::WatchEventKind::kReported:
            return "reported";
        case core::WatchEventKind::kChanged:
            return "changed";
        case core::WatchEventKind::kStatus:
            return "status";
        case core::WatchEventKind::kGone:
            break;
    }
    return "gone";
}

}  // namespace

const char* const kWatchLinesHelp =
    "keep searching as the status page does and print one JSON line per event until "
    "interrupted (Ctrl-C or SIGTERM; exit status 0). Every line has \"event\", \"time\" (UTC), "
    "\"mac\" and \"ip\"; the events:\n"
    "  found: answered a search; \"device\" is what it told\n"
    "  reported: its full report arrived; \"device\" as --format json lists it\n"
    "  changed: \"changes\" gives each changed column its \"old\" and \"new\" value\n"
    "  status: \"ap_status\", \"ap_status_str\", \"previous_status\", \"previous_status_str\"\n"
    "  gone: it fell silent and expired";

Json WatchLine(const core::WatchEvent& event, std::chrono::system_clock::time_point time) {
    Json line;
    line["event"] = EventName(event.kind);
    line["time"] = UtcText(time);
    line["mac"] = event.mac;
    // The address comes from the current record for every kind, gone included.
    line["ip"] = core::IpBytesToText(event.record.ip);
    switch (event.kind) {
        case core::WatchEventKind::kFound:
            line["device"] = FoundDeviceJson(event.record);
            break;
        case core::WatchEventKind::kReported:
            line["device"] = StoredDeviceJson(event.record);
            break;
        // Both records go through StoredDeviceJson, so "old" and "new" are exactly the values
        // --format json would show. A column missing from either rendering becomes null. With
        // changed = {"ssid"} the line carries "changes": {"ssid": {"old": ..., "new": ...}}, and
        // an empty list gives an empty object.
        case core::WatchEventKind::kChanged: {
            const Json before = StoredDeviceJson(event.previous);
            const Json after = StoredDeviceJson(event.record);
            Json changes = Json::object();
            for (const std::string_view column : event.changed) {
                const std::string key(column);
                changes[key] =
                    Json{{"old", before.value(key, Json())}, {"new", after.value(key, Json())}};
            }
            line["changes"] = std::move(changes);
            break;
        }
        // Both the number and its text are written for the current status and for the previous
        // one.
        case core::WatchEventKind::kStatus:
            line["ap_status"] = event.record.ap_status;
            line["ap_status_str"] = core::StatusText(event.record.ap_status);
            line["previous_status"] = event.previous.ap_status;
            line["previous_status_str"] = core::StatusText(event.previous.ap_status);
            break;
        case core::WatchEventKind::kGone:
            break;
    }
    return line;
}

}  // namespace brelvo::cli
