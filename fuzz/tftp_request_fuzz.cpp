// FileServer's first look at a datagram from anyone on the network: the request, its options,
// the acknowledgement the server would answer with and the file name it would open. Every input
// goes through the same steps the server takes, under several server limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../tools/fileserver/option_negotiation.h"
#include "../tools/fileserver/request_path.h"
#include "../tools/fileserver/tftp_packet.h"
#include "fuzz_check.h"

namespace {

using namespace brelvo::fileserver;

bool IsServedMode(std::string_view mode) {
    return mode == "octet" || mode == "netascii";
}

// Limits as FileServer.ini may set them (its ranges: block 8..65464, window 1..1024), the
// defaults first and one pair taken from the input so the caps move with it.
std::vector<ServerLimits> LimitsFor(std::span<const uint8_t> datagram) {
    // A multiply-xor hash over every byte, so the same datagram always yields the same limits and
    // a replayed input reproduces its run.
    uint32_t mix = 2166136261u;
    for (const uint8_t byte : datagram)
        mix = (mix ^ byte) * 16777619u;
    // The hash spreads into the block-size range. If kMinBlockSize is 8 and kMaxBlockSize is
    // 65464, mix % 65457 lies in 0..65456, so the sum lies in 8..65464, both ends included.
    const auto own_block = static_cast<uint16_t>(kMinBlockSize + mix % (kMaxBlockSize - 7));
    // Takes the window from the high half of the hash, so it varies apart from the block size; 1 +
    // 0..1023 gives 1..1024.
    const auto own_window = static_cast<uint16_t>(1 + (mix >> 16) % 1024);
    // Four limit sets: the defaults, the smallest block with window 1, the largest block and
    // window, then the pair taken from the input.
    return {ServerLimits{}, ServerLimits{kMinBlockSize, 1}, ServerLimits{kMaxBlockSize, 1024},
            ServerLimits{own_block, own_window}};
}

// The option acknowledgement as the client reads it: opcode 6, then name and value pairs.
std::vector<TftpOption> ReadOptionAck(std::span<const uint8_t> packet) {
    FUZZ_CHECK(OpcodeOf(packet) == static_cast<uint16_t>(Opcode::kOptionAck),
               "the acknowledgement carries its opcode");
    std::vector<std::string> pieces;
    std::string piece;
    // Splits everything after the two opcode bytes at each NUL. For example, "blksize\0" "1024\0"
    // gives the two pieces "blksize" and "1024".
    for (const uint8_t byte : packet.subspan(2)) {
        if (byte == 0) {
            pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.push_back(static_cast<char>(byte));
        }
    }
    // A piece left over means the last string had no terminating NUL. An odd count means a name
    // with no value.
    FUZZ_CHECK(piece.empty() && pieces.size() % 2 == 0,
               "the acknowledgement is whole name and value pairs");
    std::vector<TftpOption> options;
    for (std::size_t k = 0; k < pieces.size(); k += 2)
        options.push_back({pieces[k], pieces[k + 1]});
    return options;
}

// Returns the first option whose name SameOptionName matches, so with duplicate names the earlier
// one wins. The check on the options further down depends on this.
const TftpOption* AskedFor(const TftpRequest& request, std::string_view name) {
    for (const TftpOption& option : request.options)
        if (SameOptionName(option.name, name))
            return &option;
    return nullptr;
}

void CheckNegotiation(const TftpRequest& request, std::optional<uint64_t> size,
                      const ServerLimits& limits) {
    const Negotiated n = NegotiateOptions(request.options, size, limits);
    // Clamps the server's limit to the protocol maximum, so an over-large configured limit cannot
    // widen the allowed range.
    const uint64_t block_cap = std::min<uint64_t>(limits.max_block_size, kMaxBlockSize);
    // Raises a zero window limit to 1, so a window of 1 is always allowed.
    const uint64_t window_cap = std::max<uint16_t>(limits.max_window_size, 1);

    bool block_seen = false;
    bool window_seen = false;
    bool timeout_seen = false;
    std::vector<std::string> names;
    for (const TftpOption& ack : n.acknowledged) {
        // Compares each acknowledged name with all earlier ones through SameOptionName, so
        // "BLKSIZE" after "blksize" counts as a repeat.
        for (const std::string& name : names)
            FUZZ_CHECK(!SameOptionName(name, ack.name), "each option is acknowledged once");
        names.push_back(ack.name);
        const TftpOption* asked = AskedFor(request, ack.name);
        FUZZ_CHECK(asked != nullptr, "only options the client asked for are acknowledged");
        const auto value = ParseOptionNumber(ack.value);
        FUZZ_CHECK(value.has_value(), "an acknowledged value is a number");
        FUZZ_CHECK(std::to_string(*value) == ack.value, "an acknowledged value has no padding");
        // Names are compared exactly here. An acknowledgement must use these lower-case spellings,
        // or it reaches the failing branch at the end.
        if (ack.name == "blksize") {
            block_seen = true;
            FUZZ_CHECK(*value >= kMinBlockSize && *value <= block_cap,
                       "the block size is within 8..65464 and the server's maximum");
            FUZZ_CHECK(*value == n.block_size, "the transfer uses the acknowledged block size");
            // The server may lower the block size the client asked for, but never raise it.
            FUZZ_CHECK(*value <= *ParseOptionNumber(asked->value),
                       "the block size is never larger than asked");
        } else if (ack.name == "windowsize") {
            window_seen = true;
            FUZZ_CHECK(*value >= 1 && *value <= 65535 && *value <= window_cap,
                       "the window is within 1..65535 and the server's maximum");
            FUZZ_CHECK(*value == n.window_size, "the transfer uses the acknowledged window");
            FUZZ_CHECK(*value <= *ParseOptionNumber(asked->value),
                       "the window is never larger than asked");
        } else if (ack.name == "timeout") {
            timeout_seen = true;
            FUZZ_CHECK(*value >= kMinTimeoutSeconds && *value <= kMaxTimeoutSeconds,
                       "the time-out is within 1..255 seconds");
            FUZZ_CHECK(n.timeout && static_cast<uint64_t>(n.timeout->count()) == *value,
                       "the transfer uses the acknowledged time-out");
            // A time-out is echoed as the number the client asked for, in canonical form, and is
            // never adjusted.
            FUZZ_CHECK(ack.value == std::to_string(*ParseOptionNumber(asked->value)),
                       "the time-out is taken as asked");
        } else if (ack.name == "tsize") {
            // tsize may only be acknowledged when the size is known and non-zero. Under the
            // unknown and zero sizes, any tsize acknowledgement fails.
            FUZZ_CHECK(size && *size > 0 && *value == *size,
                       "the transfer size is the known, non-empty size");
        } else {
            FUZZ_CHECK(false, "only blksize, windowsize, timeout and tsize are acknowledged");
        }
    }
    // Options that were not acknowledged leave the transfer at the protocol defaults.
    FUZZ_CHECK(block_seen || n.block_size == kDefaultBlockSize,
               "without an acknowledged block size the transfer uses 512");
    FUZZ_CHECK(window_seen || n.window_size == 1, "without an acknowledged window it is 1");
    FUZZ_CHECK(timeout_seen || !n.timeout, "without an acknowledged time-out the server's own");

    // With nothing acknowledged, there is no acknowledgement packet to build or read back.
    if (n.acknowledged.empty())
        return;
    const std::vector<uint8_t> packet = MakeOptionAck(n.acknowledged);
    // Writes the packet and parses it again, which catches a NUL inside a name or value that would
    // split a pair.
    FUZZ_CHECK(ReadOptionAck(packet) == n.acknowledged,
               "the acknowledgement reads back as negotiated");
}

// The served folder's view of an accepted name: a relative path of plain components that stays
// below the folder once normalised.
void CheckPath(std::string_view name) {
    const PathCheck check = CheckRequestedName(name);
    bool has_parent = false;
    // Walks the '/'-separated components, including an empty last one after a trailing slash. For
    // example, "a/../b" visits "a", "..", "b" and sets has_parent.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        has_parent = has_parent || name.substr(start, end - start) == "..";
        start = end + 1;
    }
    // A refused name must carry a reason, and is checked no further.
    if (!check.relative) {
        FUZZ_CHECK(!check.problem.message.empty(), "a refused name says why");
        return;
    }
    FUZZ_CHECK(!name.starts_with('/'), "an absolute name is refused");
    FUZZ_CHECK(!has_parent, "a name with \"..\" is refused");

    const std::string& relative = *check.relative;
    FUZZ_CHECK(!relative.empty() && relative.find('\0') == std::string::npos,
               "an accepted path is a name without NUL");
    const std::filesystem::path path(relative);
    FUZZ_CHECK(path.is_relative() && !path.has_root_path(), "an accepted path is relative");
    for (const std::filesystem::path& component : path)
        FUZZ_CHECK(component != ".." && component != "." && !component.empty(),
                   "an accepted path has only plain components");

    // Uses a fixed folder just to test containment. The normalised join must start with every
    // component of the folder and add at least one more, so "/srv/firmware" itself does not count.
    const std::filesystem::path folder("/srv/firmware");
    const std::filesystem::path inside = (folder / path).lexically_normal();
    const auto [folder_end, inside_end] =
        std::mismatch(folder.begin(), folder.end(), inside.begin(), inside.end());
    FUZZ_CHECK(folder_end == folder.end() && inside_end != inside.end(),
               "an accepted path stays below the folder");

    // The same file the name means, with "." and empty components dropped.
    std::string normal = std::filesystem::path(name).lexically_normal().generic_string();
    // lexically_normal keeps a trailing separator, as in "dir/" from "dir/.", so it is dropped
    // before comparing. "./a//b" normalises to "a/b".
    if (normal.ends_with('/'))
        normal.pop_back();
    FUZZ_CHECK(normal == relative, "an accepted path names the file that was asked for");
}

// Packets that are not requests: the server reads their opcode, number and message.
void CheckOtherPacket(std::span<const uint8_t> datagram) {
    const auto number = NumberOf(datagram);
    // The number is read only when a whole header is present, and is nothing for shorter
    // datagrams.
    FUZZ_CHECK(number.has_value() == (datagram.size() >= kHeaderSize),
               "a number is read only from a whole header");
    const std::string message = ErrorMessageOf(datagram);
    FUZZ_CHECK(message.find('\0') == std::string::npos, "an error message stops at its NUL");
    // Only error packets that have a number are rebuilt, and the message must survive MakeError
    // unchanged.
    if (OpcodeOf(datagram) == static_cast<uint16_t>(Opcode::kError) && number) {
        const std::vector<uint8_t> again = MakeError(static_cast<ErrorCode>(*number), message);
        FUZZ_CHECK(NumberOf(again) == number && ErrorMessageOf(again) == message,
                   "an error packet written again reads back the same");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> datagram(data, size);
    const ParsedRequest parsed = ParseRequest(datagram);
    // A refused datagram is still read as a non-request packet, the way the server reads
    // acknowledgements, data and errors.
    if (!parsed.request) {
        FUZZ_CHECK(!parsed.problem.message.empty(), "a refused datagram says why");
        CheckOtherPacket(datagram);
        return 0;
    }
    const TftpRequest& request = *parsed.request;
    FUZZ_CHECK(request.opcode == Opcode::kReadRequest || request.opcode == Opcode::kWriteRequest,
               "only read and write requests are requests");
    FUZZ_CHECK(request.file_name.find('\0') == std::string::npos, "a file name has no NUL");
    // Checks that the parser has lowered the mode, so the comparison with "octet" and "netascii"
    // below needs no case folding.
    for (const char c : request.mode)
        FUZZ_CHECK(c < 'A' || c > 'Z', "the mode is compared in lower case");
    for (const TftpOption& option : request.options) {
        FUZZ_CHECK(!option.name.empty(), "an option has a name");
        // Pointer equality holds only when each option is the first with its name. A later
        // duplicate would resolve to the earlier entry.
        FUZZ_CHECK(AskedFor(request, option.name) == &option, "the first of two options counts");
    }
    FUZZ_CHECK(ParseRequest(MakeRequest(request)).request == request,
               "a request written again reads back the same");

    // Only read requests in a served mode reach path and option checks. Write requests and other
    // modes stop here.
    if (request.opcode != Opcode::kReadRequest || !IsServedMode(request.mode))
        return 0;
    CheckPath(request.file_name);
    // The size is known for octet transfers only; an empty file and one of the input's own size
    // besides.
    const std::optional<uint64_t> sizes[] = {std::nullopt, 0, size, 7340032};
    // Four limit sets times four sizes gives sixteen negotiations for each accepted request.
    for (const ServerLimits& limits : LimitsFor(datagram))
        for (const auto& known : sizes)
            CheckNegotiation(request, request.mode == "octet" ? known : std::nullopt, limits);
    return 0;
}
