#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarbik {

namespace {

// The bytes go to a new file beside the target, which replaces the target
// only once it is complete: a failure leaves no partial file under the name.
constexpr std::string_view kTempSuffix = ".tarbik~";
constexpr int kTempAttempts = 10;
constexpr std::size_t kMaxPath = 256;

}  // namespace

SaveResult save_error_of(int error) {
    switch (error) {
        case 0: return {};
        case ENOENT: return {SaveError::NotFound, error};
        case ENOTDIR: return {SaveError::NotADirectory, error};
        case EACCES:
        case EPERM: return {SaveError::AccessDenied, error};
        case EROFS: return {SaveError::ReadOnly, error};
        case ENOSPC:
        case EDQUOT: return {SaveError::NoSpace, error};
        case EFBIG: return {SaveError::TooLarge, error};
        case EISDIR: return {SaveError::IsADirectory, error};
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ: return {SaveError::BadName, error};
        case EIO: return {SaveError::IoError, error};
        default: return {SaveError::Other, error};
    }
}

SaveResult PosixFileSystem::save_file(std::string_view name, std::span<const char> bytes) {
    if (name.empty()) return save_error_of(ENOENT);
    if (name.size() + kTempSuffix.size() + 2 > kMaxPath || name.find('\0') != std::string_view::npos) {
        return save_error_of(name.size() >= kMaxPath ? ENAMETOOLONG : EINVAL);
    }
    std::array<char, kMaxPath> target{};
    std::memcpy(target.data(), name.data(), name.size());

    std::array<char, kMaxPath> temp{};
    int fd = -1;
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
        char* out = temp.data();
        std::memcpy(out, name.data(), name.size());
        out += name.size();
        std::memcpy(out, kTempSuffix.data(), kTempSuffix.size());
        out += kTempSuffix.size();
        *out++ = static_cast<char>('0' + attempt);
        *out = '\0';
        fd = open_file(temp.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return save_error_of(errno);
    }
    if (fd < 0) return save_error_of(EEXIST);

    int error = 0;
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t written = write_file(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written == 0) {
            error = EIO;
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (error == 0 && sync_file(fd) != 0) error = errno;
    // On Linux the descriptor is gone even when close reports EINTR.
    if (close_file(fd) != 0 && errno != EINTR && error == 0) error = errno;
    if (error == 0 && rename_file(temp.data(), target.data()) != 0) error = errno;
    if (error != 0) remove_file(temp.data());
    return save_error_of(error);
}

int PosixFileSystem::open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

ssize_t PosixFileSystem::write_file(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

int PosixFileSystem::sync_file(int fd) { return ::fsync(fd); }

int PosixFileSystem::close_file(int fd) { return ::close(fd); }

int PosixFileSystem::rename_file(const char* from, const char* to) { return std::rename(from, to); }

int PosixFileSystem::remove_file(const char* path) { return ::unlink(path); }

}  // namespace tarbik
