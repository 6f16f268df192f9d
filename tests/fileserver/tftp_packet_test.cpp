// The TFTP wire format against packets typed out byte by byte from RFC 1350 and RFC 2347.
#include "tftp_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brelvo::fileserver {
namespace {

// Copies the characters as bytes; the cases use std::string literals so that embedded NULs are
// kept.
std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// ParseRequest lower-cases the mode and keeps the options in order. A repeated name, matched in
// any case, keeps its first value. An option with no value and bytes after the last NUL are
// ignored. A missing or unterminated mode, a one-byte packet or another opcode is an illegal
// operation.
TEST(TftpPacket, ReadsRequests) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<TftpRequest> expected;
        ErrorCode problem;
    };
    // The literals break after a "\0" that is followed by a digit, because "\01468" would be read
    // as one octal escape.
    const Case cases[] = {
        {"plain read",
         "\0\1fw.bin\0octet\0"s,
         TftpRequest{Opcode::kReadRequest, "fw.bin", "octet", {}},
         {}},
        {"mode in capitals, options",
         "\0\1fw.bin\0OCTET\0blksize\0"
         "1468\0tsize\0"
         "0\0"s,
         TftpRequest{
             Opcode::kReadRequest, "fw.bin", "octet", {{"blksize", "1468"}, {"tsize", "0"}}},
         {}},
        {"write request",
         "\0\2up.bin\0netascii\0"s,
         TftpRequest{Opcode::kWriteRequest, "up.bin", "netascii", {}},
         {}},
        {"a repeated option counts once, the first",
         "\0\1a\0octet\0blksize\0"
         "1024\0BLKSIZE\0"
         "512\0"s,
         TftpRequest{Opcode::kReadRequest, "a", "octet", {{"blksize", "1024"}}},
         {}},
        {"an option without its value is left out",
         "\0\1a\0octet\0windowsize\0"s,
         TftpRequest{Opcode::kReadRequest, "a", "octet", {}},
         {}},
        {"bytes after the last NUL are left out",
         "\0\1a\0octet\0tsize\0"
         "0\0junk"s,
         TftpRequest{Opcode::kReadRequest, "a", "octet", {{"tsize", "0"}}},
         {}},
        {"no mode", "\0\1fw.bin\0"s, std::nullopt, ErrorCode::kIllegalOperation},
        {"mode without NUL", "\0\1fw.bin\0octet"s, std::nullopt, ErrorCode::kIllegalOperation},
        {"one byte", "\1"s, std::nullopt, ErrorCode::kIllegalOperation},
        {"an ACK on the request port", "\0\4\0\1"s, std::nullopt, ErrorCode::kIllegalOperation},
    };
    for (const Case& c : cases) {
        const ParsedRequest parsed = ParseRequest(Bytes(c.bytes));
        EXPECT_EQ(parsed.request, c.expected) << c.name;
        // The problem's code is compared only when no request is expected.
        if (!c.expected) {
            EXPECT_EQ(parsed.problem.code, c.problem) << c.name;
        }
    }
}

TEST(TftpPacket, WritesPackets) {
    using namespace std::string_literals;
    // Numbers are written big-endian: 0x1234 becomes the bytes 0x12 0x34 after the opcode.
    EXPECT_EQ(MakeAck(0x1234), Bytes("\0\4\x12\x34"s));
    EXPECT_EQ(MakeError(ErrorCode::kAccessViolation, "no"), Bytes("\0\5\0\2no\0"s));
    EXPECT_EQ(MakeOptionAck(std::vector<TftpOption>{{"blksize", "1468"}, {"tsize", "70"}}),
              Bytes("\0\6blksize\0"
                    "1468\0tsize\0"
                    "70\0"s));
    EXPECT_EQ(MakeRequest({Opcode::kReadRequest, "a/b", "octet", {{"windowsize", "16"}}}),
              Bytes("\0\1a/b\0octet\0windowsize\0"
                    "16\0"s));
    std::vector<uint8_t> data;
    // WriteDataHeader writes the opcode and block number and leaves room for the payload: 4 + 3 =
    // 7 bytes.
    WriteDataHeader(data, 0xFFFF, 3);
    ASSERT_EQ(data.size(), 7u);
    // Only the header is compared; the payload bytes are whatever WriteDataHeader left.
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 4), Bytes("\0\3\xff\xff"s));
}

TEST(TftpPacket, ReadsNumbersAndErrorMessages) {
    using namespace std::string_literals;
    EXPECT_EQ(OpcodeOf(Bytes("\0\4\1\2"s)), 4);
    EXPECT_EQ(NumberOf(Bytes("\0\4\1\2"s)), 0x0102);
    // A packet shorter than four bytes has no number.
    EXPECT_EQ(NumberOf(Bytes("\0\4\1"s)), std::nullopt);
    EXPECT_EQ(ErrorMessageOf(Bytes("\0\5\0\1gone\0rest"s)), "gone");
    // The message stops at the first NUL, takes all the remaining bytes when none follows, and is
    // empty when nothing follows the code.
    EXPECT_EQ(ErrorMessageOf(Bytes("\0\5\0\1unterminated"s)), "unterminated");
    EXPECT_EQ(ErrorMessageOf(Bytes("\0\5\0\1"s)), "");
}

}  // namespace
}  // namespace brelvo::fileserver
