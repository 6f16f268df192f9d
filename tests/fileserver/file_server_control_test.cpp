// The upgrade's control of the real FileServer program, run from a service folder of the test's
// own, in the network namespace the test runs in: the settings it writes, the start and stop,
// and the reason the program gives when it cannot run.
#include "core/operations/file_server_control.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/support/ini_file.h"
#include "support/temp_folder.h"

namespace brelvo::core {
namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class FileServerControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(BRELVO_FILESERVER_PATH, service_.path() / "FileServer");
        images_.Write("fw.bin", "image");
    }
    void TearDown() override { ServiceFileServer(service_.path()).Stop(); }

    test::TempFolder service_;
    test::TempFolder images_;
};

TEST_F(FileServerControlTest, WritesTheFolderStartsTheProgramAndStopsIt) {
    ServiceFileServer server(service_.path());
    EXPECT_FALSE(server.Start(images_.path()));
    const IniFile settings = IniFile::Load(server.settings_file());
    EXPECT_EQ(settings.Get("SERVER", "Directory", ""), images_.path().string());
    EXPECT_EQ(settings.Get("SERVER", "LogFile", ""), server.log_file().string());
    ASSERT_TRUE(WaitFor([&] { return server.IsRunning(); }, 3s));
    EXPECT_TRUE(WaitFor(
        [&] { return test::ReadWholeFile(server.log_file()).find("serving") != std::string::npos; },
        3s));
    EXPECT_EQ(server.LastError(), "");
    // A second start ends the first server before it starts its own.
    EXPECT_FALSE(server.Start(images_.path()));
    ASSERT_TRUE(WaitFor([&] { return server.IsRunning(); }, 3s));
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
}

// An installed service folder is root's: the settings and the log then live in a folder of the
// user's, and the program must read that file, not the one beside it.
TEST_F(FileServerControlTest, SettingsKeptElsewhereAreTheOnesTheProgramReads) {
    test::TempFolder settings_folder;
    ServiceFileServer server(service_.path(), settings_folder.path());
    EXPECT_EQ(server.settings_file(), settings_folder.path() / "FileServer.ini");
    EXPECT_EQ(server.log_file(), settings_folder.path() / "FileServer.log");
    EXPECT_FALSE(server.Start(images_.path()));
    EXPECT_FALSE(std::filesystem::exists(service_.path() / "FileServer.ini"));
    ASSERT_TRUE(WaitFor([&] { return server.IsRunning(); }, 3s));
    EXPECT_TRUE(WaitFor(
        [&] { return test::ReadWholeFile(server.log_file()).find("serving") != std::string::npos; },
        3s));
    EXPECT_EQ(server.LastError(), "");
}

TEST_F(FileServerControlTest, TheProgramsReasonIsKeptWhenItCannotRun) {
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(69);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ServiceFileServer server(service_.path());
    EXPECT_FALSE(server.Start(images_.path()));
    EXPECT_TRUE(WaitFor([&] { return !server.LastError().empty(); }, 3s));
    EXPECT_EQ(server.LastError(), "UDP port 69 is in use by another program");
    EXPECT_TRUE(WaitFor([&] { return !server.IsRunning(); }, 3s));
    ::close(holder);

    // The reason of the run before is not this run's.
    EXPECT_FALSE(server.Start(images_.path()));
    ASSERT_TRUE(WaitFor([&] { return server.IsRunning(); }, 3s));
    EXPECT_EQ(server.LastError(), "");
}

TEST_F(FileServerControlTest, AMissingProgramOrUnwritableSettingsAreProblems) {
    ServiceFileServer missing(images_.path());
    EXPECT_EQ(missing.Start(images_.path()),
              (FileServerProblem{FileServerProblem::Kind::kNotStarted, {}}));
    // The settings file cannot be made where a file stands in for the folder.
    ServiceFileServer blocked(images_.path() / "fw.bin");
    EXPECT_EQ(blocked.Start(images_.path()),
              (FileServerProblem{FileServerProblem::Kind::kSettingsNotWritten, {}}));
    // A folder whose name the settings file cannot hold as it is.
    ServiceFileServer server(service_.path());
    EXPECT_EQ(server.Start(images_.path() / "line\nbreak"),
              (FileServerProblem{FileServerProblem::Kind::kSettingsNotWritten, {}}));
    EXPECT_FALSE(server.IsRunning());
}

}  // namespace
}  // namespace brelvo::core
