// The firmware image a simulated device accepts: a 64-byte header and a body. The device takes
// the new version from the header once the whole file has arrived with the size it was told
// and the body matches its CRC; anything else fails the upgrade, as a real device refuses an
// image that is cut short or not meant for it.
//
//   offset  size  field
//        0     8  magic "BRVSIMFW"
//        8     4  model code, little-endian; 0 fits every model
//       12     4  body size in bytes, little-endian (the file is 64 bytes longer)
//       16     4  CRC-32 (IEEE 802.3, as zlib computes it) of the body, little-endian
//       20    32  version text, NUL-padded
//       52    12  zero
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brelvo::devsim {

struct SimulatedImageHeader {
    char magic[8];
    uint8_t model[4];
    uint8_t body_size[4];
    uint8_t body_crc[4];
    char version[32];
    uint8_t reserved[12];
};
static_assert(sizeof(SimulatedImageHeader) == 64);

constexpr std::size_t kImageHeaderSize = sizeof(SimulatedImageHeader);

struct ImageInfo {
    uint32_t model = 0;
    uint32_t body_size = 0;
    uint32_t body_crc = 0;
    std::string version;
};

// Nothing when the bytes do not start with the magic.
std::optional<ImageInfo> ReadImageHeader(std::span<const uint8_t> header);

// CRC-32 fed piece by piece, as the body arrives.
class Crc32 {
public:
    void Add(std::span<const uint8_t> bytes);
    uint32_t value() const { return ~state_; }

private:
    uint32_t state_ = 0xFFFFFFFF;
};

// Checks an image as it arrives over the transfer: the header from its first 64 bytes, the
// CRC over everything after them.
class ImageCheck {
public:
    void Add(std::span<const uint8_t> bytes);
    uint64_t bytes() const { return bytes_; }
    // Why the image is refused for a device of `model` that was told `announced_size`; empty
    // when it is whole and fits.
    std::string Problem(uint32_t model, uint64_t announced_size) const;
    const std::optional<ImageInfo>& info() const { return info_; }

private:
    uint8_t header_[kImageHeaderSize] = {};
    uint64_t bytes_ = 0;
    std::optional<ImageInfo> info_;
    Crc32 body_;
};

}  // namespace brelvo::devsim
