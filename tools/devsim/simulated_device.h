// One simulated device: the record it reports and what each request does to it.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/protocol/device_record.h"
#include "core/protocol/request_blocks.h"
#include "options.h"

namespace brelvo::devsim {

using Clock = std::chrono::steady_clock;

// Where a device stands in a firmware upgrade.
enum class UpgradeStage {
    kIdle,
    kFetching,    // the image is coming in by TFTP
    kWaiting,     // the image is whole; the go-ahead (16) is awaited
    kInstalling,  // until the reboot into the new version
};

struct SimulatedDevice {
    core::ap_info_stu record{};   // what the device reports (its information block)
    core::ap_info_stu factory{};  // what a factory reset brings back
    std::string mac;
    std::string ip;
    std::string system_ip;  // who searched it last; empty until then or after a leave
    bool sends_report = true;
    Clock::time_point silent_until{};  // rebooting or resetting until then
    // A VLAN change that waits for the addressing of the same save before the device restarts.
    bool restart_after_addressing = false;
    Clock::time_point started = Clock::now();
    UpgradeStage upgrade_stage = UpgradeStage::kIdle;
    std::string new_version;  // of the image waiting to be installed

    bool silent(Clock::time_point now) const { return now < silent_until; }

    // Payloads the device sends.
    std::vector<uint8_t> Summary(Clock::time_point now) const;  // 112 bytes
    std::vector<uint8_t> Report(Clock::time_point now) const;   // 756 bytes
};

struct DeviceSeed {
    int index = 0;
    std::string mac;
    std::string ip;
    std::string factory_ip;  // empty: `ip`
    std::string mask;
    std::string gateway;
    uint16_t model = 1;
    std::string name;
    Security security;
};

SimulatedDevice MakeDevice(const DeviceSeed& seed);

// The changes of the configuration requests; each reads its payload within its size only.
void ApplyAddressing(SimulatedDevice& device, std::span<const uint8_t> payload);
void ApplyWireless(SimulatedDevice& device, std::span<const uint8_t> payload);
void ApplySchedule(SimulatedDevice& device, std::span<const uint8_t> payload);
void ApplyName(SimulatedDevice& device, std::span<const uint8_t> payload);
// Gives the request's apply flag: 1 when an addressing request of the same save follows.
uint16_t ApplyVlan(SimulatedDevice& device, std::span<const uint8_t> payload);
void ApplyFeatures(SimulatedDevice& device, std::span<const uint8_t> payload);
void RestoreFactory(SimulatedDevice& device);
// The installed image's version, kept through a factory reset as well.
void InstallVersion(SimulatedDevice& device, const std::string& version);

// The device as a neighbour in another device's site survey: its wireless MAC, channel, SSID
// and the survey's code for its security.
core::config_otherwl_basic AsSurveyEntry(const SimulatedDevice& device, int signal);

// --- the bridge request (7) ---

// The request as far as the payload holds it; the rest zero.
core::bridge_request ReadBridgeRequest(std::span<const uint8_t> payload);
// Whether a station with these link settings gets into the access point: the same security
// mode and the access point's key (its pass phrase, or its default WEP key).
bool AdmitsStation(const SimulatedDevice& access_point, const core::bridge_request& request);
// The station joins: it takes the access point's SSID, channel and security, names it as its
// bridge peer, and takes the request's static addressing (an addressing block that is not
// static leaves its address as it is).
void JoinAccessPoint(SimulatedDevice& station, const SimulatedDevice& access_point,
                     const core::bridge_request& request);
// The access point names the station as its peer.
void AcceptStation(SimulatedDevice& access_point, const SimulatedDevice& station);

}  // namespace brelvo::devsim
