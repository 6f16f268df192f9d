/*
 * Encodes and decodes TFTP packets as byte vectors and spans. ParseRequest splits a read or write
 * request into NUL-terminated strings and builds a TftpRequest with a lower-cased mode and
 * de-duplicated options, or else a RequestProblem for the ERROR packet. OpcodeOf, NumberOf and
 * ErrorMessageOf check a packet's length before they read its fields. The Make functions and
 * WriteDataHeader write big-endian opcodes and numbers followed by NUL-terminated texts, which is
 * the layout ParseRequest reads.
 */
#include "tftp_packet.h"

#include <algorithm>
#include <cctype>

namespace brelvo::fileserver {

namespace {

// The caller must ensure that offset + 1 lies inside `bytes`; every caller here checks the length
// first. For example, the bytes 0x01 0x2C give 300.
uint16_t ReadBigEndian16(std::span<const uint8_t> bytes, std::size_t offset) {
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

void AppendBigEndian16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

void AppendText(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Each char goes through unsigned char, so a byte above 0x7F never reaches tolower as a
    // negative value.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The NUL-terminated strings after the opcode; bytes after the last NUL are left out.
std::vector<std::string> SplitStrings(std::span<const uint8_t> bytes) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Two NULs in a row give an empty piece. For example, "f\0octet\0x" gives "f" and "octet", and
    // the unterminated "x" is dropped.
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] == 0) {
            pieces.emplace_back(reinterpret_cast<const char*>(bytes.data() + start), k - start);
            start = k + 1;
        }
    }
    return pieces;
}

ParsedRequest Problem(ErrorCode code, std::string message) {
    return ParsedRequest{std::nullopt, RequestProblem{code, std::move(message)}};
}

}  // namespace

bool SameOptionName(std::string_view a, std::string_view b) {
    // The lengths are compared first, so std::equal never reads past the end of b; then each pair
    // of bytes is compared after tolower, so "BlkSize" matches "blksize".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<uint16_t> OpcodeOf(std::span<const uint8_t> datagram) {
    if (datagram.size() < 2)
        return std::nullopt;
    return ReadBigEndian16(datagram, 0);
}

std::optional<uint16_t> NumberOf(std::span<const uint8_t> datagram) {
    if (datagram.size() < kHeaderSize)
        return std::nullopt;
    return ReadBigEndian16(datagram, 2);
}

std::string ErrorMessageOf(std::span<const uint8_t> datagram) {
    // A packet that is only the header, or shorter, has no message and gives an empty string.
    if (datagram.size() <= kHeaderSize)
        return {};
    const auto text = datagram.subspan(kHeaderSize);
    const auto end = std::find(text.begin(), text.end(), uint8_t{0});
    return std::string(text.begin(), end);
}

ParsedRequest ParseRequest(std::span<const uint8_t> datagram) {
    const auto opcode = OpcodeOf(datagram);
    if (!opcode)
        return Problem(ErrorCode::kIllegalOperation, "packet too short");
    if (*opcode != static_cast<uint16_t>(Opcode::kReadRequest) &&
        *opcode != static_cast<uint16_t>(Opcode::kWriteRequest))
        return Problem(ErrorCode::kIllegalOperation, "not a read or write request");
    const std::vector<std::string> pieces = SplitStrings(datagram.subspan(2));
    // File name and mode must both be there, each with its NUL.
    if (pieces.size() < 2)
        return Problem(ErrorCode::kIllegalOperation, "request without file name or mode");

    TftpRequest request;
    request.opcode = static_cast<Opcode>(*opcode);
    request.file_name = pieces[0];
    request.mode = Lower(pieces[1]);
    // Option pairs are read from the third piece on, and k + 1 < size drops a lone trailing name.
    // For example, the pieces f, octet, blksize, 1428, tsize give one option.
    for (std::size_t k = 2; k + 1 < pieces.size(); k += 2) {
        const std::string& name = pieces[k];
        const bool seen =
            std::any_of(request.options.begin(), request.options.end(),
                        [&](const TftpOption& o) { return SameOptionName(o.name, name); });
        // An option with an empty name is skipped, and a name already taken in any letter case
        // keeps its first value.
        if (!name.empty() && !seen)
            request.options.push_back({name, pieces[k + 1]});
    }
    return ParsedRequest{std::move(request), {}};
}

void WriteDataHeader(std::vector<uint8_t>& packet, uint16_t block, std::size_t payload_size) {
    // Only the four header bytes are written here; the bytes after them keep whatever a reused
    // vector held, or are zero where the vector grew. For example, block 258 is written as 0x01
    // 0x02.
    packet.resize(kHeaderSize + payload_size);
    packet[0] = 0;
    packet[1] = static_cast<uint8_t>(Opcode::kData);
    packet[2] = static_cast<uint8_t>(block >> 8);
    packet[3] = static_cast<uint8_t>(block & 0xFF);
}

std::vector<uint8_t> MakeAck(uint16_t block) {
    std::vector<uint8_t> packet;
    AppendBigEndian16(packet, static_cast<uint16_t>(Opcode::kAck));
    AppendBigEndian16(packet, block);
    return packet;
}

std::vector<uint8_t> MakeError(ErrorCode code, std::string_view message) {
    std::vector<uint8_t> packet;
    AppendBigEndian16(packet, static_cast<uint16_t>(Opcode::kError));
    AppendBigEndian16(packet, static_cast<uint16_t>(code));
    // A NUL inside the message would cut it short on the other side; it cannot come from here.
    AppendText(packet, message.substr(0, message.find('\0')));
    return packet;
}

// With no options, the packet is just the two opcode bytes.
std::vector<uint8_t> MakeOptionAck(std::span<const TftpOption> options) {
    std::vector<uint8_t> packet;
    AppendBigEndian16(packet, static_cast<uint16_t>(Opcode::kOptionAck));
    for (const TftpOption& option : options) {
        AppendText(packet, option.name);
        AppendText(packet, option.value);
    }
    return packet;
}

// Lays out a request the same way ParseRequest reads it, but writes the mode exactly as given
// rather than lower-cased.
std::vector<uint8_t> MakeRequest(const TftpRequest& request) {
    std::vector<uint8_t> packet;
    AppendBigEndian16(packet, static_cast<uint16_t>(request.opcode));
    AppendText(packet, request.file_name);
    AppendText(packet, request.mode);
    for (const TftpOption& option : request.options) {
        AppendText(packet, option.name);
        AppendText(packet, option.value);
    }
    return packet;
}

}  // namespace brelvo::fileserver
