// What brelvo-cli refuses before it searches, and how its help reads. The tool starts the engine
// for a sub-command, so these runs happen inside the namespace pair that tests/net/netns_pair.sh
// made; a simulator listens there only to show that no datagram (no search) left the tool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli_process.h"
#include "devsim_process.h"

namespace brelvo::test {
namespace {

// Devices of the simulator answer to other MACs: a search for this one would run its timeout.
const std::string kAbsent = "00:90:4c:55:00:01";
// Runs brelvo-cli with input its rules refuse and checks that each run exits 2 with the expected
// one-line message. It also checks that no datagram or ARP frame reached the two simulated
// devices, which shows the refusal came before any search. A second test checks the help: every
// command listed with an example, chosen option texts shown, and none of the parser's notation.
// The fixture only starts the simulator; the tool is run directly through RunCli, and kAbsent,
// kAbsent2 and kAbsent3 are MACs that no simulated device answers to.
const std::string kAbsent2 = "00:90:4c:55:00:02";
const std::string kAbsent3 = "00:90:4c:55:00:03";
// A valid mask, so that the set-ip cases fail on the field under test rather than on the mask.
const std::string kMask = "255.255.255.0";

// Keeps no NetPair: the cases need only the simulator's logs, not device addresses.
class CliInput : public ::testing::Test {
protected:
    void SetUp() override {
        const auto pair = NetPair::FromEnvironment();
        if (!pair)
            GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
        // Two devices with the simulator's default models, started only so that their logs can
        // show whether anything was sent.
        fleet_ = std::make_unique<DevsimProcess>(*pair, std::vector<std::string>{"--count", "2"});
        ASSERT_TRUE(fleet_->ready()) << "the simulator did not start";
    }

    std::unique_ptr<DevsimProcess> fleet_;
};

TEST_F(CliInput, InputTheRulesRefuseWithoutADeviceExitsTwoBeforeAnySearch) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"set-ip", "--mac", kAbsent, "--ip", "127.0.0.1", "--mask", kMask},
         "The ip address is invalid!"},
        {{"set-ip", "--mac", kAbsent, "--ip", "10.0.0.300", "--mask", kMask},
         "--ip: not an address (four numbers of 0 to 255, e.g. 192.168.1.20): 10.0.0.300"},
        {{"set-ip", "--mac", kAbsent, "--ip", "10.0.0.5", "--mask", "255.0.255.0"},
         "The subnet mask is invalid!"},
        {{"set-ip", "--mac", kAbsent, "--ip", "10.0.0.5", "--mask", "255.255.255.256"},
         "--mask: not an address (four numbers of 0 to 255, e.g. 192.168.1.20): 255.255.255.256"},
        {{"set-ip", "--mac", kAbsent, "--ip", "10.0.0.5", "--mask", kMask, "--gateway", "10.0.1.1"},
         "Ip address and gateway address is not in the same subnet!"},
        {{"set-ip", "--mac", kAbsent, "--ip", "10.0.0.4", "--mask", "255.255.255.252"},
         "IP Address can't be the network segment!"},
        {{"set-ip", "--mac", kAbsent, "--ip", "10.0.0.5", "--mask", kMask, "--dns1", "8.8.8.8",
          "--dns2", "8.8.8.8"},
         "Primary DNS Server and Secondary DNS Server can't be the same!"},
        {{"set-ip", "--macs", kAbsent + "," + kAbsent2, "--range", "10.0.0.20-10.0.0.10", "--mask",
          kMask},
         "The ip address is invalid!"},
        {{"set-ip", "--macs", kAbsent + "," + kAbsent2, "--range", "10.0.0.300-10.0.1.10", "--mask",
          kMask},
         "--range: not two addresses around a dash (A.B.C.D-A.B.C.D): 10.0.0.300-10.0.1.10"},
        // 10.0.0.255 and 10.0.1.0 are never handed out.
        {{"set-ip", "--macs", kAbsent + "," + kAbsent2 + "," + kAbsent3, "--range",
          "10.0.0.254-10.0.1.1", "--mask", "255.255.0.0"},
         "the range holds 2 usable addresses for 3 devices"},
        {{"set-ip", "--mac", kAbsent, "--mask", kMask}, "give either --ip or --range"},
        {{"set-name", "--mac", kAbsent, "--name", ""}, "The device name can not be empty!"},
        {{"set-name", "--mac", kAbsent, "--name", "一二三四五六七八九十百"},
         "Device name maximum allowed 32 bytes, only support combination of Chinese, ASCII "
         "characters"},
        {{"reboot", "--mac", kAbsent + "," + kAbsent}, kAbsent + " is named more than once"},
        {{"restore", "--mac", "00:90:4c:55:00"},
         "--mac: not a MAC address (aa:bb:cc:dd:ee:ff): 00:90:4c:55:00"},
        {{"bridge", "--mac", kAbsent, "--ap-mac", kAbsent2, "--ip", "192.168.1.256"},
         "--ip: not an address (four numbers of 0 to 255, e.g. 192.168.1.20): 192.168.1.256"},
        {{"configure", "--mac", kAbsent, "--profile", "/nonexistent/profile.json"},
         "--profile: cannot read /nonexistent/profile.json"},
        {{"configure", "--mac", kAbsent, "no_such_field=1"}, "no_such_field: unknown field"},
        {{"configure", "--mac", kAbsent, "ip=10.0.0.300"}, "ip: not an IPv4 address"},
        {{"upgrade", "--mac", kAbsent, "--image", "/nonexistent/image.txt"},
         "Upgrade file is not .bin file!"},
    };
    // Each case is its own tool process. The simulator's log collects across all of them and is
    // checked after the loop.
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Long enough that a search would show in the simulator's log.
        arguments.insert(arguments.begin() + 1, {"--timeout", "5"});
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exit_code, 2) << c.message << "\n" << run.out << run.err;
        EXPECT_EQ(run.err, "brelvo-cli: " + c.message + "\n");
    }
    // Both logs must stay empty after all cases: no request, and not even the ARP frame a search
    // begins with.
    EXPECT_TRUE(fleet_->Received().empty()) << "a datagram reached the devices";
    EXPECT_TRUE(fleet_->ArpFrames().empty()) << "the search's ARP frame reached the devices";
}

TEST_F(CliInput, HelpWritesValuesAsTypedAndListsEveryCommandWithAnExample) {
    // All eleven sub-commands; each must appear in the top help with an example and keep the
    // parser's notation out of its own help.
    const std::vector<std::string> commands{"discover", "set-name",   "set-ip",   "reboot",
                                            "restore",  "set-bridge", "set-tdma", "configure",
                                            "survey",   "bridge",     "upgrade"};
    const CliRun top = RunCli({"--help"});
    ASSERT_EQ(top.exit_code, 0);
    for (const std::string& command : commands) {
        // The newline and two-blank indent anchor the name at the start of a line, so "bridge"
        // does not match inside the "set-bridge" entry, and the trailing blank keeps a longer name
        // from matching a shorter one.
        EXPECT_NE(top.out.find("\n  " + command + " "), std::string::npos) << command;
        // Every command needs an example line of the form "e.g. brelvo-cli COMMAND ".
        EXPECT_NE(top.out.find("e.g. brelvo-cli " + command + " "), std::string::npos) << command;
    }

    struct Shown {
        std::string command;
        std::string text;
    };
    // Option texts that must appear verbatim in a sub-command's help, with values written as a
    // user types them.
    const Shown shown[] = {
        {"discover", "--format table|json|csv     how to print the list (default: table)"},
        {"survey", "--format table|json|csv"},
        {"set-ip", "--mac, --macs MAC[,MAC...]"},
        {"set-ip", "--range A.B.C.D-A.B.C.D"},
        {"set-tdma", "state on|off"},
        {"reboot", "--timeout SECONDS"},
        {"upgrade", "--image FILE.bin"},
    };
    for (const Shown& s : shown) {
        // Help for a sub-command is a successful run with exit 0, not a usage error.
        const CliRun help = RunCli({s.command, "--help"});
        EXPECT_EQ(help.exit_code, 0) << s.command;
        EXPECT_NE(help.out.find(s.text), std::string::npos) << s.command << "\n" << help.out;
    }
    // None of the parser's own notation in any command's help.
    for (const std::string& command : commands) {
        const CliRun help = RunCli({command, "--help"});
        // The check covers the whole help text, so plain prose containing a brace or an arrow
        // fails it just as parser notation would.
        for (const char* notation : {"ENUM", "INT", "FLOAT", "TEXT", "->", "{", "REQUIRED"})
            EXPECT_EQ(help.out.find(notation), std::string::npos)
                << command << " shows " << notation << "\n"
                << help.out;
    }
    // Help runs, like the refused ones, reach no device.
    EXPECT_TRUE(fleet_->Received().empty());
}

}  // namespace
}  // namespace brelvo::test
