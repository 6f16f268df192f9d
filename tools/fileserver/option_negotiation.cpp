#include "option_negotiation.h"

#include <algorithm>
#include <string>

namespace brelvo::fileserver {

std::optional<uint64_t> ParseOptionNumber(std::string_view text) {
    // Twenty digits may already overflow; a file is never that large.
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

Negotiated NegotiateOptions(std::span<const TftpOption> requested,
                            std::optional<uint64_t> transfer_size, const ServerLimits& limits) {
    Negotiated result;
    for (const TftpOption& option : requested) {
        const auto number = ParseOptionNumber(option.value);
        if (!number)
            continue;
        if (SameOptionName(option.name, "blksize")) {
            if (*number < kMinBlockSize)
                continue;
            const uint64_t cap = std::min<uint64_t>(limits.max_block_size, kMaxBlockSize);
            result.block_size = static_cast<uint16_t>(std::min(*number, cap));
            result.acknowledged.push_back({"blksize", std::to_string(result.block_size)});
        } else if (SameOptionName(option.name, "timeout")) {
            // The client's value is taken as it is or not at all.
            if (*number < kMinTimeoutSeconds || *number > kMaxTimeoutSeconds)
                continue;
            result.timeout = std::chrono::seconds(*number);
            result.acknowledged.push_back({"timeout", std::to_string(*number)});
        } else if (SameOptionName(option.name, "tsize")) {
            // An empty file's size is left out: curl takes a size of 0 in the acknowledgement
            // as an error and gives up, where without it the one empty block reaches it.
            if (!transfer_size || *transfer_size == 0)
                continue;
            result.acknowledged.push_back({"tsize", std::to_string(*transfer_size)});
        } else if (SameOptionName(option.name, "windowsize")) {
            if (*number < 1 || *number > 65535)
                continue;
            const uint64_t cap = std::max<uint16_t>(limits.max_window_size, 1);
            result.window_size = static_cast<uint16_t>(std::min(*number, cap));
            result.acknowledged.push_back({"windowsize", std::to_string(result.window_size)});
        }
    }
    return result;
}

}  // namespace brelvo::fileserver
