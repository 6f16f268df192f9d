// Following the segment live: what the engine and the store know, compared between two looks,
// as events a script can follow (a device found, reported, changed, with a new status, gone).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/device_engine.h"
#include "core/protocol/device_record.h"
#include "core/store/device_store.h"

namespace brelvo::core {

enum class WatchEventKind {
    kFound,     // answered a search; `record` is its partial record
    kReported,  // its full report was stored; `record` is the stored record
    kChanged,   // a stored value other than the status and the uptime changed
    kStatus,    // its stored status changed
    kGone,      // no longer known; `record` is the last one known
};

struct WatchEvent {
    WatchEventKind kind = WatchEventKind::kFound;
    std::string mac;
    ap_info_stu record{};
    ap_info_stu previous{};                 // kChanged and kStatus: the record before
    std::vector<std::string_view> changed;  // kChanged: the store's column names
};

// The store's columns whose values differ between two records of one device, in table order;
// the status, the uptime (which every heartbeat moves) and the texts derived from others left
// out.
std::vector<std::string_view> ChangedColumns(const ap_info_stu& before, const ap_info_stu& after);

class SegmentWatch {
public:
    using Clock = DeviceEngine::Clock;

    // A new search drops the devices that only answered the last one, and they answer again
    // at once; one missing for a whole search period is gone.
    static constexpr std::chrono::milliseconds kFoundGrace{3000};

    SegmentWatch(DeviceEngine& engine, DeviceStore& store) : engine_(engine), store_(store) {}

    // The events since the last look, each device's in the order found, reported, status,
    // changed; gone last. A look whose store query fails tells nothing and forgets nothing.
    std::vector<WatchEvent> Look(Clock::time_point now);

private:
    struct Known {
        bool reported = false;
        ap_info_stu record{};
        std::optional<Clock::time_point> missing_since;
    };

    DeviceEngine& engine_;
    DeviceStore& store_;
    std::map<std::string, Known> known_;
};

// Searches as the status page does (a search every third second, a fresh start every thirty)
// until `stop` is requested, and after every change the engine tells of, and every tick, hands
// the events since the last look to `events`.
void WatchSegment(std::stop_token stop, DeviceEngine& engine, DeviceStore& store,
                  const std::function<void(std::span<const WatchEvent>)>& events);

}  // namespace brelvo::core
