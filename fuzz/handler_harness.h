// The surroundings of the engine's datagram handlers, held in memory: a store that records what
// the handlers write into it, the online table, the pending list, and a send that only counts.
// The handlers run exactly as on a worker thread, with nothing on a network or a disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/change_signal.h"
#include "core/engine/handler_context.h"
#include "core/engine/online_table.h"
#include "core/engine/pending_requests.h"
#include "core/store/device_store.h"

namespace brelvo::fuzz {

// Every write of the handlers, in order; reads answer as an empty store would, except the
// status, which the harness sets.
class RecordingStore final : public core::DeviceStore {
public:
    std::vector<core::ap_info_stu> saved;
    std::vector<std::pair<std::string, uint32_t>> statuses;
    std::vector<std::string> marked_upgrading;
    std::size_t survey_packets = 0;
    std::size_t uptime_updates = 0;
    uint32_t status = core::kStatusOnline;

    std::size_t writes() const {
        return saved.size() + statuses.size() + marked_upgrading.size() + survey_packets +
               uptime_updates;
    }

    bool SaveDevice(const core::ap_info_stu& record) override {
        saved.push_back(record);
        return true;
    }
    bool SaveSurveyedAps(const core::SurveyPacket&) override {
        ++survey_packets;
        return true;
    }
    bool DeleteDevice(std::string_view) override { return true; }
    bool UpdateUptime(std::string_view, std::string_view, uint32_t) override {
        ++uptime_updates;
        return true;
    }
    bool SetDeviceStatus(std::string_view mac, uint32_t value) override {
        statuses.emplace_back(mac, value);
        return true;
    }
    bool MarkUpgrading(std::string_view mac) override {
        marked_upgrading.emplace_back(mac);
        return true;
    }
    std::optional<core::DevicePage> QueryDevices(int, bool, std::string_view, int, int) override {
        return core::DevicePage{};
    }
    std::optional<core::ap_info_stu> GetDevice(std::string_view) override {
        return core::ZeroRecord();
    }
    std::optional<std::vector<std::string>> GetAllIp() override {
        return std::vector<std::string>{};
    }
    std::optional<std::vector<std::string>> GetAllMac() override {
        return std::vector<std::string>{};
    }
    std::optional<std::vector<core::config_otherwl_basic>> QuerySurveyedAps(int, bool) override {
        return std::vector<core::config_otherwl_basic>{};
    }
    std::optional<core::config_otherwl_basic> GetSurveyedAp(std::string_view) override {
        return core::config_otherwl_basic{};
    }
    bool DeleteSurveyedAps() override { return true; }
    bool IsUpgradeWaiting(std::string_view) override {
        return status == core::kStatusUpgradeWaiting;
    }
    bool ClearUpgradeFail(std::string_view) override { return true; }
    uint32_t GetDeviceStatus(std::string_view) override { return status; }
    bool HasBridgedStation(std::string_view) override { return false; }
    std::optional<std::string> FindBridgePeer(std::string_view) override { return std::nullopt; }
};

// One run's worth of handler surroundings; made afresh for every input.
struct HandlerHarness {
    RecordingStore store;
    core::OnlineTable table;
    core::PendingRequests pending;
    core::ChangeSignal changes;
    std::atomic<bool> survey_complete{false};
    std::size_t sends = 0;
    core::HandlerContext context{
        table,
        pending,
        store,
        [this](std::string_view, uint16_t, std::span<const uint8_t>, std::string_view, bool) {
            ++sends;
            return true;
        },
        survey_complete,
        changes};
};

}  // namespace brelvo::fuzz
