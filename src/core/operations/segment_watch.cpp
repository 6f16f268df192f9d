/*
 * Turns snapshots of the store and of the engine's found list into watch events. SegmentWatch
 * keeps state per MAC between looks: whether the device was stored, its last record, and since
 * when an unreported one has been missing. Look reads the whole store sorted by IP, then the found
 * list, and compares both with that state. WatchSegment runs Look as the predicate of SearchUntil,
 * round after round, until stop.
 */
#include "core/operations/segment_watch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "core/operations/fresh_search.h"
#include "core/protocol/sort_keys.h"
#include "core/store/ap_info_table.h"

namespace brelvo::core {

namespace {

// Far more than one segment holds: the whole list in one page.
constexpr int kWholeList = std::numeric_limits<int>::max();

// How long one search round runs before the next starts afresh; a fresh start comes every
// thirty seconds within a round anyway.
constexpr std::chrono::hours kWatchRound{1};

// Columns address fields of the record by byte offset and size, so values are compared as raw
// bytes.
const uint8_t* At(const ap_info_stu& record, std::size_t offset) {
    return reinterpret_cast<const uint8_t*>(&record) + offset;
}

// Text columns compare only their stored length, capped at the column size: with length 5 on both
// sides, bytes past the fifth are ignored. Other kinds compare all `size` bytes.
bool SameValue(const DeviceColumn& column, const ap_info_stu& a, const ap_info_stu& b) {
    if (column.kind != DeviceColumnKind::kText)
        return std::memcmp(At(a, column.offset), At(b, column.offset), column.size) == 0;
    const std::size_t length_a = std::min<std::size_t>(*At(a, column.length_offset), column.size);
    const std::size_t length_b = std::min<std::size_t>(*At(b, column.length_offset), column.size);
    return length_a == length_b &&
           std::memcmp(At(a, column.offset), At(b, column.offset), length_a) == 0;
}

WatchEvent EventOf(WatchEventKind kind, const std::string& mac, const ap_info_stu& record) {
    WatchEvent event;
    event.kind = kind;
    event.mac = mac;
    event.record = record;
    return event;
}

}  // namespace

std::vector<std::string_view> ChangedColumns(const ap_info_stu& before, const ap_info_stu& after) {
    std::vector<std::string_view> changed;
    for (const DeviceColumn& column : ApInfoColumns()) {
        // Only read-back columns of these four kinds are compared, and up_time is excluded by
        // name.
        const bool compared =
            column.read_back && column.name != "up_time" &&
            (column.kind == DeviceColumnKind::kNumber ||
             column.kind == DeviceColumnKind::kAddress ||
             column.kind == DeviceColumnKind::kMacBytes || column.kind == DeviceColumnKind::kText);
        if (compared && !SameValue(column, before, after))
            changed.push_back(column.name);
    }
    return changed;
}

std::vector<WatchEvent> SegmentWatch::Look(Clock::time_point now) {
    // One page as large as kWholeList reads the whole store at once. On failure nothing in known_
    // changes, so the next look compares against the same state.
    const auto page = store_.QueryDevices(kSortIp, true, "", kWholeList, 1);
    if (!page)
        return {};
    const std::vector<ap_info_stu> found =
        engine_.ListFoundDevices(std::numeric_limits<std::size_t>::max(), "");

    std::vector<WatchEvent> events;
    std::set<std::string> present;
    for (const ap_info_stu& stored : page->devices) {
        const std::string mac = RecordMac(stored);
        present.insert(mac);
        auto known = known_.find(mac);
        if (known == known_.end()) {
            // Found and reported between two looks: a follower still sees it found first.
            events.push_back(EventOf(WatchEventKind::kFound, mac, stored));
            known = known_.emplace(mac, Known{}).first;
        }
        Known& device = known->second;
        device.missing_since.reset();
        // A device not yet reported, whether new or only found before, gets kReported. Otherwise
        // kStatus is pushed before kChanged, the order the header promises.
        if (!device.reported) {
            events.push_back(EventOf(WatchEventKind::kReported, mac, stored));
        } else {
            if (device.record.ap_status != stored.ap_status) {
                WatchEvent event = EventOf(WatchEventKind::kStatus, mac, stored);
                event.previous = device.record;
                events.push_back(std::move(event));
            }
            std::vector<std::string_view> changed = ChangedColumns(device.record, stored);
            if (!changed.empty()) {
                WatchEvent event = EventOf(WatchEventKind::kChanged, mac, stored);
                event.previous = device.record;
                event.changed = std::move(changed);
                events.push_back(std::move(event));
            }
        }
        device.reported = true;
        // Replaced on every look, so the next comparison is against this snapshot.
        device.record = stored;
    }
    for (const ap_info_stu& partial : found) {
        const std::string mac = RecordMac(partial);
        // Stored MACs are already in `present`, so for those devices the stored record wins over
        // the partial one.
        if (!present.insert(mac).second)
            continue;
        auto known = known_.find(mac);
        // kFound goes to a new MAC, or to one that was stored before and now only answered a
        // search. The entry is reset to unreported with the partial record and no missing time.
        if (known == known_.end() || known->second.reported)
            events.push_back(EventOf(WatchEventKind::kFound, mac, partial));
        known_[mac] = Known{false, partial, std::nullopt};
    }
    // A reported device missing from both lists is gone at once. An unreported one gets
    // kFoundGrace: missing from 10.0 s, it survives a look at 12.0 s and is gone at 13.0 s.
    for (auto it = known_.begin(); it != known_.end();) {
        Known& device = it->second;
        if (present.count(it->first) != 0) {
            ++it;
            continue;
        }
        // A stored device leaves the store only when the engine let it expire; one that only
        // answered a search is dropped by every fresh start and answers the next search.
        if (!device.reported) {
            if (!device.missing_since)
                device.missing_since = now;
            if (now - *device.missing_since < kFoundGrace) {
                ++it;
                continue;
            }
        }
        events.push_back(EventOf(WatchEventKind::kGone, it->first, device.record));
        // erase returns the next iterator, so the loop goes on without skipping.
        it = known_.erase(it);
    }
    return events;
}

void WatchSegment(std::stop_token stop, DeviceEngine& engine, DeviceStore& store,
                  const std::function<void(std::span<const WatchEvent>)>& events) {
    SegmentWatch watch(engine, store);
    // Always false, so SearchUntil never ends early. Each round lasts kWatchRound or until stop,
    // and the loop then starts another round.
    const auto look = [&] {
        const std::vector<WatchEvent> seen = watch.Look(SegmentWatch::Clock::now());
        if (!seen.empty())
            events(seen);
        return false;
    };
    while (!stop.stop_requested())
        SearchUntil(stop, engine, kWatchRound, look);
}

}  // namespace brelvo::core
