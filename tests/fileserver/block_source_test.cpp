/*
 * Checks both block sources against in-memory files. Octet blocks are numbered from 1 and are
 * plain slices of the file. Netascii output is the same at every block size and for repeated
 * reads. Release forgets earlier blocks, and a failing byte source makes Read return no value.
 */
#include "block_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_bytes.h"

namespace brelvo::fileserver {
namespace {

// Reads one block into a buffer of the given size and expects a value. It returns only the bytes
// counted, so a failed read gives an empty string.
std::string ReadBlock(BlockSource& source, uint64_t block, std::size_t size) {
    std::vector<uint8_t> out(size);
    const auto count = source.Read(block, out);
    EXPECT_TRUE(count.has_value());
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count.value_or(0)));
}

TEST(BlockSource, OctetBlocksAreSlicesOfTheFile) {
    auto source = MakeOctetSource(Memory("abcdefghij"));
    EXPECT_EQ(ReadBlock(*source, 1, 4), "abcd");
    // With 10 bytes in blocks of 4, blocks 1, 2 and 3 hold 4, 4 and 2 bytes. Block 4 lies past the
    // end and reads empty.
    EXPECT_EQ(ReadBlock(*source, 3, 4), "ij");
    EXPECT_EQ(ReadBlock(*source, 2, 4), "efgh");
    EXPECT_EQ(ReadBlock(*source, 4, 4), "");
}

TEST(BlockSource, NetasciiTurnsLineEndsIntoPairs) {
    using namespace std::string_literals;
    // LF becomes CR LF, a bare CR becomes CR NUL (RFC 764); pairs may straddle two blocks.
    const std::string file = "ab\ncd\r\nx\r";
    const std::string wire = "ab\r\ncd\r\0\r\nx\r\0"s;
    // Sizes from 1 to 64 make the CR pairs straddle block edges. The loop ends at the first short
    // block: for the 13-byte wire size, block 2 is empty and ends it.
    for (const std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{8},
                                   wire.size(), std::size_t{64}}) {
        auto source = MakeNetasciiSource(Memory(file));
        std::string sent;
        for (uint64_t block = 1;; ++block) {
            const std::string bytes = ReadBlock(*source, block, size);
            // A block asked for again (a resend) comes out the same.
            EXPECT_EQ(ReadBlock(*source, block, size), bytes) << size;
            sent += bytes;
            if (bytes.size() < size)
                break;
        }
        EXPECT_EQ(sent, wire) << size;
    }
}

TEST(BlockSource, NetasciiForgetsAcknowledgedBlocks) {
    auto source = MakeNetasciiSource(Memory("one\ntwo\nthree\n"));
    std::vector<uint8_t> out(4);
    ASSERT_TRUE(source->Read(1, out));
    ASSERT_TRUE(source->Read(2, out));
    // After Release(2), block 1 can no longer be read, but block 2 itself and block 3 still can.
    source->Release(2);
    EXPECT_FALSE(source->Read(1, out));
    EXPECT_TRUE(source->Read(2, out));
    EXPECT_TRUE(source->Read(3, out));
}

TEST(BlockSource, ReadErrorsReachTheTransfer) {
    std::vector<uint8_t> out(8);
    // Both kinds are built on the failing byte source the test sets up, and both return no value.
    EXPECT_FALSE(MakeOctetSource(std::make_unique<MemoryBytes>("x", true))->Read(1, out));
    EXPECT_FALSE(MakeNetasciiSource(std::make_unique<MemoryBytes>("x", true))->Read(1, out));
}

}  // namespace
}  // namespace brelvo::fileserver
