/*
 * Checks ReadServerConfig, which reads the SERVER section of a parsed INI file into a ServerConfig
 * or into one line describing the problem, naming the file given as its second argument.
 */
#include "server_config.h"

#include <gtest/gtest.h>

namespace brelvo::fileserver {
namespace {

// With only Directory set, the defaults are port 69, a 1000 ms time-out, 5 retries and no log
// file.
TEST(ServerConfig, TheFolderIsAllTheUpgradeWrites) {
    const ConfigResult result =
        ReadServerConfig(core::IniFile::Parse("[SERVER]\nDirectory=/home/me/images\n"), "x.ini");
    ASSERT_TRUE(result.config) << result.problem;
    EXPECT_EQ(result.config->directory, "/home/me/images");
    EXPECT_EQ(result.config->port, 69);
    EXPECT_EQ(result.config->timeout, std::chrono::milliseconds(1000));
    EXPECT_EQ(result.config->retries, 5);
    EXPECT_TRUE(result.config->log_file.empty());
}

TEST(ServerConfig, OptionalSettings) {
    // The section and key names match in any case, and the spaces around "=" are dropped.
    const ConfigResult result = ReadServerConfig(
        core::IniFile::Parse("[server]\ndirectory = /srv\nPort=6969\nLogFile=/tmp/fs.log\n"
                             "TimeoutMs=200\nRetries=2\nMaxTransfers=3\nMaxBlockSize=1468\n"
                             "MaxWindowSize=32\n"),
        "x.ini");
    ASSERT_TRUE(result.config) << result.problem;
    EXPECT_EQ(result.config->port, 6969);
    EXPECT_EQ(result.config->log_file, "/tmp/fs.log");
    EXPECT_EQ(result.config->timeout, std::chrono::milliseconds(200));
    EXPECT_EQ(result.config->retries, 2);
    EXPECT_EQ(result.config->max_transfers, 3u);
    EXPECT_EQ(result.config->limits.max_block_size, 1468);
    EXPECT_EQ(result.config->limits.max_window_size, 32);
}

TEST(ServerConfig, ProblemsAreNamedInOneLine) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Problems are matched as substrings: each message names the key and the file, and a bad value
    // is quoted, e.g. "bad value of Port in x.ini: 0"; port 70000 is too large, and MaxBlockSize 7
    // is below the 8 that negotiation also requires.
    const Case cases[] = {
        {"", "no folder to serve: key Directory of section SERVER is missing in x.ini"},
        {"[SERVER]\nPort=69\n", "no folder to serve: key Directory of section SERVER is missing"},
        {"[SERVER]\nDirectory=/srv\nPort=0\n", "bad value of Port in x.ini: 0"},
        {"[SERVER]\nDirectory=/srv\nPort=70000\n", "bad value of Port"},
        {"[SERVER]\nDirectory=/srv\nMaxBlockSize=7\n", "bad value of MaxBlockSize"},
        {"[SERVER]\nDirectory=/srv\nRetries=many\n", "bad value of Retries"},
    };
    for (const Case& c : cases) {
        // The same file name is passed each time so that it appears in the messages.
        const ConfigResult result = ReadServerConfig(core::IniFile::Parse(c.text), "x.ini");
        EXPECT_FALSE(result.config) << c.text;
        EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
    }
}

}  // namespace
}  // namespace brelvo::fileserver
