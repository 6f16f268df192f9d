/*
 * Runs the status page's search loop and builds the named-device lookup on top of it. SearchUntil
 * steps a StatusSearchTimeline on its own fixed ticks and, between ticks, sleeps on the engine's
 * change counter, asking the caller's predicate after each wake. FindStoredDevices passes a
 * predicate that checks the store for every MAC, then sorts the MACs into found and missing. The
 * engine and store are only borrowed.
 */
#include "core/operations/fresh_search.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/rules/timelines.h"

namespace brelvo::core {

namespace {

using Clock = DeviceEngine::Clock;

// A record counts only when it carries the MAC that was asked for; any other record the store
// returns is treated as absent.
std::optional<ap_info_stu> StoredRecord(DeviceStore& store, const std::string& mac) {
    auto record = store.GetDevice(mac);
    if (record && RecordMac(*record) == mac)
        return record;
    return std::nullopt;
}

}  // namespace

// SendLeaveToFound must come before DropFoundEntries, because it addresses the devices in the
// found list that the next call empties.
void StartFreshSearch(DeviceEngine& engine) {
    engine.RefreshCaptureDevices();
    engine.SendLeaveToFound();
    engine.DropFoundEntries();
    engine.PurgeStaleDevices();
    engine.SearchDevices();
}

bool SearchUntil(std::stop_token stop, DeviceEngine& engine, std::chrono::milliseconds limit,
                 const std::function<bool()>& done, std::chrono::milliseconds settle) {
    const auto start = Clock::now();
    const auto end = start + limit;
    // Read before StartFreshSearch, so the answers to this very first search raise the count above
    // `seen` and wake the first wait.
    uint64_t seen = engine.ChangeCount();
    StartFreshSearch(engine);
    StatusSearchTimeline timeline;
    auto next_tick = start + StatusSearchTimeline::kTickPeriod;
    auto last_change = start;
    // Once done() has held, it counts as held even if it later turns false; with a zero settle the
    // next pass returns at once, since now >= last_change.
    bool held = false;
    for (;;) {
        held = held || done();
        const auto now = Clock::now();
        if (held && now >= last_change + settle)
            return true;
        // Checked after the settle test, so a search whose time ran out still reports true when
        // done() has held.
        if (now >= end || stop.stop_requested())
            return held;
        // Ticks advance from `start` in fixed steps, not from now; after a late wake the missed
        // ticks run one after another through `continue`.
        if (now >= next_tick) {
            next_tick += StatusSearchTimeline::kTickPeriod;
            const StatusSearchStep step = timeline.Tick();
            if (step.finished) {
                timeline = StatusSearchTimeline();
                StartFreshSearch(engine);
            } else if (step.search_and_refresh) {
                engine.SearchDevices();
            }
            continue;
        }
        // The wait ends at the next tick, the end, or, once done() has held, the settle deadline,
        // so each deadline is met without polling.
        auto wake = std::min(next_tick, end);
        if (held)
            wake = std::min(wake, last_change + settle);
        const uint64_t count = engine.AwaitChange(seen, wake, stop);
        // Only a real change moves last_change; a wake by timeout leaves it, letting the settle
        // time run out.
        if (count != seen)
            last_change = Clock::now();
        seen = count;
    }
}

DeviceLookup FindStoredDevices(std::stop_token stop, DeviceEngine& engine, DeviceStore& store,
                               std::span<const std::string> macs, std::chrono::milliseconds limit) {
    SearchUntil(
        stop, engine, limit,
        [&] {
            return std::all_of(macs.begin(), macs.end(), [&](const std::string& mac) {
                return StoredRecord(store, mac).has_value();
            });
        },
        kSearchSettle);
    DeviceLookup lookup;
    // Used only to mark a missing MAC that did answer a search, setting answered_search.
    const auto answered = engine.ListFoundDevices(std::numeric_limits<std::size_t>::max(), "");
    for (const std::string& mac : macs) {
        // The store is read again here because SearchUntil may have ended on time or on stop
        // before every MAC was stored.
        if (auto record = StoredRecord(store, mac)) {
            lookup.found.push_back(*record);
            continue;
        }
        const bool seen = std::any_of(answered.begin(), answered.end(),
                                      [&](const ap_info_stu& p) { return RecordMac(p) == mac; });
        lookup.missing.push_back({mac, seen});
    }
    return lookup;
}

}  // namespace brelvo::core
