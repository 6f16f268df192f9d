// The whole simulated fleet in one thread: two listening sockets (searches on 9786, requests to
// the multicast group on 9787), one timer queue for delayed answers and heartbeats, and every
// answer sent from its device's own address through one socket. What each group of requests
// does is in a file of its own: fleet_settings.cpp, fleet_resets.cpp, fleet_bridging.cpp and
// fleet_upgrade.cpp.
#pragma once

#include <poll.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/platform/packet_capture.h"
#include "core/platform/udp_socket.h"
#include "firmware_image.h"
#include "options.h"
#include "simulated_device.h"
#include "tftp_fetch.h"

namespace brelvo::devsim {

class Fleet {
public:
    explicit Fleet(Options options);

    // Opens the sockets (and the capture); false, after saying why, when it cannot.
    bool Open();
    // Runs until `keep_running` turns false.
    void Run(const volatile std::sig_atomic_t& keep_running);

private:
    struct Timer {
        Clock::time_point when;
        uint64_t order;
        std::function<void()> action;
        bool operator>(const Timer& other) const {
            return when != other.when ? when > other.when : order > other.order;
        }
    };

    void At(Clock::time_point when, std::function<void()> action);
    void RunDueTimers();
    void ReceiveFrom(const core::UdpSocket& socket, uint16_t port);
    void LogReceived(uint16_t port, const core::ReceivedFrom& from, std::span<const uint8_t> bytes);
    void TakeArpFrames();

    void OnSearch(std::span<const uint8_t> datagram, const std::string& sender);
    void OnRequest(std::span<const uint8_t> datagram, const std::string& sender);

    // One request to device `index` from `sender`, by group; each answers it itself.
    // Addressing, wireless, schedule, name, VLAN, transparent bridge and TDMA:
    void OnSettingsRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                           const std::string& sender);
    // Reboot and factory reset:
    void OnResetRequest(std::size_t index, uint16_t message, const std::string& sender);
    // Site survey and bridge:
    void OnBridgingRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                           const std::string& sender);
    // Upgrade and "has the upgrade started":
    void OnUpgradeRequest(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
                          const std::string& sender);

    // Upgrade: the image fetches in progress, each on a socket of its own in the poll loop.
    struct ImageFetch {
        std::size_t device = 0;
        std::string requester;
        uint32_t told_size = 0;
        ImageCheck check;
        std::unique_ptr<TftpFetch> transfer;
        bool reported = false;
    };
    void StartImageFetch(std::size_t index, std::span<const uint8_t> payload,
                         const std::string& sender);
    void AddFetchSockets(std::vector<pollfd>& watched) const;
    int FetchTimeoutMs(Clock::time_point now) const;
    void ServiceFetches(std::span<const pollfd> watched);
    void AdvanceFetches(Clock::time_point now);
    void ReportFetch(ImageFetch& fetch);
    void Install(std::size_t index);

    // The device goes silent for the reboot time, then comes back with its uptime reset,
    // heartbeats again and sends a fresh report; `factory` brings back its factory record
    // (name, settings and factory address) first.
    void Restart(std::size_t index, bool factory);

    void Answer(std::size_t index, uint16_t message, std::vector<uint8_t> payload,
                const std::string& to, uint16_t port);
    void AnswerResult(std::size_t index, uint16_t message, const std::string& to);
    void SendSurvey(std::size_t index, const std::string& to);
    // The access point whose wireless MAC (the survey's BSSID) this is.
    std::optional<std::size_t> AccessPointOf(const uint8_t (&wireless_mac)[6]) const;
    void ScheduleHeartbeat(std::size_t index, Clock::time_point when);
    void Send(std::size_t index, uint16_t message, std::span<const uint8_t> payload,
              const std::string& to, uint16_t port);
    void SendMalformed(const std::string& from, const std::string& to, uint16_t port);
    // One burst of the flood of malformed datagrams, when one is asked for and a system searched.
    void Flood();
    bool Lost();
    bool Duplicated();
    bool Reordered();
    Clock::duration HoldBack();
    bool Silent(std::size_t index, Clock::time_point now) const;

    Options options_;
    std::vector<SimulatedDevice> devices_;
    std::unordered_map<std::string, std::size_t> by_mac_;
    core::UdpSocket search_socket_;
    core::UdpSocket request_socket_;
    std::unique_ptr<core::FrameCapture> capture_;
    std::ofstream log_;
    std::ofstream capture_log_;
    std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> timers_;
    uint64_t timer_order_ = 0;
    std::mt19937 random_;
    Clock::time_point started_ = Clock::now();
    std::vector<std::unique_ptr<ImageFetch>> fetches_;
    std::string flood_to_;
    std::vector<std::vector<uint8_t>> flood_datagrams_;
    uint64_t flood_sent_ = 0;
};

}  // namespace brelvo::devsim
