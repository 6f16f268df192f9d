/*
 * Opens the served folder once as an O_PATH directory descriptor and opens each requested file
 * relative to it with openat2, turning the kernel's error into a TFTP error code and message. Only
 * regular files come back, as a ServedFile that reads with pread and closes its descriptor when
 * destroyed. A ServedFolder owns its descriptor alone: a move passes it on and leaves -1 behind,
 * so only one destructor closes it.
 */
#include "served_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace brelvo::fileserver {

namespace {

OpenResult Refused(ErrorCode code, std::string message) {
    return OpenResult{nullptr, RequestProblem{code, std::move(message)}};
}

int OpenBeneath(int folder, const std::string& relative) {
    open_how how{};
    // Non-blocking, so that a FIFO in the folder cannot stall the whole server on its open.
    how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    int fd = -1;
    // Retried only when a signal interrupts the call; any other failure is left in errno for the
    // caller.
    do {
        fd = static_cast<int>(syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

ServedFile::~ServedFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<std::size_t> ServedFile::ReadAt(uint64_t offset, std::span<uint8_t> out) {
    ssize_t count = 0;
    do {
        // pread leaves the descriptor's file position alone, so each block is read at its own
        // offset without a seek; a short count, or 0 at the end of the file, is passed on as it
        // is.
        count = ::pread(fd_, out.data(), out.size(), static_cast<off_t>(offset));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        return std::nullopt;
    return static_cast<std::size_t>(count);
}

std::optional<ServedFolder> ServedFolder::Open(const std::filesystem::path& folder,
                                               std::string& why) {
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return ServedFolder(fd);
}

ServedFolder::ServedFolder(ServedFolder&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

ServedFolder& ServedFolder::operator=(ServedFolder&& other) noexcept {
    // Without this check, self-assignment would close the descriptor it then keeps.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

ServedFolder::~ServedFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

OpenResult ServedFolder::OpenForReading(std::string_view relative) const {
    const int fd = OpenBeneath(fd_, std::string(relative));
    if (fd < 0) {
        // errno is read right after the failed open, before any other call can change it.
        switch (errno) {
            case ENOENT:
            case ENOTDIR:
                return Refused(ErrorCode::kFileNotFound, "file not found");
            case EXDEV:
            case ELOOP:
                return Refused(ErrorCode::kAccessViolation, "the name leads out of the folder");
            case EACCES:
            case EPERM:
                return Refused(ErrorCode::kAccessViolation, "permission denied");
            default:
                return Refused(ErrorCode::kNotDefined, std::strerror(errno));
        }
    }
    struct stat status {};
    // Refuses directories, FIFOs and devices, closing the descriptor first so that it does not
    // leak.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Refused(ErrorCode::kAccessViolation, "not a regular file");
    }
    return OpenResult{std::make_unique<ServedFile>(fd, static_cast<uint64_t>(status.st_size)), {}};
}

}  // namespace brelvo::fileserver
