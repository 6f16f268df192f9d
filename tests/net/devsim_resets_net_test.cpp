// The simulated reboot and factory reset as the engine sees them: the answer, the silence for
// the reboot time, then the device back by itself with a fresh report (uptime from zero; after
// a factory reset its factory name at its factory address) and heartbeats again; and an answer
// with a failure result that changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/device_comm.h"
#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "devsim_process.h"
#include "engine/engine_fakes.h"
#include "test_bytes.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;
using test::DevsimProcess;

constexpr char kMac[] = "00:90:4c:77:00:00";
constexpr int kFactoryAddressIndex = 12;

class DevsimResetsNet : public ::testing::Test {
protected:
    void SetUp() override {
        const auto pair = test::NetPair::FromEnvironment();
        if (!pair)
            GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
        pair_ = *pair;
    }

    void Start(std::vector<std::string> extra) {
        std::vector<std::string> arguments{
            "--count",        "1",   "--reboot-silence-ms", "1500",
            "--heartbeat-ms", "300", "--factory-ip",        pair_.DeviceIp(kFactoryAddressIndex)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // One fleet on the ports at a time, and no engine without its store.
        engine_.reset();
        fleet_.reset();
        fleet_ = std::make_unique<DevsimProcess>(pair_, arguments);
        ASSERT_TRUE(fleet_->ready());
        store_ = std::make_unique<test::MemoryStore>();
        engine_ = std::make_unique<CDeviceComm>(*store_, nullptr, nullptr, nullptr);
        ASSERT_TRUE(engine_->Start(3, 300));
        engine_->SearchDevices();
        ASSERT_TRUE(DevsimProcess::WaitUntil([&] { return store_->device_count() == 1; }, 10s));
    }

    // Sends the request to the device's stored address and waits for its answer.
    void Send(uint16_t message, std::span<const uint8_t> payload) {
        const std::string ip = IpBytesToText(store_->Find(kMac)->ip);
        ASSERT_TRUE(engine_->SendRequest(ip, message, payload, kMac, true));
        ASSERT_TRUE(engine_->WaitForAnswers(kMac, 3s)) << "no answer to " << message;
    }

    std::string StoredName() {
        const ap_info_stu record = *store_->Find(kMac);
        return ReadTextField(record.ap_name, record.ap_name_len);
    }

    // A new name, and the report that carries it into the store.
    void Rename(const std::string& name) {
        std::vector<uint8_t> block = test::Ascii(name);
        block.resize(32, 0);
        block.push_back(static_cast<uint8_t>(name.size()));
        Send(kMsgSetName, block);
        Send(kMsgReport, {});
        ASSERT_TRUE(DevsimProcess::WaitUntil([&] { return StoredName() == name; }, 2s));
    }

    std::size_t HeartbeatsFrom(const std::string& ip) {
        std::size_t count = 0;
        for (const auto& update : store_->uptime_updates())
            count += update.mac == kMac && update.ip == ip ? 1 : 0;
        return count;
    }

    test::NetPair pair_;
    std::unique_ptr<DevsimProcess> fleet_;
    std::unique_ptr<test::MemoryStore> store_;
    std::unique_ptr<CDeviceComm> engine_;
};

TEST_F(DevsimResetsNet, ResetDeviceIsSilentForItsRebootTimeThenReportsItselfBack) {
    struct Case {
        uint16_t message;
        uint32_t waiting_status;
        std::string name_after;
        int address_after;  // index of the pair's device addresses
    };
    for (const Case& c : {Case{kMsgReboot, kStatusRestarting, "Roof-Renamed", 0},
                          Case{kMsgRestore, kStatusResetting, "Sim-0001", kFactoryAddressIndex}}) {
        SCOPED_TRACE(c.message);
        Start({});
        Rename("Roof-Renamed");
        ASSERT_GE(store_->Find(kMac)->up_time, 1000u);

        const auto sent = std::chrono::steady_clock::now();
        Send(c.message, {});
        EXPECT_EQ(store_->GetDeviceStatus(kMac), c.waiting_status);
        ASSERT_TRUE(DevsimProcess::WaitUntil(
            [&] { return store_->GetDeviceStatus(kMac) == kStatusOnline; }, 5s));
        // Nothing came from the device while it restarted.
        EXPECT_GE(std::chrono::steady_clock::now() - sent, 1400ms);

        const ap_info_stu back = *store_->Find(kMac);
        EXPECT_LT(back.up_time, 5u);
        EXPECT_EQ(ReadTextField(back.ap_name, back.ap_name_len), c.name_after);
        const std::string ip = pair_.DeviceIp(c.address_after);
        EXPECT_EQ(IpBytesToText(back.ip), ip);
        // Its heartbeats again, from where it now is.
        const std::size_t heartbeats = HeartbeatsFrom(ip);
        EXPECT_TRUE(DevsimProcess::WaitUntil([&] { return HeartbeatsFrom(ip) > heartbeats; }, 2s));
    }
}

TEST_F(DevsimResetsNet, RefusedResetLeavesTheDeviceAsItWas) {
    Start({"--result", "9=1,10=2"});
    Rename("Roof-Renamed");
    for (const uint16_t message : {kMsgRestore, kMsgReboot}) {
        SCOPED_TRACE(message);
        Send(message, {});
        EXPECT_EQ(store_->GetDeviceStatus(kMac), kStatusOnline);
        // Still there at once, with its name, its address and its uptime running on.
        Send(kMsgReport, {});
        const ap_info_stu record = *store_->Find(kMac);
        EXPECT_EQ(ReadTextField(record.ap_name, record.ap_name_len), "Roof-Renamed");
        EXPECT_EQ(IpBytesToText(record.ip), pair_.DeviceIp(0));
        EXPECT_GE(record.up_time, 1000u);
    }
}

}  // namespace
}  // namespace brelvo::core
