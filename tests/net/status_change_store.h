// The real store with a record on top: for each MAC, the status values that a status write
// actually changed (a write of the value already stored is no change), and how many reports
// were saved. Only the engine's answer worker writes statuses, so reading the old value just
// before the write is exact.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/store/device_store.h"

namespace brelvo::test {

class StatusChangeStore final : public core::DeviceStore {
public:
    explicit StatusChangeStore(core::DeviceStore& store) : store_(store) {}

    std::vector<uint32_t> ChangesOf(const std::string& mac) const {
        std::lock_guard lock(mutex_);
        const auto found = changes_.find(mac);
        return found == changes_.end() ? std::vector<uint32_t>{} : found->second;
    }
    std::size_t ReportsSaved() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }

    bool SaveDevice(const core::ap_info_stu& record) override {
        const bool saved = store_.SaveDevice(record);
        std::lock_guard lock(mutex_);
        reports_ += saved ? 1 : 0;
        return saved;
    }
    bool SetDeviceStatus(std::string_view mac, uint32_t status) override {
        const uint32_t before = store_.GetDeviceStatus(mac);
        const bool written = store_.SetDeviceStatus(mac, status);
        if (written && before != status) {
            std::lock_guard lock(mutex_);
            changes_[std::string(mac)].push_back(status);
        }
        return written;
    }

    bool SaveSurveyedAps(const core::SurveyPacket& packet) override {
        return store_.SaveSurveyedAps(packet);
    }
    bool DeleteDevice(std::string_view mac) override { return store_.DeleteDevice(mac); }
    bool UpdateUptime(std::string_view mac, std::string_view ip, uint32_t up_time) override {
        return store_.UpdateUptime(mac, ip, up_time);
    }
    bool MarkUpgrading(std::string_view mac) override { return store_.MarkUpgrading(mac); }
    std::optional<core::DevicePage> QueryDevices(int sort_key, bool ascending,
                                                 std::string_view search, int page_size,
                                                 int page) override {
        return store_.QueryDevices(sort_key, ascending, search, page_size, page);
    }
    std::optional<core::ap_info_stu> GetDevice(std::string_view mac) override {
        return store_.GetDevice(mac);
    }
    std::optional<std::vector<std::string>> GetAllIp() override { return store_.GetAllIp(); }
    std::optional<std::vector<std::string>> GetAllMac() override { return store_.GetAllMac(); }
    std::optional<std::vector<core::config_otherwl_basic>> QuerySurveyedAps(
        int sort_key, bool ascending) override {
        return store_.QuerySurveyedAps(sort_key, ascending);
    }
    std::optional<core::config_otherwl_basic> GetSurveyedAp(std::string_view mac) override {
        return store_.GetSurveyedAp(mac);
    }
    bool DeleteSurveyedAps() override { return store_.DeleteSurveyedAps(); }
    bool IsUpgradeWaiting(std::string_view mac) override { return store_.IsUpgradeWaiting(mac); }
    bool ClearUpgradeFail(std::string_view mac) override { return store_.ClearUpgradeFail(mac); }
    uint32_t GetDeviceStatus(std::string_view mac) override { return store_.GetDeviceStatus(mac); }
    bool HasBridgedStation(std::string_view mac) override { return store_.HasBridgedStation(mac); }
    std::optional<std::string> FindBridgePeer(std::string_view mac) override {
        return store_.FindBridgePeer(mac);
    }

private:
    core::DeviceStore& store_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<uint32_t>> changes_;
    std::size_t reports_ = 0;
};

}  // namespace brelvo::test
