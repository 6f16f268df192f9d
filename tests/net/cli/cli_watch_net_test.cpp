// brelvo-cli discover --watch against the device simulator, inside the namespace pair that
// tests/net/netns_pair.sh made for this run: a found and a reported line per device, then an
// orderly end on SIGINT. A device is gone only after the engine's expiry of 30 to 40 s, and a
// reported device's stored record changes only with this run's own requests or a new report,
// so the unit tests of the watch cover changed, status and gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devsim_process.h"

extern char** environ;

namespace brelvo::test {
namespace {

using namespace std::chrono_literals;

// brelvo-cli running in the background with its standard output in a file.
class BackgroundCli {
public:
    explicit BackgroundCli(std::vector<std::string> arguments) {
        char pattern[] = "/tmp/brelvo-cli-watch-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        const std::string out = (folder_ / "out").string();
        std::vector<std::string> command{BRELVO_CLI_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& part : command)
            argv.push_back(part.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        if (::posix_spawn(&pid_, BRELVO_CLI_PATH, &files, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~BackgroundCli() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::vector<nlohmann::json> Lines() const {
        std::ifstream in(folder_ / "out");
        std::vector<nlohmann::json> lines;
        std::string line;
        while (std::getline(in, line)) {
            const auto json = nlohmann::json::parse(line, nullptr, false);
            if (!json.is_discarded())
                lines.push_back(json);
        }
        return lines;
    }
    std::size_t CountOf(const std::string& event, const std::string& mac) const {
        std::size_t count = 0;
        for (const auto& line : Lines())
            count += line["event"] == event && line["mac"] == mac;
        return count;
    }

    // Sends the signal and waits for the exit status; -1 when it did not end normally.
    int Stop(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

std::string MacOf(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "00:90:4c:77:00:%02x", k);
    return text;
}

TEST(CliWatch, EachDeviceIsFoundThenReportedAndAnInterruptionEndsTheWatchWithZero) {
    const auto pair = NetPair::FromEnvironment();
    if (!pair)
        GTEST_SKIP() << "not inside a namespace pair: run through tests/net/netns_pair.sh";
    DevsimProcess fleet(*pair, {"--count", "2", "--names", "roof,mast"});
    ASSERT_TRUE(fleet.ready());

    BackgroundCli watch({"discover", "--watch"});
    const bool both = DevsimProcess::WaitUntil(
        [&] {
            return watch.CountOf("reported", MacOf(0)) == 1 &&
                   watch.CountOf("reported", MacOf(1)) == 1;
        },
        15s);
    EXPECT_EQ(watch.Stop(SIGINT), 0);
    ASSERT_TRUE(both);

    const auto lines = watch.Lines();
    for (int k = 0; k < 2; ++k) {
        std::vector<std::string> events;
        for (const auto& line : lines) {
            if (line["mac"] == MacOf(k))
                events.push_back(line["event"]);
        }
        // Found before reported, each once; nothing else while the devices stay the same.
        EXPECT_EQ(events, (std::vector<std::string>{"found", "reported"})) << MacOf(k);
    }
    for (const auto& line : lines) {
        EXPECT_EQ(line["ip"], pair->DeviceIp(line["mac"] == MacOf(0) ? 0 : 1));
        EXPECT_TRUE(line.contains("time"));
        if (line["event"] == "reported") {
            EXPECT_EQ(line["device"]["ap_name"], line["mac"] == MacOf(0) ? "roof" : "mast");
        }
    }
}

}  // namespace
}  // namespace brelvo::test
