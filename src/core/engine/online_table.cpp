/*
 * Keeps the table of answering devices in a vector in discovery order, with two maps beside it:
 * MAC to vector index, and address to the number of reported entries there. Every public method
 * takes the mutex, so the maps and the vector change together. Uncount and Count bracket each
 * change of a reported entry's address or state so the per-address counts stay exact, and any
 * erase from the vector shifts indices, so Reindex rebuilds both maps afterwards. Search answers
 * create entries, heartbeats and reports refresh or promote them, and Expire ticks reported
 * entries down and removes silent ones.
 */
#include "core/engine/online_table.h"

#include <algorithm>
#include <cstring>

#include "core/protocol/address_text.h"

namespace brelvo::core {

namespace {

// Block offsets of the report fields the table keeps.
constexpr std::size_t kBlockUptime = 4;
constexpr std::size_t kBlockVersion = 63;
constexpr std::size_t kBlockVersionLen = 95;
constexpr std::size_t kBlockTransparentBridge = 742;
constexpr std::size_t kBlockTdma = 743;

// Any offset past the end of the block reads as zero, so a short report leaves the later fields
// zero.
uint8_t ByteAt(std::span<const uint8_t> block, std::size_t offset) {
    return offset < block.size() ? block[offset] : 0;
}

// The whole buffer is copied, and the length is taken as the summary gives it.
void CopyVersion(OnlineEntry& entry, const DeviceSummary& summary) {
    std::memcpy(entry.version, summary.version, sizeof entry.version);
    entry.version_len = summary.version_len;
}

// Only the first `length` characters of the field are searched.
template <std::size_t N>
bool Contains(const char (&field)[N], uint8_t length, std::string_view needle) {
    return ReadTextField(field, length).find(needle) != std::string::npos;
}

}  // namespace

// The pointer is into entries_, so it is only good until the vector grows or loses an element;
// callers hold the mutex.
OnlineEntry* OnlineTable::FindMac(std::string_view mac) {
    const auto found = by_mac_.find(mac);
    return found == by_mac_.end() ? nullptr : &entries_[found->second];
}

bool OnlineTable::ReportedByAnother(std::string_view address, const OnlineEntry* except) const {
    const auto found = reported_at_.find(address);
    std::size_t holders = found == reported_at_.end() ? 0 : found->second;
    if (except != nullptr && except->state == EntryState::kReported && except->address == address)
        --holders;
    return holders > 0;
}

// Only reported entries are counted, so a found entry needs no uncounting; an address whose count
// reaches zero is erased from the map.
void OnlineTable::Uncount(const OnlineEntry& entry) {
    if (entry.state != EntryState::kReported)
        return;
    const auto found = reported_at_.find(entry.address);
    if (found != reported_at_.end() && --found->second == 0)
        reported_at_.erase(found);
}

void OnlineTable::Count(const OnlineEntry& entry) {
    if (entry.state == EntryState::kReported)
        ++reported_at_[entry.address];
}

// Needed after any erase from entries_, since the stored indices of all later entries shift.
void OnlineTable::Reindex() {
    by_mac_.clear();
    reported_at_.clear();
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        by_mac_.emplace(entries_[k].mac, k);
        Count(entries_[k]);
    }
}

bool OnlineTable::NoteSearchAnswer(std::string_view sender, std::string_view mac,
                                   uint16_t device_type, const DeviceSummary& summary) {
    std::lock_guard lock(mutex_);
    OnlineEntry* known = FindMac(mac);
    // A known entry keeps its address even when the answer comes from another one; only type,
    // countdown and version are refreshed.
    if (known != nullptr) {
        known->device_type = device_type;
        known->countdown = kLifeTicks;
        CopyVersion(*known, summary);
    } else {
        OnlineEntry entry;
        entry.address = std::string(sender);
        entry.mac = std::string(mac);
        entry.device_type = device_type;
        CopyVersion(entry, summary);
        // A short-form answer leaves the name, SSID, mode and radio fields of a new entry at zero.
        if (!summary.short_form) {
            entry.work_mode = summary.work_mode;
            entry.mode_btn_status = summary.mode_btn_status;
            entry.up_time = summary.up_time;
            std::memcpy(entry.name, summary.ap_name, sizeof entry.name);
            entry.name_len = summary.ap_name_len;
            std::memcpy(entry.ssid, summary.ssid, sizeof entry.ssid);
            entry.ssid_len = summary.ssid_len;
            entry.channel = summary.channel;
            entry.bridge_transparent = summary.bridge_transparent;
            entry.tdmaEn = summary.tdmaEn;
        }
        entries_.push_back(std::move(entry));
        // The map stores an index rather than a pointer, so later reallocation of entries_ does
        // not break it.
        by_mac_.emplace(entries_.back().mac, entries_.size() - 1);
        known = &entries_.back();
    }
    const bool reported_here = known->address == sender && known->state == EntryState::kReported;
    return !reported_here;
}

bool OnlineTable::NoteHeartbeat(std::string_view sender, std::string_view mac,
                                const DeviceSummary& summary) {
    std::lock_guard lock(mutex_);
    OnlineEntry* entry = FindMac(mac);
    if (entry == nullptr)
        return false;
    entry->countdown = kLifeTicks;
    entry->up_time = summary.up_time;
    CopyVersion(*entry, summary);
    // A heartbeat from a new address moves the entry at once, recounting it if reported.
    if (entry->address != sender) {
        Uncount(*entry);
        entry->address = std::string(sender);
        Count(*entry);
    }
    return true;
}

bool OnlineTable::AcceptReport(std::string_view sender, std::string_view mac, uint16_t device_type,
                               std::span<const uint8_t> block) {
    std::lock_guard lock(mutex_);
    OnlineEntry* mac_holder = FindMac(mac);
    // The sender address must not be held by a different reported entry; a found entry may not
    // report before it answered a search.
    if (mac_holder == nullptr || ReportedByAnother(sender, mac_holder))
        return false;
    // Uncounted under its old state and address, then counted under the new ones.
    Uncount(*mac_holder);
    mac_holder->device_type = device_type;
    mac_holder->state = EntryState::kReported;
    mac_holder->address = std::string(sender);
    Count(*mac_holder);
    uint32_t up_time = 0;
    // Four bytes from offset 4, least significant first: bytes 01 00 00 00 give uptime 1.
    for (std::size_t k = 0; k < 4; ++k)
        up_time |= static_cast<uint32_t>(ByteAt(block, kBlockUptime + k)) << (8 * k);
    mac_holder->up_time = up_time;
    for (std::size_t k = 0; k < sizeof mac_holder->version; ++k)
        mac_holder->version[k] = static_cast<char>(ByteAt(block, kBlockVersion + k));
    mac_holder->version_len = ByteAt(block, kBlockVersionLen);
    mac_holder->bridge_transparent = ByteAt(block, kBlockTransparentBridge);
    mac_holder->tdmaEn = ByteAt(block, kBlockTdma);
    return true;
}

bool OnlineTable::ApplyAddressChange(std::string_view sender, std::string_view mac) {
    std::lock_guard lock(mutex_);
    OnlineEntry* entry = FindMac(mac);
    // Without a recorded target address there is nothing to apply.
    if (entry == nullptr || entry->new_address.empty())
        return false;
    const auto move = [&] {
        Uncount(*entry);
        entry->address = entry->new_address;
        entry->new_address.clear();
        Count(*entry);
    };
    // Answer from the old address: the entry moves, and false tells the caller the reply came from
    // where the request went.
    if (entry->address == sender && entry->new_address != entry->address) {
        move();
        return false;
    }
    // A heartbeat from the new address may have moved the entry already.
    if (entry->new_address != sender)
        return false;
    move();
    return true;
}

void OnlineTable::NoteNewIp(std::string_view mac, std::string_view current_ip,
                            std::string_view new_ip) {
    std::lock_guard lock(mutex_);
    OnlineEntry* entry = FindMac(mac);
    // Only a reported entry still at `current_ip` records a move.
    if (entry == nullptr || entry->address != current_ip || entry->state != EntryState::kReported)
        return;
    // Naming the current address as the new one cancels a recorded move.
    if (new_ip == current_ip)
        entry->new_address.clear();
    else
        entry->new_address = std::string(new_ip);
}

std::vector<std::string> OnlineTable::Expire() {
    std::vector<std::string> expired;
    std::lock_guard lock(mutex_);
    // Example with the countdown at 3: ticks leave 2, 1, 0, and the fourth tick without a sign of
    // life removes the entry. Found entries are never decremented and a search answer resets them
    // to 3, so they never reach zero.
    std::erase_if(entries_, [&](OnlineEntry& entry) {
        if (entry.countdown == 0) {
            expired.push_back(entry.mac);
            return true;
        }
        if (entry.state != EntryState::kFound)
            --entry.countdown;
        return false;
    });
    // Erasing shifted the indices, so both maps are rebuilt.
    if (!expired.empty())
        Reindex();
    return expired;
}

std::vector<DeviceAddress> OnlineTable::FoundDevices() const {
    std::lock_guard lock(mutex_);
    std::vector<DeviceAddress> found;
    for (const auto& entry : entries_) {
        if (entry.state == EntryState::kFound)
            found.push_back({entry.address, entry.mac});
    }
    return found;
}

std::vector<DeviceAddress> OnlineTable::AllDevices() const {
    std::lock_guard lock(mutex_);
    std::vector<DeviceAddress> all;
    for (const auto& entry : entries_)
        all.push_back({entry.address, entry.mac});
    return all;
}

void OnlineTable::DropFound() {
    std::lock_guard lock(mutex_);
    // Removing found entries never changes reported_at_, but the indices still shift, hence
    // Reindex.
    if (std::erase_if(entries_,
                      [](const OnlineEntry& e) { return e.state == EntryState::kFound; }) > 0)
        Reindex();
}

std::vector<std::string> OnlineTable::AllMacs() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> macs;
    for (const auto& entry : entries_)
        macs.push_back(entry.mac);
    return macs;
}

std::vector<ap_info_stu> OnlineTable::ListFound(std::size_t max_count,
                                                std::string_view filter) const {
    std::lock_guard lock(mutex_);
    std::vector<ap_info_stu> records;
    std::size_t examined = 0;
    for (const auto& entry : entries_) {
        if (entry.state != EntryState::kFound)
            continue;
        // The limit counts found entries before filtering: with a limit of 2 and three found
        // entries of which the first fails the filter, only the second yields a record.
        if (examined++ >= max_count)
            break;
        // The filter is a substring match on the address, the MAC or the version text.
        if (!filter.empty() && entry.address.find(filter) == std::string::npos &&
            entry.mac.find(filter) == std::string::npos &&
            !Contains(entry.version, entry.version_len, filter))
            continue;
        ap_info_stu record = ZeroRecord();
        SetRecordMac(record, entry.mac);
        record.ap_type = entry.device_type;
        record.ap_status = kStatusFoundOnly;
        const Ipv4Bytes ip = IpTextToBytes(entry.address);
        std::memcpy(record.ip, ip.data(), ip.size());
        std::string version = ReadTextField(entry.version, entry.version_len);
        // Only the version text up to its first newline goes into the record.
        version = version.substr(0, version.find('\n'));
        WriteTextField(record.version, record.version_len, version);
        std::memcpy(record.ap_name, entry.name, sizeof record.ap_name);
        record.ap_name_len = entry.name_len;
        record.up_time = entry.up_time;
        record.work_mode = entry.work_mode;
        record.mode_btn_status = entry.mode_btn_status;
        std::memcpy(record.ssid, entry.ssid, sizeof record.ssid);
        record.ssid_len = entry.ssid_len;
        record.channel = entry.channel;
        record.bridge_transparent = entry.bridge_transparent;
        record.tdmaEn = entry.tdmaEn;
        records.push_back(record);
    }
    return records;
}

std::vector<OnlineEntry> OnlineTable::Snapshot() const {
    std::lock_guard lock(mutex_);
    // A copy is returned so callers can read it after the lock is released.
    return entries_;
}

}  // namespace brelvo::core
