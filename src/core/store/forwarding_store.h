// A store that hands every call to another one: the base of the stores that watch the real
// store's traffic (a tally in a benchmark, a record of status changes in a test) and override
// only the calls they watch.
#pragma once

#include "core/store/device_store.h"

namespace brelvo::core {

// A subclass overrides only the calls it watches; any call it overrides but still wants to reach
// the real store must pass it on itself, through inner() or the base method, or that call stops at
// the wrapper.
class ForwardingStore : public DeviceStore {
public:
    // Keeps a reference to `inner`, not a copy, so that store must outlive this one, and every
    // forwarded call acts on that same object and its state.
    explicit ForwardingStore(DeviceStore& inner) : inner_(inner) {}

    // Each override here passes its arguments on unchanged and returns the inner store's result as
    // it came, std::nullopt and false included.
    bool SaveDevice(const ap_info_stu& record) override { return inner_.SaveDevice(record); }
    bool SaveSurveyedAps(const SurveyPacket& packet) override {
        return inner_.SaveSurveyedAps(packet);
    }
    bool DeleteDevice(std::string_view mac) override { return inner_.DeleteDevice(mac); }
    bool UpdateUptime(std::string_view mac, std::string_view ip, uint32_t up_time) override {
        return inner_.UpdateUptime(mac, ip, up_time);
    }
    bool SetDeviceStatus(std::string_view mac, uint32_t status) override {
        return inner_.SetDeviceStatus(mac, status);
    }
    bool MarkUpgrading(std::string_view mac) override { return inner_.MarkUpgrading(mac); }
    std::optional<DevicePage> QueryDevices(int sort_key, bool ascending, std::string_view search,
                                           int page_size, int page) override {
        return inner_.QueryDevices(sort_key, ascending, search, page_size, page);
    }
    std::optional<ap_info_stu> GetDevice(std::string_view mac) override {
        return inner_.GetDevice(mac);
    }
    std::optional<std::vector<std::string>> GetAllIp() override { return inner_.GetAllIp(); }
    std::optional<std::vector<std::string>> GetAllMac() override { return inner_.GetAllMac(); }
    std::optional<std::vector<config_otherwl_basic>> QuerySurveyedAps(int sort_key,
                                                                      bool ascending) override {
        return inner_.QuerySurveyedAps(sort_key, ascending);
    }
    std::optional<config_otherwl_basic> GetSurveyedAp(std::string_view mac) override {
        return inner_.GetSurveyedAp(mac);
    }
    bool DeleteSurveyedAps() override { return inner_.DeleteSurveyedAps(); }
    bool IsUpgradeWaiting(std::string_view mac) override { return inner_.IsUpgradeWaiting(mac); }
    bool ClearUpgradeFail(std::string_view mac) override { return inner_.ClearUpgradeFail(mac); }
    uint32_t GetDeviceStatus(std::string_view mac) override { return inner_.GetDeviceStatus(mac); }
    bool HasBridgedStation(std::string_view mac) override { return inner_.HasBridgedStation(mac); }
    std::optional<std::string> FindBridgePeer(std::string_view mac) override {
        return inner_.FindBridgePeer(mac);
    }

protected:
    // Protected, so only subclasses reach the wrapped store, for example to record a call and then
    // make it themselves; it is the same reference the constructor took.
    DeviceStore& inner() { return inner_; }

private:
    // As a reference member it is bound once and never reseated: the class cannot be
    // copy-assigned, and a copy forwards to the same inner store.
    DeviceStore& inner_;
};

}  // namespace brelvo::core
