// The folder the server hands out, opened once; every file is opened beneath it by the kernel's
// own rules (openat2 with RESOLVE_BENEATH), so a symbolic link that leads out of the folder is
// refused as surely as a ".." in the name, also when the link is made after the server started.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "block_source.h"
#include "tftp_packet.h"

namespace brelvo::fileserver {

// A file of the folder, open for reading; closes itself.
class ServedFile final : public FileBytes {
public:
    ServedFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~ServedFile() override;
    ServedFile(const ServedFile&) = delete;
    ServedFile& operator=(const ServedFile&) = delete;

    uint64_t size() const { return size_; }
    std::optional<std::size_t> ReadAt(uint64_t offset, std::span<uint8_t> out) override;

private:
    int fd_;
    uint64_t size_;
};

struct OpenResult {
    std::unique_ptr<ServedFile> file;
    RequestProblem problem;  // when `file` is empty
};

class ServedFolder {
public:
    // Nothing, with `why` set, when the folder cannot be opened.
    static std::optional<ServedFolder> Open(const std::filesystem::path& folder, std::string& why);

    ServedFolder(ServedFolder&& other) noexcept;
    ServedFolder& operator=(ServedFolder&& other) noexcept;
    ServedFolder(const ServedFolder&) = delete;
    ServedFolder& operator=(const ServedFolder&) = delete;
    ~ServedFolder();

    // `relative` has passed CheckRequestedName. Only regular files are opened.
    OpenResult OpenForReading(std::string_view relative) const;

private:
    explicit ServedFolder(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace brelvo::fileserver
