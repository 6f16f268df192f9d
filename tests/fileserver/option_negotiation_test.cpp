/*
 * Checks NegotiateOptions, which takes the options a client asked for and the file's size, and
 * returns the settings a transfer will use together with the options to answer. Each table row
 * feeds one request with default ServerLimits and compares the whole Negotiated value. Options
 * that are out of range, malformed or unknown are left out of the answer and change nothing. The
 * second test shows that the server's own limits lower the block and window sizes below what the
 * client asked.
 */
#include "option_negotiation.h"

#include <gtest/gtest.h>

namespace brelvo::fileserver {
namespace {

TEST(OptionNegotiation, TakesWhatIsInRangeAndLeavesTheRestOut) {
    struct Case {
        const char* name;
        std::vector<TftpOption> asked;
        // The file's size if known: nullopt leaves tsize unanswered, and so does a size of 0.
        std::optional<uint64_t> size;
        // Going by the rows, a Negotiated is {block size, window, time-out, answered options}; an
        // empty expectation means a default Negotiated that answers nothing.
        Negotiated expected;
    };
    using std::chrono::seconds;
    // A blksize above range is lowered to 65464 rather than dropped, while one below 8 is dropped;
    // a tsize of "0" is answered with the real size, e.g. 7340032; names are answered in lower
    // case and in the client's order.
    const Case cases[] = {
        {"none", {}, 70, {}},
        {"block size in range", {{"blksize", "1468"}}, 70, {1468, 1, {}, {{"blksize", "1468"}}}},
        {"smallest block size", {{"blksize", "8"}}, 70, {8, 1, {}, {{"blksize", "8"}}}},
        {"below the smallest: ignored", {{"blksize", "7"}}, 70, {}},
        {"largest block size", {{"blksize", "65464"}}, 70, {65464, 1, {}, {{"blksize", "65464"}}}},
        {"beyond the largest: the largest",
         {{"blksize", "99999"}},
         70,
         {65464, 1, {}, {{"blksize", "65464"}}}},
        {"name in capitals, answered in lower case",
         {{"BlkSize", "1024"}},
         70,
         {1024, 1, {}, {{"blksize", "1024"}}}},
        {"transfer size", {{"tsize", "0"}}, 7340032, {512, 1, {}, {{"tsize", "7340032"}}}},
        {"transfer size not known beforehand", {{"tsize", "0"}}, std::nullopt, {}},
        {"an empty file's size is left out",
         {{"tsize", "0"}, {"blksize", "8"}},
         0,
         {8, 1, {}, {{"blksize", "8"}}}},
        {"time-out", {{"timeout", "3"}}, 70, {512, 1, seconds(3), {{"timeout", "3"}}}},
        {"time-out 0 and 256 ignored", {{"timeout", "0"}}, 70, {}},
        {"time-out 256 ignored", {{"timeout", "256"}}, 70, {}},
        {"window", {{"windowsize", "16"}}, 70, {512, 16, {}, {{"windowsize", "16"}}}},
        {"window beyond the server's",
         {{"windowsize", "500"}},
         70,
         {512, 64, {}, {{"windowsize", "64"}}}},
        {"window 0 ignored", {{"windowsize", "0"}}, 70, {}},
        {"not a number", {{"blksize", "12a"}}, 70, {}},
        {"negative", {{"blksize", "-512"}}, 70, {}},
        {"unknown option", {{"multicast", "1"}}, 70, {}},
        {"the client's order is kept",
         {{"tsize", "0"}, {"windowsize", "8"}, {"blksize", "1468"}},
         100,
         {1468, 8, {}, {{"tsize", "100"}, {"windowsize", "8"}, {"blksize", "1468"}}}},
    };
    // Streaming the case name makes a failing row name itself.
    for (const Case& c : cases)
        EXPECT_EQ(NegotiateOptions(c.asked, c.size, ServerLimits{}), c.expected) << c.name;
}

TEST(OptionNegotiation, TheServersLimitsCapTheAnswer) {
    // The first limit caps blksize and the second the window: 8192 asked comes back as 1428, and
    // 16 as 4.
    const ServerLimits limits{1428, 4};
    const Negotiated n = NegotiateOptions(
        std::vector<TftpOption>{{"blksize", "8192"}, {"windowsize", "16"}}, 1, limits);
    EXPECT_EQ(n.block_size, 1428);
    EXPECT_EQ(n.window_size, 4);
}

}  // namespace
}  // namespace brelvo::fileserver
