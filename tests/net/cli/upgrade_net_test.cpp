// brelvo-cli upgrade against simulated devices in the namespace pair that
// tests/net/netns_pair.sh made for this run, with the real FileServer on the system side: what
// the tool printed, how it ended, and that no file server was left behind.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli_process.h"
#include "core/platform/process.h"
#include "devsim_process.h"
#include "simulated_image.h"

namespace brelvo::test {
namespace {

using namespace std::chrono_literals;

// The version written into the simulated image. Acknowledged lines expect each upgraded device to
// report it afterwards.
constexpr const char* kNewVersion = "V3.0.0-sim";

// MacOf(k) builds the simulator's MAC for device k, with k as the last byte in two hex digits; 3
// gives 00:90:4c:77:00:03. Seventeen characters plus the terminator fill the 18 bytes.
std::string MacOf(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "00:90:4c:77:00:%02x", k);
    return text;
}

// Runs sha256sum on the single-quoted path and reads the first whitespace-free token, the
// 64-character digest. It returns empty when the pipe fails to open or nothing is read.
std::string Sha256Of(const std::filesystem::path& file) {
    const std::string command = "sha256sum '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char digest[65] = {};
    if (!pipe || std::fscanf(pipe.get(), "%64s", digest) != 1)
        return {};
    return digest;
}

// The line of the result for one device (the last line that starts with its MAC).
std::string ResultLine(const std::string& out, const std::string& mac) {
    // Later matches overwrite earlier ones, so the device's status lines give way to the final
    // result line.
    std::string found;
    for (const std::string& line : Lines(out)) {
        if (line.rfind(mac, 0) == 0)
            found = line;
    }
    return found;
}

bool Printed(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

class CliUpgrade : public ::testing::Test {
protected:
    // Outside a namespace pair the whole fixture skips. The folder name carries the process id, so
    // concurrent runs do not share an image.
    void SetUp() override {
        const auto pair = NetPair::FromEnvironment();
        if (!pair)
            GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
        pair_ = *pair;
        folder_ = std::filesystem::temp_directory_path() /
                  ("brelvo-cli-upgrade-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        image_ = folder_ / "fw.bin";
        WriteSimulatedImage(image_, 0, kNewVersion, 400'000);
    }
    // The FileServer check runs first, so it tests that the tool stopped its own server, whatever
    // the simulator does after.
    void TearDown() override {
        EXPECT_FALSE(core::FindProcessByName("FileServer")) << "a FileServer was left running";
        fleet_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void StartFleet(std::vector<std::string> arguments) {
        fleet_ = std::make_unique<DevsimProcess>(pair_, std::move(arguments));
        ASSERT_TRUE(fleet_->ready()) << "the simulator did not start";
    }

    // The retransmission interval comes before the subcommand, and all four MACs are targeted.
    // took_ measures the whole run, including start-up, for the timing check.
    CliRun Upgrade(std::vector<std::string> extra) {
        std::vector<std::string> arguments{
            "--retransmission-interval",
            "300",
            "upgrade",
            "--macs",
            MacOf(0) + "," + MacOf(1) + "," + MacOf(2) + "," + MacOf(3),
            "--image",
            image_.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto started = std::chrono::steady_clock::now();
        CliRun run = RunCli(arguments);
        took_ = std::chrono::steady_clock::now() - started;
        return run;
    }

    NetPair pair_;
    std::filesystem::path folder_;
    std::filesystem::path image_;
    std::unique_ptr<DevsimProcess> fleet_;
    std::chrono::steady_clock::duration took_{};
};

// Three model-14 devices and one model-1 device. Short install and reboot silence let the devices
// come back quickly.
const std::vector<std::string> kQuickDevices{
    "--count", "4", "--models", "14,14,14,1", "--install-ms", "500", "--reboot-silence-ms", "1000"};

TEST_F(CliUpgrade, DevicesOfOneModelComeBackWithTheNewVersionAndAFailureIsReported) {
    std::vector<std::string> fleet = kQuickDevices;
    // Device 2 is made to fail its upgrade, and the refusal then sets exit code 5.
    fleet.insert(fleet.end(), {"--upgrade-fail", "2"});
    StartFleet(fleet);
    const CliRun run = Upgrade({});
    EXPECT_EQ(run.exit_code, 5) << run.out << run.err;

    // The image's size and digest come first.
    const auto lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    // The image was written with 400,000 bytes and the tool reports 400064, so the file holds 64
    // bytes beyond that size.
    EXPECT_EQ(lines.front(), "image fw.bin  400064 bytes  sha256 " + Sha256Of(image_));
    // Device 3, the only model-1 device, is skipped while the three model-14 devices go ahead.
    EXPECT_TRUE(Printed(run.out, MacOf(3) + "  " + pair_.DeviceIp(3) + "  skipped (model"))
        << run.out;
    // A line per device as its status changes.
    for (const int k : {0, 1}) {
        EXPECT_TRUE(Printed(run.out, MacOf(k) + "  " + pair_.DeviceIp(k) + "  Upgrade wait"));
        EXPECT_TRUE(Printed(run.out, MacOf(k) + "  " + pair_.DeviceIp(k) + "  Upgrading"));
        EXPECT_EQ(ResultLine(run.out, MacOf(k)),
                  MacOf(k) + "  " + pair_.DeviceIp(k) +
                      "  acknowledged (upgraded: V2.1.14 build 7 -> " + kNewVersion + ")");
    }
    EXPECT_TRUE(Printed(run.out, MacOf(2) + "  " + pair_.DeviceIp(2) + "  Upgrade fail"));
    EXPECT_EQ(ResultLine(run.out, MacOf(2)),
              MacOf(2) + "  " + pair_.DeviceIp(2) +
                  "  refused (upgrade failed; version V2.1.14 build 7)");
    // Every device was back well before the installation's 130 seconds.
    EXPECT_LT(took_, 90s);
    EXPECT_TRUE(fleet_->Received(16).size() >= 2);
}

TEST_F(CliUpgrade, TheTypeChoosesTheModel) {
    StartFleet(kQuickDevices);
    // --type 1 selects model 1, so only device 3 upgrades and the model-14 devices are skipped.
    // The later loop checks that each logged request of kind 11 went to device 3 alone.
    const CliRun run = Upgrade({"--type", "1"});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(ResultLine(run.out, MacOf(3)), MacOf(3) + "  " + pair_.DeviceIp(3) +
                                                 "  acknowledged (upgraded: V2.1.1 build 7 -> " +
                                                 kNewVersion + ")");
    for (const int k : {0, 1, 2})
        EXPECT_TRUE(Printed(run.out, MacOf(k) + "  " + pair_.DeviceIp(k) + "  skipped (model"));
    for (const auto& request : fleet_->Received(11))
        EXPECT_EQ(request.mac, MacOf(3));
}

TEST_F(CliUpgrade, AFileServerThatCannotRunIsNamedAndTheDevicesFail) {
    StartFleet(kQuickDevices);
    // Another program holds the TFTP port on the system side.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(69);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const CliRun run = Upgrade({"--type", "1"});
    ::close(holder);
    EXPECT_EQ(run.exit_code, 5) << run.out << run.err;
    EXPECT_TRUE(Printed(run.out,
                        "the file server is not running: UDP port 69 is in use by another program"))
        << run.out;
    EXPECT_TRUE(Printed(run.out, MacOf(3) + "  " + pair_.DeviceIp(3) + "  Upgrade fail"));
    // The run ended with its transfer phase.
    EXPECT_TRUE(fleet_->Received(16).empty());
}

// The image is checked before any device is contacted. A wrong-case extension or an unreadable
// file ends the run with code 2, and nothing reaches the simulator.
TEST_F(CliUpgrade, TheImageIsCheckedFirst) {
    StartFleet(kQuickDevices);
    // The copy has the same content, so only the case of the extension differs.
    std::filesystem::copy_file(image_, folder_ / "fw.Bin");
    struct Case {
        std::string image;
        std::string message;
    };
    const Case cases[] = {
        {(folder_ / "fw.Bin").string(), "Upgrade file is not .bin file!"},
        {(folder_ / "missing.bin").string(), "cannot read the image"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli({"upgrade", "--macs", MacOf(0), "--image", c.image});
        EXPECT_EQ(run.exit_code, 2) << c.image;
        EXPECT_TRUE(Printed(run.err, c.message)) << run.err;
    }
    EXPECT_TRUE(fleet_->Received(11).empty());
}

}  // namespace
}  // namespace brelvo::test
