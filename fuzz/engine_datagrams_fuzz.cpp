// The engine's three datagram handlers (search answers, heartbeats, everything on the answer
// port) on arbitrary bytes, with the online table and the real store behind them. The store is
// a scratch file of its own, so hostile records also go through the store's writes and reads.
// Each input meets a fresh engine and leaves the store as empty as it found it, so that an input
// always reaches the same code and the leak check sees every allocation of a run given back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "core/engine/device_comm.h"
#include "core/store/sql_management.h"
#include "fuzz_check.h"
#include "offline_engine_io.h"

namespace core = brelvo::core;

namespace {

std::filesystem::path ScratchStoreFile() {
    return std::filesystem::temp_directory_path() /
           ("brelvo-fuzz-engine-" + std::to_string(::getpid()) + ".db");
}

core::LocalAdapter OneSubnetAdapter() {
    core::LocalAdapter adapter;
    adapter.name = "eth0";
    adapter.description = adapter.name;
    adapter.mac = {2, 0, 0, 0, 0, 1};
    adapter.addresses.push_back({"192.168.77.1", "255.255.255.0", {}});
    return adapter;
}

struct Harness {
    core::CSqlManagement store{ScratchStoreFile()};

    Harness() { FUZZ_CHECK(store.IsOpen(), "the scratch store opens"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const auto datagram = core::MakeReceivedDatagram(std::span<const uint8_t>(data, size),
                                                     core::Ipv4Bytes{192, 168, 77, 20});
    if (!datagram)
        return 0;
    core::CDeviceComm engine{harness.store,
                             std::make_unique<brelvo::fuzz::FixedAdapter>(OneSubnetAdapter()),
                             std::make_unique<brelvo::fuzz::DroppingSender>(),
                             std::make_unique<brelvo::fuzz::NoFrames>()};
    engine.GetAdapters();
    engine.HandleSearchAnswerDatagram(*datagram);
    engine.HandleHeartbeatDatagram(*datagram);
    engine.HandleAnswerDatagram(*datagram);
    // A second look from the same device, as a report would follow its search answer.
    engine.HandleAnswerDatagram(*datagram);

    const auto header = core::ParseHeader(datagram->view());
    const std::string mac = header->mac_text();
    // A saved device is online; a MAC without a row reads as a zeroed record.
    const auto stored = harness.store.GetDevice(mac);
    FUZZ_CHECK(stored.has_value(), "the store answers a lookup");
    if (stored->ap_status != 0) {
        FUZZ_CHECK(core::RecordMac(*stored) == mac, "a device is stored under its MAC");
        FUZZ_CHECK(stored->ap_name_len <= sizeof stored->ap_name, "name length within its field");
        FUZZ_CHECK(stored->ssid_len <= sizeof stored->ssid, "SSID length within its field");
    }
    for (const auto& record : engine.ListFoundDevices(64, ""))
        FUZZ_CHECK(record.ap_status == core::kStatusFoundOnly, "found devices are partial records");

    // Silent from now on: found entries are dropped, a reported device expires within four
    // ticks of the monitor and leaves the store with its entry.
    engine.DropFoundEntries();
    for (int tick = 0; tick < 4; ++tick)
        engine.ExpireSilentDevices();
    FUZZ_CHECK(engine.OnlineEntries().empty(), "every entry expires");
    FUZZ_CHECK(harness.store.GetDeviceStatus(mac) == 0, "an expired device leaves the store");
    harness.store.DeleteSurveyedAps();
    return 0;
}
