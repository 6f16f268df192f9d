/*
 * Computes SHA-256 incrementally: Add gathers input into 64-byte blocks and compresses each full
 * block into the eight-word state, and Finish pads the tail with the message length and writes the
 * state out big-endian. FileSha256 streams a file through one hasher in 64 KiB reads.
 */
#include "core/support/sha256.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace brelvo::core {

namespace {

constexpr std::array<uint32_t, 64> kRoundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Only called with counts from 2 to 25, so neither shift reaches the 32-bit width.
constexpr uint32_t RotateRight(uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

}  // namespace

void Sha256::Compress(const uint8_t* block) {
    std::array<uint32_t, 64> w{};
    for (std::size_t k = 0; k < 16; ++k) {
        // The first 16 schedule words are the block read as big-endian 32-bit words.
        w[k] = static_cast<uint32_t>(block[4 * k]) << 24 |
               static_cast<uint32_t>(block[4 * k + 1]) << 16 |
               static_cast<uint32_t>(block[4 * k + 2]) << 8 |
               static_cast<uint32_t>(block[4 * k + 3]);
    }
    // The other 48 are mixed from earlier words; unsigned addition wraps modulo 2^32 as the
    // algorithm needs.
    for (std::size_t k = 16; k < 64; ++k) {
        const uint32_t s0 =
            RotateRight(w[k - 15], 7) ^ RotateRight(w[k - 15], 18) ^ (w[k - 15] >> 3);
        const uint32_t s1 =
            RotateRight(w[k - 2], 17) ^ RotateRight(w[k - 2], 19) ^ (w[k - 2] >> 10);
        w[k] = w[k - 16] + s0 + w[k - 7] + s1;
    }
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    // The 64 rounds work on a copy; the results are added to the state afterwards, not assigned.
    for (std::size_t k = 0; k < 64; ++k) {
        const uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const uint32_t choice = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + choice + kRoundConstants[k] + w[k];
        const uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

void Sha256::Add(std::span<const uint8_t> bytes) {
    total_bytes_ += bytes.size();
    while (!bytes.empty()) {
        // The pending block is filled up to 64 bytes and compressed as soon as it is full, so
        // pending_size_ stays below 64 between calls.
        const std::size_t take = std::min(bytes.size(), pending_.size() - pending_size_);
        std::memcpy(pending_.data() + pending_size_, bytes.data(), take);
        pending_size_ += take;
        bytes = bytes.subspan(take);
        if (pending_size_ == pending_.size()) {
            Compress(pending_.data());
            pending_size_ = 0;
        }
    }
}

Sha256Digest Sha256::Finish() {
    // Taken before padding, because the padding below goes through Add and raises total_bytes_
    // too.
    const uint64_t bits = total_bytes_ * 8;
    const uint8_t one = 0x80;
    Add(std::span(&one, 1));
    const uint8_t zero = 0;
    // Zeros until 56 bytes are pending, leaving 8 for the length. After a 60-byte message the 0x80
    // makes 61, zeros fill to 64 and compress, then 56 more zeros follow; after 3 bytes, 52 zeros
    // suffice.
    while (pending_size_ != 56)
        Add(std::span(&zero, 1));
    std::array<uint8_t, 8> length{};
    for (std::size_t k = 0; k < 8; ++k)
        length[k] = static_cast<uint8_t>(bits >> (56 - 8 * k));
    // The length completes the last block, so Add compresses it and the state is final.
    Add(length);
    Sha256Digest digest{};
    for (std::size_t k = 0; k < 8; ++k) {
        digest[4 * k] = static_cast<uint8_t>(state_[k] >> 24);
        digest[4 * k + 1] = static_cast<uint8_t>(state_[k] >> 16);
        digest[4 * k + 2] = static_cast<uint8_t>(state_[k] >> 8);
        digest[4 * k + 3] = static_cast<uint8_t>(state_[k]);
    }
    return digest;
}

std::optional<Sha256Digest> FileSha256(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    Sha256 hasher;
    std::vector<char> chunk(1 << 16);
    // The last read is usually short: gcount gives the bytes it did get, and reaching end of file
    // ends the loop.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto count = static_cast<std::size_t>(in.gcount());
        hasher.Add(std::span(reinterpret_cast<const uint8_t*>(chunk.data()), count));
    }
    // End of file also sets failbit, which is normal; only bad() marks a failed read.
    if (in.bad())
        return std::nullopt;
    return hasher.Finish();
}

}  // namespace brelvo::core
