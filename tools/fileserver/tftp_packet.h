// The TFTP wire format (RFC 1350, with the option acknowledgement of RFC 2347): reading the
// requests a client sends and writing the packets the server answers with. No sockets here, so
// the tests and a fuzz target can feed it any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brelvo::fileserver {

enum class Opcode : uint16_t {
    kReadRequest = 1,
    kWriteRequest = 2,
    kData = 3,
    kAck = 4,
    kError = 5,
    kOptionAck = 6,
};

enum class ErrorCode : uint16_t {
    kNotDefined = 0,
    kFileNotFound = 1,
    kAccessViolation = 2,
    kDiskFull = 3,
    kIllegalOperation = 4,
    kUnknownTransferId = 5,
    kFileExists = 6,
    kNoSuchUser = 7,
    kOptionsRefused = 8,
};

// The fixed part in front of a DATA, ACK or ERROR packet: the opcode and the block number (or
// error code), both big-endian.
struct PacketHeader {
    uint8_t opcode[2];
    uint8_t number[2];
};
static_assert(sizeof(PacketHeader) == 4);

constexpr std::size_t kHeaderSize = sizeof(PacketHeader);
constexpr std::size_t kDefaultBlockSize = 512;

// One option of a request or an acknowledgement; the name as sent (compare it with
// SameOptionName).
struct TftpOption {
    std::string name;
    std::string value;

    bool operator==(const TftpOption&) const = default;
};

struct TftpRequest {
    Opcode opcode = Opcode::kReadRequest;
    std::string file_name;
    std::string mode;  // lower-cased: "octet", "netascii" or "mail"
    std::vector<TftpOption> options;

    bool operator==(const TftpRequest&) const = default;
};

// Why a datagram is not a request the server can act on; the text goes into the ERROR packet.
struct RequestProblem {
    ErrorCode code = ErrorCode::kIllegalOperation;
    std::string message;

    bool operator==(const RequestProblem&) const = default;
};

// A read or write request: opcode, file name, mode and option pairs, each NUL-terminated. An
// incomplete option pair at the end is left out; the first of two options with the same name
// counts.
struct ParsedRequest {
    std::optional<TftpRequest> request;
    RequestProblem problem;
};
ParsedRequest ParseRequest(std::span<const uint8_t> datagram);

// The opcode of any packet; nothing for one shorter than two bytes.
std::optional<uint16_t> OpcodeOf(std::span<const uint8_t> datagram);
// The block number of an ACK or DATA packet, the code of an ERROR packet.
std::optional<uint16_t> NumberOf(std::span<const uint8_t> datagram);
// The message of an ERROR packet, up to its NUL (or the end of the datagram).
std::string ErrorMessageOf(std::span<const uint8_t> datagram);

bool SameOptionName(std::string_view a, std::string_view b);

// Writers. DATA fills `packet` with the header and leaves room for `payload_size` bytes after
// it, so a block is read straight into place.
void WriteDataHeader(std::vector<uint8_t>& packet, uint16_t block, std::size_t payload_size);
std::vector<uint8_t> MakeAck(uint16_t block);
std::vector<uint8_t> MakeError(ErrorCode code, std::string_view message);
std::vector<uint8_t> MakeOptionAck(std::span<const TftpOption> options);
std::vector<uint8_t> MakeRequest(const TftpRequest& request);

}  // namespace brelvo::fileserver
