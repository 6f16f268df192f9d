// The bytes a read transfer sends, block by block. A block is read again when it has to be
// sent again, so nothing of the file is kept in memory: an octet transfer reads it at its
// offset, a netascii transfer (RFC 764 line ends: LF as CR LF, CR as CR NUL) converts again
// from the place in the file where that block began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace brelvo::fileserver {

// Random access to the file being served.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    // Up to out.size() bytes from `offset`; fewer only at the end of the file; nothing when the
    // file cannot be read.
    virtual std::optional<std::size_t> ReadAt(uint64_t offset, std::span<uint8_t> out) = 0;
};

class BlockSource {
public:
    virtual ~BlockSource() = default;
    // Block `block` (the first is 1) into `out`, whose size is the block size; the byte count,
    // less than the block size only for the last block of the transfer. Blocks are asked for
    // from the oldest unacknowledged one on, never beyond the one after the last block read.
    virtual std::optional<std::size_t> Read(uint64_t block, std::span<uint8_t> out) = 0;
    // Blocks before `first_needed` are acknowledged and never asked for again.
    virtual void Release(uint64_t first_needed) = 0;
};

std::unique_ptr<BlockSource> MakeOctetSource(std::unique_ptr<FileBytes> file);
std::unique_ptr<BlockSource> MakeNetasciiSource(std::unique_ptr<FileBytes> file);

}  // namespace brelvo::fileserver
