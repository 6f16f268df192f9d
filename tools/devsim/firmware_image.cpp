/*
 * Checks simulated firmware images. ReadImageHeader decodes the fixed-size header, and Crc32
 * computes a CRC-32 over bytes given in any number of calls. ImageCheck takes an image in pieces
 * as they arrive: it collects the header bytes first and runs every byte after them through its
 * own Crc32. Problem is meant for when all pieces are in. It names the first thing wrong, or
 * returns an empty string when the size, model and body checksum all agree with the header.
 */
#include "firmware_image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace brelvo::devsim {

namespace {

constexpr char kMagic[8] = {'B', 'R', 'V', 'S', 'I', 'M', 'F', 'W'};

// Header fields are little-endian whatever the host's byte order. The array reference makes the
// read exactly four bytes.
uint32_t LittleEndian32(const uint8_t (&bytes)[4]) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Eight tables, so that eight bytes are folded in per step ("slicing by eight"): a device
// checks a whole image as it arrives, at the speed the transfer brings it.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the one-byte table, built bit by bit. Table t gives the effect of a byte followed by
// t zero bytes, derived from table t-1 by one more byte step. That is what lets Add fold eight
// bytes in one step.
constexpr CrcTables MakeCrcTables() {
    CrcTables tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n) {
        for (std::size_t t = 1; t < 8; ++t)
            tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
    }
    return tables;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

}  // namespace

// Gives nullopt for fewer than kImageHeaderSize bytes or for a header not starting with kMagic.
// The version ends at its first zero byte or at the field's end, so it need not be terminated.
std::optional<ImageInfo> ReadImageHeader(std::span<const uint8_t> header) {
    if (header.size() < kImageHeaderSize)
        return std::nullopt;
    SimulatedImageHeader raw{};
    std::memcpy(&raw, header.data(), sizeof raw);
    if (std::memcmp(raw.magic, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    ImageInfo info;
    info.model = LittleEndian32(raw.model);
    info.body_size = LittleEndian32(raw.body_size);
    info.body_crc = LittleEndian32(raw.body_crc);
    info.version.assign(raw.version, strnlen(raw.version, sizeof raw.version));
    return info;
}

void Crc32::Add(std::span<const uint8_t> bytes) {
    const auto& t = kCrcTables;
    std::size_t k = 0;
    // The first four bytes are XORed into the running state and looked up in tables 7 to 4. The
    // last four bytes enter directly in tables 3 to 0. Each table accounts for how many bytes
    // follow that byte in the group.
    for (; k + 8 <= bytes.size(); k += 8) {
        const uint32_t low =
            state_ ^
            (static_cast<uint32_t>(bytes[k]) | static_cast<uint32_t>(bytes[k + 1]) << 8 |
             static_cast<uint32_t>(bytes[k + 2]) << 16 | static_cast<uint32_t>(bytes[k + 3]) << 24);
        state_ = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
                 t[4][low >> 24] ^ t[3][bytes[k + 4]] ^ t[2][bytes[k + 5]] ^ t[1][bytes[k + 6]] ^
                 t[0][bytes[k + 7]];
    }
    // The leftover bytes, fewer than eight, go through the one-byte table.
    for (; k < bytes.size(); ++k)
        state_ = t[0][(state_ ^ bytes[k]) & 0xFF] ^ (state_ >> 8);
}

void ImageCheck::Add(std::span<const uint8_t> bytes) {
    // Until the header is full, bytes are copied into header_ and kept out of body_, so the CRC
    // covers only what follows the header. The header is decoded as soon as its last byte arrives,
    // even in the middle of a piece.
    if (bytes_ < kImageHeaderSize) {
        const std::size_t take = std::min<std::size_t>(
            bytes.size(), kImageHeaderSize - static_cast<std::size_t>(bytes_));
        std::memcpy(header_ + bytes_, bytes.data(), take);
        bytes_ += take;
        bytes = bytes.subspan(take);
        if (bytes_ == kImageHeaderSize)
            info_ = ReadImageHeader(header_);
    }
    body_.Add(bytes);
    // bytes_ counts header and body bytes together, which is the figure Problem compares with the
    // announced size.
    bytes_ += bytes.size();
}

std::string ImageCheck::Problem(uint32_t model, uint64_t announced_size) const {
    if (bytes_ != announced_size)
        return "received " + std::to_string(bytes_) + " bytes, told " +
               std::to_string(announced_size);
    if (!info_)
        return "not a firmware image";
    // A model of 0 in the header is accepted for any device model.
    if (info_->model != 0 && info_->model != model)
        return "an image for model " + std::to_string(info_->model);
    // A header claiming 1000 body bytes needs exactly kImageHeaderSize + 1000 bytes in all, and
    // their CRC must equal body_crc.
    if (bytes_ != kImageHeaderSize + uint64_t{info_->body_size} || body_.value() != info_->body_crc)
        return "the image is damaged";
    return {};
}

}  // namespace brelvo::devsim
