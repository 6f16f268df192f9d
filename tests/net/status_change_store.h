// The real store with a record on top: for each MAC, the status values that a status write
// actually changed (a write of the value already stored is no change), and how many reports
// were saved. Only the engine's answer worker writes statuses, so reading the old value just
// before the write is exact.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/store/forwarding_store.h"

namespace brelvo::test {

class StatusChangeStore final : public core::ForwardingStore {
public:
    explicit StatusChangeStore(core::DeviceStore& store) : ForwardingStore(store) {}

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
        const bool saved = inner().SaveDevice(record);
        std::lock_guard lock(mutex_);
        reports_ += saved ? 1 : 0;
        return saved;
    }
    bool SetDeviceStatus(std::string_view mac, uint32_t status) override {
        const uint32_t before = inner().GetDeviceStatus(mac);
        const bool written = inner().SetDeviceStatus(mac, status);
        if (written && before != status) {
            std::lock_guard lock(mutex_);
            changes_[std::string(mac)].push_back(status);
        }
        return written;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<uint32_t>> changes_;
    std::size_t reports_ = 0;
};

}  // namespace brelvo::test
