// SHA-256 (FIPS 180-4), for the image digest the command-line tool prints before an upgrade so
// that the installer can compare it with the one the maker published.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace brelvo::core {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    void Add(std::span<const uint8_t> bytes);
    // The digest of everything added; the hasher is spent afterwards.
    Sha256Digest Finish();

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, 64> pending_{};
    std::size_t pending_size_ = 0;
    uint64_t total_bytes_ = 0;
};

// The digest of a file's contents; nothing when it cannot be read.
std::optional<Sha256Digest> FileSha256(const std::filesystem::path& file);

}  // namespace brelvo::core
