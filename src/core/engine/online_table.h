// The devices that currently answer: born by a search answer, kept alive by answers and
// heartbeats, promoted by an accepted report, and expired when they fall silent. Every
// operation takes the table's own lock and nothing else, so callers may send or touch the
// store only after it returns. Every datagram looks its device up by MAC, so the entries are
// indexed by MAC, and the reported ones counted per address, instead of walked: thousands of
// devices answer within the same second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/protocol/device_record.h"
#include "core/protocol/packet.h"

namespace brelvo::core {

enum class EntryState : uint8_t {
    kFound = 1,     // answered a search; full report not received yet
    kReported = 2,  // its report was accepted and stored
};

// Expiry ticks every sign of life restores.
constexpr uint8_t kLifeTicks = 3;

struct OnlineEntry {
    std::string address;
    std::string new_address;  // where the device was told to move; empty when none
    std::string mac;
    uint16_t device_type = 0;
    EntryState state = EntryState::kFound;
    uint8_t countdown = kLifeTicks;
    uint32_t up_time = 0;
    char version[32]{};
    uint8_t version_len = 0;
    uint8_t work_mode = 0;
    uint8_t mode_btn_status = 0;
    char name[32]{};
    uint8_t name_len = 0;
    char ssid[32]{};
    uint8_t ssid_len = 0;
    uint8_t channel = 0;
    uint8_t bridge_transparent = 0;
    uint8_t tdmaEn = 0;
};

// Where to send a message to one device.
struct DeviceAddress {
    std::string ip;
    std::string mac;
};

class OnlineTable {
public:
    // A search answer. `summary` carries texts already converted. True when the device's full
    // report is still needed (it is not yet reported at this address).
    bool NoteSearchAnswer(std::string_view sender, std::string_view mac, uint16_t device_type,
                          const DeviceSummary& summary);

    // A heartbeat; true when the device has an entry (only then is it answered and stored).
    bool NoteHeartbeat(std::string_view sender, std::string_view mac, const DeviceSummary& summary);

    // A device report (the raw information block). True when accepted: the device answered a
    // search before and no other reported device holds the sender's address.
    bool AcceptReport(std::string_view sender, std::string_view mac, uint16_t device_type,
                      std::span<const uint8_t> block);

    // The device answered an address change: it now lives at its new address. The answer comes
    // from its old address; or, when that answer was lost and a repeat of the request reached
    // the device after it had moved, from the new one: true then.
    bool ApplyAddressChange(std::string_view sender, std::string_view mac);

    void NoteNewIp(std::string_view mac, std::string_view current_ip, std::string_view new_ip);

    // One expiry tick: entries whose countdown ran out are removed (their MACs returned); every
    // other reported entry loses a tick. Found entries never expire.
    std::vector<std::string> Expire();

    std::vector<DeviceAddress> FoundDevices() const;
    std::vector<DeviceAddress> AllDevices() const;
    void DropFound();
    std::vector<std::string> AllMacs() const;

    // Partial records (status 10) of found entries; at most `max_count` found entries are
    // examined, filtered ones included; an empty filter takes all.
    std::vector<ap_info_stu> ListFound(std::size_t max_count, std::string_view filter) const;

    std::vector<OnlineEntry> Snapshot() const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    template <typename Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    OnlineEntry* FindMac(std::string_view mac);
    // Whether a reported entry other than `except` holds `address`.
    bool ReportedByAnother(std::string_view address, const OnlineEntry* except) const;
    // Around every change of a reported entry's address or state.
    void Uncount(const OnlineEntry& entry);
    void Count(const OnlineEntry& entry);
    // After entries were removed.
    void Reindex();

    mutable std::mutex mutex_;
    std::vector<OnlineEntry> entries_;  // in the order devices were found
    TextMap<std::size_t> by_mac_;       // index into entries_
    TextMap<std::size_t> reported_at_;  // reported entries per address
};

}  // namespace brelvo::core
