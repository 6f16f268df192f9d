// Firmware images for the simulated devices, written out field by field from the layout the
// simulator documents (tools/devsim/firmware_image.h): magic, model, body size, CRC-32 of the
// body, version, padding, then the body.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace brelvo::test {

inline uint32_t Crc32Of(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320U : crc >> 1;
    }
    return ~crc;
}

inline void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// An image for `model` (0: any) that installs `version`; the body is `body_size` bytes.
inline void WriteSimulatedImage(const std::filesystem::path& file, uint32_t model,
                                const std::string& version, std::size_t body_size) {
    std::vector<uint8_t> body(body_size);
    for (std::size_t k = 0; k < body_size; ++k)
        body[k] = static_cast<uint8_t>((k * 131 + k / 509) & 0xFF);
    std::vector<uint8_t> image{'B', 'R', 'V', 'S', 'I', 'M', 'F', 'W'};
    PutLittleEndian(image, model);
    PutLittleEndian(image, static_cast<uint32_t>(body_size));
    PutLittleEndian(image, Crc32Of(body));
    std::string padded = version;
    padded.resize(32, '\0');
    image.insert(image.end(), padded.begin(), padded.end());
    image.resize(64, 0);
    image.insert(image.end(), body.begin(), body.end());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
}

}  // namespace brelvo::test
