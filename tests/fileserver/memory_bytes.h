// A file held in memory, for the block sources and transfers under test; it can be made to
// fail its reads.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "block_source.h"

namespace brelvo::fileserver {

class MemoryBytes final : public FileBytes {
public:
    explicit MemoryBytes(std::string bytes, bool failing = false)
        : bytes_(std::move(bytes)), failing_(failing) {}

    std::optional<std::size_t> ReadAt(uint64_t offset, std::span<uint8_t> out) override {
        if (failing_)
            return std::nullopt;
        if (offset >= bytes_.size())
            return 0;
        const std::size_t count = std::min<std::size_t>(out.size(), bytes_.size() - offset);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
        return count;
    }

private:
    std::string bytes_;
    bool failing_;
};

inline std::unique_ptr<FileBytes> Memory(std::string bytes) {
    return std::make_unique<MemoryBytes>(std::move(bytes));
}

// Bytes that differ from block to block, so a block sent in the wrong place shows.
inline std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>((k * 7 + k / 251) & 0xFF);
    return bytes;
}

}  // namespace brelvo::fileserver
