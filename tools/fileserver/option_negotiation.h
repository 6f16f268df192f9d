// Which of a client's options the server takes, and with what values: block size (RFC 2348),
// transfer size and time-out (RFC 2349) and window size (RFC 7440). Options the server does not
// know, or whose values are out of range, are left out of the acknowledgement, as RFC 2347
// allows; the transfer then runs as if they had not been asked for.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tftp_packet.h"

namespace brelvo::fileserver {

constexpr uint16_t kMinBlockSize = 8;
constexpr uint16_t kMaxBlockSize = 65464;
constexpr int kMinTimeoutSeconds = 1;
constexpr int kMaxTimeoutSeconds = 255;

struct ServerLimits {
    uint16_t max_block_size = kMaxBlockSize;
    // A larger window than this is answered with this one: each window is sent in one burst, and
    // a burst much larger than a socket buffer only gets dropped on the way.
    uint16_t max_window_size = 64;
};

struct Negotiated {
    uint16_t block_size = kDefaultBlockSize;
    uint16_t window_size = 1;
    std::optional<std::chrono::seconds> timeout;  // when the client asked for one in range
    // The option acknowledgement, in the order the client named the options; empty when none
    // was taken, and the first DATA packet then answers the request.
    std::vector<TftpOption> acknowledged;

    bool operator==(const Negotiated&) const = default;
};

// `transfer_size`: the size the client will receive, or nothing when it is not known beforehand
// (a netascii transfer), in which case "tsize" is not acknowledged; nor is it for an empty file.
Negotiated NegotiateOptions(std::span<const TftpOption> requested,
                            std::optional<uint64_t> transfer_size, const ServerLimits& limits);

// A decimal option value: digits only, at most what fits; nothing otherwise.
std::optional<uint64_t> ParseOptionNumber(std::string_view text);

}  // namespace brelvo::fileserver
