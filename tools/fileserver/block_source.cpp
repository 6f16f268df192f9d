/*
 * Implements the two block sources the factories return, each taking ownership of its FileBytes.
 * OctetSource maps block n to file offset (n - 1) × block size and serves blocks from a 64 KiB
 * read-ahead piece. NetasciiSource converts line ends as it reads and remembers, per block, where
 * in the file that block begins, so a resend converts the same bytes again. Release lets it forget
 * the starts of acknowledged blocks.
 */
#include "block_source.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brelvo::fileserver {

namespace {

// Reads the file ahead in pieces of kReadAhead bytes, so that small blocks cost a copy and not
// a read each; a resend of a block still in the piece costs nothing either.
class OctetSource final : public BlockSource {
public:
    explicit OctetSource(std::unique_ptr<FileBytes> file) : file_(std::move(file)) {}

    std::optional<std::size_t> Read(uint64_t block, std::span<uint8_t> out) override {
        // Block 3 of 512 bytes starts at offset 1024.
        const uint64_t offset = (block - 1) * out.size();
        if (out.size() > kReadAhead)
            return ReadFromFile(offset, out);
        // A block outside the piece causes a refill from its own offset. The exception is a short
        // piece: it already reaches the end of the file, so any later offset is served from it.
        if (offset < piece_offset_ || offset + out.size() > piece_offset_ + piece_.size()) {
            if (piece_.size() < kReadAhead && !piece_.empty() && offset >= piece_offset_)
                // The piece already holds the end of the file.
                return Copy(offset, out);
            // With 1468-byte blocks, a piece holds 44 whole blocks (64592 bytes); the 45th crosses
            // its end and starts the next piece.
            piece_.resize(kReadAhead);
            const auto count = ReadFromFile(offset, piece_);
            // On a read failure the piece is emptied, so no bytes from the old piece are served.
            if (!count) {
                piece_.clear();
                return std::nullopt;
            }
            piece_.resize(*count);
            piece_offset_ = offset;
        }
        return Copy(offset, out);
    }

    // Octet blocks are read again by offset, so nothing is kept per block.
    void Release(uint64_t) override {}

private:
    static constexpr std::size_t kReadAhead = 64 * 1024;

    // An offset at or past the end gives 0 bytes. That is how a file whose size is a multiple of
    // the block size gets its empty last block.
    std::size_t Copy(uint64_t offset, std::span<uint8_t> out) const {
        const uint64_t end = piece_offset_ + piece_.size();
        const std::size_t count =
            offset >= end ? 0
                          : static_cast<std::size_t>(std::min<uint64_t>(out.size(), end - offset));
        std::copy_n(piece_.begin() + static_cast<std::ptrdiff_t>(offset - piece_offset_), count,
                    out.begin());
        return count;
    }

    // Loops because ReadAt may return fewer bytes than asked for; 0 means the end of the file.
    std::optional<std::size_t> ReadFromFile(uint64_t offset, std::span<uint8_t> out) {
        std::size_t filled = 0;
        while (filled < out.size()) {
            const auto count = file_->ReadAt(offset + filled, out.subspan(filled));
            if (!count)
                return std::nullopt;
            if (*count == 0)
                break;
            filled += *count;
        }
        return filled;
    }

    std::unique_ptr<FileBytes> file_;
    std::vector<uint8_t> piece_;
    uint64_t piece_offset_ = 0;
};

class NetasciiSource final : public BlockSource {
public:
    // Block 1 starts at offset 0 with no half line end pending.
    explicit NetasciiSource(std::unique_ptr<FileBytes> file) : file_(std::move(file)) {
        starts_[1] = Place{};
    }

    // Only a block whose start is known can be read: block 1, or the block after one read earlier
    // and not yet released.
    std::optional<std::size_t> Read(uint64_t block, std::span<uint8_t> out) override {
        const auto start = starts_.find(block);
        if (start == starts_.end())
            return std::nullopt;
        Place place = start->second;
        std::size_t filled = 0;
        std::array<uint8_t, 4096> chunk{};
        std::size_t chunk_size = 0;
        std::size_t chunk_used = 0;
        while (filled < out.size()) {
            if (place.pending != 0) {
                // The second byte of a line end that did not fit into the block before.
                out[filled++] = place.pending == kPendingLineFeed ? '\n' : '\0';
                place.pending = 0;
                continue;
            }
            if (chunk_used == chunk_size) {
                // Each file byte yields at least one output byte, so reading no more than the room
                // left keeps reads near the block. Bytes read but not used are read again for the
                // next block, because place.offset counts only the bytes consumed.
                const std::size_t wanted = std::min(chunk.size(), out.size() - filled);
                const auto count = file_->ReadAt(place.offset, std::span(chunk).first(wanted));
                if (!count)
                    return std::nullopt;
                if (*count == 0)
                    break;
                chunk_size = *count;
                chunk_used = 0;
            }
            const uint8_t byte = chunk[chunk_used++];
            ++place.offset;
            if (byte == '\n') {
                out[filled++] = '\r';
                place.pending = kPendingLineFeed;
            } else if (byte == '\r') {
                out[filled++] = '\r';
                place.pending = kPendingNul;
            } else {
                out[filled++] = byte;
            }
        }
        // Example with 4-byte blocks and the file "abc\nd": block 1 is "abc\r". Block 2 starts at
        // offset 4 with the LF pending, and is "\nd".
        starts_[block + 1] = place;
        return filled;
    }

    // Keeps the start of first_needed and every later entry.
    void Release(uint64_t first_needed) override {
        starts_.erase(starts_.begin(), starts_.lower_bound(first_needed));
    }

private:
    static constexpr uint8_t kPendingLineFeed = 1;
    static constexpr uint8_t kPendingNul = 2;

    // Where in the file a block begins, and the half of a line end it begins with.
    struct Place {
        uint64_t offset = 0;
        uint8_t pending = 0;
    };

    std::unique_ptr<FileBytes> file_;
    std::map<uint64_t, Place> starts_;
};

}  // namespace

std::unique_ptr<BlockSource> MakeOctetSource(std::unique_ptr<FileBytes> file) {
    return std::make_unique<OctetSource>(std::move(file));
}

std::unique_ptr<BlockSource> MakeNetasciiSource(std::unique_ptr<FileBytes> file) {
    return std::make_unique<NetasciiSource>(std::move(file));
}

}  // namespace brelvo::fileserver
