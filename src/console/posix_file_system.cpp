/*
 * Passes each file operation to a single system or library call and folds errno into the result:
 * zero or more on success, the negated errno on failure.
 */
#include "console/posix_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tarbik {

int PosixFileSystem::create_new(const char* path) {
    // O_EXCL refuses a name that already exists, giving -EEXIST, so creating never overwrites a
    // file.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : -errno;
}

long PosixFileSystem::write(int fd, const char* data, std::size_t size) {
    const ssize_t n = ::write(fd, data, size);
    // May be less than size.
    return n >= 0 ? static_cast<long>(n) : -errno;
}

int PosixFileSystem::sync(int fd) { return ::fsync(fd) == 0 ? 0 : -errno; }

int PosixFileSystem::close(int fd) {
    // On Linux the descriptor is gone even when close reports EINTR.
    return ::close(fd) == 0 || errno == EINTR ? 0 : -errno;
}

int PosixFileSystem::replace(const char* from, const char* to) {
    return std::rename(from, to) == 0 ? 0 : -errno;
}

int PosixFileSystem::remove(const char* path) { return ::unlink(path) == 0 ? 0 : -errno; }

}  // namespace tarbik
