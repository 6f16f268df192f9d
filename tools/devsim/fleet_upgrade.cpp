// A simulated device's firmware upgrade. Request 11 names an image; the device fetches it by
// TFTP from the system that asked, checks it (the size it was told, then the image's own header
// and CRC) and tells the system with message 12: 0 when the image is whole and fits, 1 when
// not. The go-ahead (16) moves it to installing; after the install time it reboots and comes
// back with the image's version.
#include <algorithm>
#include <cstring>

#include "core/protocol/packet.h"
#include "core/protocol/request_blocks.h"
#include "fleet.h"

namespace brelvo::devsim {

using namespace brelvo::core;

namespace {

constexpr uint8_t kImageWhole = 0;
constexpr uint8_t kImageRefused = 1;

}  // namespace

void Fleet::OnUpgradeRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                             const std::string& sender) {
    AnswerResult(index, message, sender);
    SimulatedDevice& device = devices_[index];
    if (message == kMsgUpgrade) {
        if (options_.upgrade_notice) {
            Answer(index, kMsgUpgradeNotice, {*options_.upgrade_notice}, sender, kPortAnswer);
            return;
        }
        // A repeated request (its answer got lost) while the image is coming in changes nothing.
        if (device.upgrade_stage == UpgradeStage::kFetching)
            return;
        StartImageFetch(index, payload, sender);
        return;
    }
    if (message == kMsgUpgradeStarted && device.upgrade_stage == UpgradeStage::kWaiting) {
        device.upgrade_stage = UpgradeStage::kInstalling;
        At(Clock::now() + std::chrono::milliseconds(options_.install_ms),
           [this, index] { Install(index); });
    }
}

void Fleet::StartImageFetch(std::size_t index, std::span<const uint8_t> payload,
                            const std::string& sender) {
    SimulatedDevice& device = devices_[index];
    upgrade_file_info info = ZeroBlock<upgrade_file_info>();
    std::memcpy(&info, payload.data(), std::min(payload.size(), sizeof info));
    const std::size_t name_length =
        std::min<std::size_t>({info.name_length, strnlen(info.file_name, sizeof info.file_name)});

    auto fetch = std::make_unique<ImageFetch>();
    fetch->device = index;
    fetch->requester = sender;
    fetch->told_size = info.file_size;
    FetchSettings settings;
    settings.server_ip = sender;
    settings.server_port = options_.tftp_port;
    settings.file.assign(info.file_name, name_length);
    settings.window_size = options_.tftp_window;
    ImageCheck* check = &fetch->check;
    fetch->transfer = TftpFetch::Start(
        device.ip, settings, [check](std::span<const uint8_t> bytes) { check->Add(bytes); },
        Clock::now());
    device.upgrade_stage = UpgradeStage::kFetching;
    if (!fetch->transfer) {
        device.upgrade_stage = UpgradeStage::kIdle;
        Answer(index, kMsgUpgradeNotice, {kImageRefused}, sender, kPortAnswer);
        return;
    }
    if (log_.is_open())
        log_ << "upgrade mac=" << device.mac << " fetch=" << settings.file << " from=" << sender
             << ":" << settings.server_port << "\n"
             << std::flush;
    fetches_.push_back(std::move(fetch));
}

void Fleet::AddFetchSockets(std::vector<pollfd>& watched) const {
    for (const auto& fetch : fetches_)
        watched.push_back({fetch->transfer->fd(), POLLIN, 0});
}

int Fleet::FetchTimeoutMs(Clock::time_point now) const {
    int timeout_ms = 200;
    for (const auto& fetch : fetches_) {
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(fetch->transfer->Deadline() - now);
        timeout_ms =
            std::min<int>(timeout_ms, static_cast<int>(std::max<int64_t>(wait.count(), 0)));
    }
    return timeout_ms;
}

void Fleet::ServiceFetches(std::span<const pollfd> watched) {
    const auto now = Clock::now();
    // The sockets were added in the order of fetches_, which only AdvanceFetches changes.
    for (std::size_t k = 0; k < watched.size() && k < fetches_.size(); ++k) {
        if (watched[k].revents & POLLIN)
            fetches_[k]->transfer->OnReadable(now);
    }
}

void Fleet::AdvanceFetches(Clock::time_point now) {
    for (auto& fetch : fetches_) {
        fetch->transfer->OnTime(now);
        if (fetch->transfer->Ended() && !fetch->reported)
            ReportFetch(*fetch);
    }
    std::erase_if(fetches_, [](const auto& fetch) { return fetch->transfer->Finished(); });
}

void Fleet::ReportFetch(ImageFetch& fetch) {
    fetch.reported = true;
    SimulatedDevice& device = devices_[fetch.device];
    const FetchResult& result = fetch.transfer->result();
    std::string problem = result.complete
                              ? fetch.check.Problem(device.record.ap_type, fetch.told_size)
                              : result.error;
    if (problem.empty() && options_.upgrade_fail.count(static_cast<int>(fetch.device)) != 0)
        problem = "made to fail";
    if (log_.is_open())
        log_ << "upgrade mac=" << device.mac << " bytes=" << result.bytes
             << " outcome=" << (problem.empty() ? "whole" : problem) << "\n"
             << std::flush;
    if (!problem.empty()) {
        device.upgrade_stage = UpgradeStage::kIdle;
        Answer(fetch.device, kMsgUpgradeNotice, {kImageRefused}, fetch.requester, kPortAnswer);
        return;
    }
    device.upgrade_stage = UpgradeStage::kWaiting;
    device.new_version = fetch.check.info()->version;
    Answer(fetch.device, kMsgUpgradeNotice, {kImageWhole}, fetch.requester, kPortAnswer);
}

void Fleet::Install(std::size_t index) {
    SimulatedDevice& device = devices_[index];
    if (device.upgrade_stage != UpgradeStage::kInstalling)
        return;
    device.upgrade_stage = UpgradeStage::kIdle;
    InstallVersion(device, device.new_version);
    // A device that restarts has forgotten who searched it; it is heard again after a search.
    device.system_ip.clear();
    Restart(index, false);
}

}  // namespace brelvo::devsim
