#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

// How a name is saved.
//
// - Nothing under the name: a new file is created exclusively (O_EXCL) and
//   written, flushed to disk and closed; after a failure it is removed. A
//   symbolic link that leads nowhere is followed, as any open would follow
//   it, and the file it names is created the same way.
// - A plain file under the name (directly or through symbolic links): it is
//   opened for writing without being created, which checks that the player
//   may write it and pins the very file. Then
//   - when replacing it is invisible, its new text goes to a twin file
//     beside it, which is renamed over the name once complete, so that a
//     failure keeps the old text whole. Invisible means: the name itself is
//     no symbolic link, the file has no second hard link, belongs to the
//     player and carries no access list or attribute of its own, and the
//     twin, made in the same folder, took the file's mode and group. That
//     needs a folder the player may write.
//   - otherwise (a symbolic link, a hard link, another user's file, a folder
//     the player may not write, anything the twin cannot copy) the file is
//     rewritten in place. First the room for the new text is made sure of:
//     a text over the limit of a file's size is refused, and the disk space
//     is reserved (posix_fallocate; where the file system cannot reserve,
//     the part by which the file grows is written as zeros and synced).
//     Should that fail, the file is cut back to its old size, its old text
//     whole. Then the new text is written over the old from the start, and
//     what is left of the old text behind it, if anything, is cut off. A
//     failure from there on (an I/O error in the middle of the write, a cut
//     that fails) leaves the file empty where it can, and the result says
//     the old text is lost.
// - A folder, a pipe, a device under the name: refused; nothing is opened
//   that could block or act.
// If the name changes between these looks (another program creates or
// removes it), the save looks again. The signals that end the program are
// held back while a save runs, so that no twin is left beside the name.

namespace tarbik {

namespace {

constexpr std::string_view kTwinSuffix = ".tarbik~";
constexpr int kTwinAttempts = 10;
constexpr int kLookAttempts = 4;
constexpr int kMaxLinks = 40;
constexpr std::size_t kMaxPath = PATH_MAX;
using Path = std::array<char, kMaxPath>;

// Holds back the signals that end the program for as long as it lives.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
        held_ = ::sigprocmask(SIG_BLOCK, &ending, &previous_) == 0;
    }
    ~EndingSignalsHeld() {
        if (held_) ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
    bool held_ = false;
};

// Where the symbolic links starting at `path` lead: the first name that is
// no link (it need not exist). Gives an errno value, 0 on success.
int follow_links(const char* path, Path& out) {
    std::strcpy(out.data(), path);
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        Path link{};
        const ssize_t size = ::readlink(out.data(), link.data(), link.size());
        if (size < 0) return errno == EINVAL || errno == ENOENT ? 0 : errno;
        const auto length = static_cast<std::size_t>(size);
        if (length >= link.size()) return ENAMETOOLONG;
        // A relative link is relative to the folder of the link.
        std::size_t keep = 0;
        if (link[0] != '/') {
            const char* slash = std::strrchr(out.data(), '/');
            keep = slash != nullptr ? static_cast<std::size_t>(slash - out.data()) + 1 : 0;
        }
        if (keep + length >= out.size()) return ENAMETOOLONG;
        std::memcpy(out.data() + keep, link.data(), length);
        out[keep + length] = '\0';
    }
    return ELOOP;
}

// An access list or an attribute that a new file would not get.
bool has_own_attributes(int fd) {
#if defined(__linux__)
    std::array<char, 1024> names{};
    const ssize_t size = ::flistxattr(fd, names.data(), names.size());
    if (size < 0) return errno != ENOTSUP;
    // Security labels are given to a new file by the folder's rules.
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const std::string_view attribute(names.data() + at);
        if (!attribute.starts_with("security.")) return true;
        at += attribute.size() + 1;
    }
#else
    (void)fd;
#endif
    return false;
}

SaveResult not_a_file() { return {FileError::NotAFile}; }

// A file that could not be created for ENOENT: a folder of the path is not
// there, or the folder is there and its file system takes no new name in it
// (/proc).
SaveResult not_created(const char* path) {
    Path folder{};
    std::strcpy(folder.data(), path);
    char* const slash = std::strrchr(folder.data(), '/');
    if (slash == nullptr) {
        std::strcpy(folder.data(), ".");
    } else {
        slash[slash == folder.data() ? 1 : 0] = '\0';  // "/x": the root
    }
    struct stat found {};
    if (::stat(folder.data(), &found) == 0 && S_ISDIR(found.st_mode)) return {FileError::BadName, ENOENT};
    return {FileError::NotFound, ENOENT};
}

// What posix_fallocate gives on a file system that cannot reserve room.
bool cannot_reserve(int error) {
    return error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

}  // namespace

SaveResult save_error_of(int error) {
    switch (error) {
        case 0: return {};
        case ENOENT: return {FileError::NotFound, error};
        case ENOTDIR: return {FileError::NotADirectory, error};
        case EACCES:
        case EPERM: return {FileError::AccessDenied, error};
        case EROFS: return {FileError::ReadOnly, error};
        case ENOSPC:
        case EDQUOT: return {FileError::NoSpace, error};
        case EFBIG: return {FileError::TooLarge, error};
        case EISDIR: return {FileError::IsADirectory, error};
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ: return {FileError::BadName, error};
        case ELOOP: return {FileError::LinkLoop, error};
        case EIO: return {FileError::IoError, error};
        default: return {FileError::Other, error};
    }
}

namespace {

ReadResult read_error_of(int error) {
    const SaveResult reason = save_error_of(error);
    return {reason.error, reason.system_code};
}

// The name as a path the system takes (NUL-ended), or the errno value that
// says why it cannot be one: empty, with a NUL inside, too long. 0 on success.
int path_of(std::string_view name, Path& path) {
    if (name.empty()) return ENOENT;
    if (name.find('\0') != std::string_view::npos) return EINVAL;
    if (name.size() >= kMaxPath) return ENAMETOOLONG;
    std::memcpy(path.data(), name.data(), name.size());
    path[name.size()] = '\0';
    return 0;
}

// Reads into `into` until it is full or the file ends; gives the bytes read,
// or -1 with errno set.
ssize_t read_all(int fd, std::span<char> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::read(fd, into.data() + done, into.size() - done);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// The whole of an open file into `into`, or TooLarge when it has more; a
// folder is refused, and so is anything but a plain file unless `any_kind`.
ReadResult read_opened(int fd, std::span<char> into, bool any_kind) {
    struct stat found {};
    ReadResult result;
    if (::fstat(fd, &found) != 0) {
        result = read_error_of(errno);
    } else if (S_ISDIR(found.st_mode)) {
        result = read_error_of(EISDIR);
    } else if (!any_kind && !S_ISREG(found.st_mode)) {
        result = {FileError::NotAFile};
    } else if (const ssize_t got = read_all(fd, into); got < 0) {
        result = read_error_of(errno);
    } else {
        result.size = static_cast<std::size_t>(got);
        char more = 0;
        const ssize_t extra = result.size == into.size() ? read_all(fd, {&more, 1}) : 0;
        if (extra > 0) result = {FileError::TooLarge};
        if (extra < 0) result = read_error_of(errno);
    }
    return result;
}

}  // namespace

// The name is opened without waiting (a pipe with no writer, a device that
// waits for its line) and looked at before a byte is read: only a plain
// file is read. A socket cannot be opened at all (ENXIO).
ReadResult PosixFileSystem::read_file(std::string_view name, std::span<char> into) {
    Path path{};
    if (const int unusable = path_of(name, path); unusable != 0) return read_error_of(unusable);

    const int fd = ::open(path.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? ReadResult{FileError::NotAFile, ENXIO} : read_error_of(errno);
    const ReadResult result = read_opened(fd, into, false);
    ::close(fd);
    return result;
}

ReadResult PosixFileSystem::read_standard_input(std::span<char> into) { return read_opened(STDIN_FILENO, into, true); }

SaveResult PosixFileSystem::save_file(std::string_view name, std::span<const char> bytes) {
    Path path{};
    if (const int unusable = path_of(name, path); unusable != 0) return save_error_of(unusable);

    const EndingSignalsHeld held;
    int error = 0;
    for (int look = 0; look < kLookAttempts; ++look) {
        struct stat found {};
        if (::stat(path.data(), &found) == 0) {
            if (S_ISDIR(found.st_mode)) return save_error_of(EISDIR);
            if (!S_ISREG(found.st_mode)) return not_a_file();
            // Not blocking, should the name have become a pipe meanwhile.
            const int fd = open_file(path.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
            if (fd >= 0) return save_existing(path.data(), fd, bytes);
            error = errno;
            if (error != ENOENT) return save_error_of(error);
            continue;  // removed meanwhile
        }
        if (errno != ENOENT) return save_error_of(errno);

        Path target{};
        if (const int link_error = follow_links(path.data(), target); link_error != 0) {
            return save_error_of(link_error);
        }
        const int fd = open_file(target.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) return save_new(target.data(), fd, bytes);
        error = errno;
        if (error == ENOENT) return not_created(target.data());
        if (error != EEXIST) return save_error_of(error);
        // Created meanwhile: looked at again.
    }
    // Only another program that keeps creating and removing the name
    // while the save runs gets here.
    return save_error_of(error);
}

SaveResult PosixFileSystem::save_new(const char* path, int fd, std::span<const char> bytes) {
    int error = write_all(fd, bytes);
    if (error == 0 && sync_file(fd) != 0) error = errno;
    const int closed = close_checked(fd);
    if (error == 0) error = closed;
    if (error != 0) remove_file(path);
    return save_error_of(error);
}

SaveResult PosixFileSystem::save_existing(const char* path, int fd, std::span<const char> bytes) {
    struct stat original {};
    if (::fstat(fd, &original) != 0) {
        const int error = errno;
        close_file(fd);
        return save_error_of(error);
    }
    if (!S_ISREG(original.st_mode)) {
        close_file(fd);
        return not_a_file();
    }

    struct stat named {};
    const bool name_is_the_file = ::lstat(path, &named) == 0 && S_ISREG(named.st_mode) &&
                                  named.st_dev == original.st_dev && named.st_ino == original.st_ino;
    if (name_is_the_file && original.st_nlink == 1 && original.st_uid == ::geteuid() && !has_own_attributes(fd)) {
        Path twin{};
        const int twin_fd = open_twin(path, original, twin.data());
        if (twin_fd >= 0) return replace_by_rename(path, twin.data(), twin_fd, fd, original, bytes);
    }
    return rewrite_in_place(fd, original, bytes);
}

// A new file beside `path` with the mode and group of `original`, named
// into `twin`; -1 when there can be none.
int PosixFileSystem::open_twin(const char* path, const struct stat& original, char* twin) {
    const std::size_t length = std::strlen(path);
    if (length + kTwinSuffix.size() + 2 > kMaxPath) return -1;
    std::memcpy(twin, path, length);
    std::memcpy(twin + length, kTwinSuffix.data(), kTwinSuffix.size());
    char* const digit = twin + length + kTwinSuffix.size();
    digit[1] = '\0';

    int fd = -1;
    for (int attempt = 0; attempt < kTwinAttempts && fd < 0; ++attempt) {
        *digit = static_cast<char>('0' + attempt);
        fd = open_file(twin, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;

    const mode_t mode = original.st_mode & 07777;
    struct stat made {};
    bool same = ::fstat(fd, &made) == 0 && made.st_dev == original.st_dev;
    if (same && made.st_gid != original.st_gid) same = ::fchown(fd, static_cast<uid_t>(-1), original.st_gid) == 0;
    same = same && ::fchmod(fd, mode) == 0 && ::fstat(fd, &made) == 0;
    same = same && made.st_uid == original.st_uid && made.st_gid == original.st_gid && (made.st_mode & 07777) == mode;
    if (same) return fd;
    close_file(fd);
    remove_file(twin);
    return -1;
}

SaveResult PosixFileSystem::replace_by_rename(const char* path, const char* twin, int twin_fd, int old_fd,
                                              const struct stat& original, std::span<const char> bytes) {
    int error = write_all(twin_fd, bytes);
    if (error == 0 && sync_file(twin_fd) != 0) error = errno;
    const int closed = close_checked(twin_fd);
    if (error == 0) error = closed;
    if (error == 0 && rename_file(twin, path) != 0) error = errno;
    if (error != 0) {
        remove_file(twin);
        // A file mounted under the name cannot be renamed over.
        if (error == EBUSY || error == EXDEV) return rewrite_in_place(old_fd, original, bytes);
    }
    // Nothing was written through it.
    close_file(old_fd);
    return save_error_of(error);
}

SaveResult PosixFileSystem::rewrite_in_place(int fd, const struct stat& original, std::span<const char> bytes) {
    const auto size = static_cast<off_t>(bytes.size());
    if (const int error = reserve_room(fd, original, size); error != 0) {
        close_file(fd);
        return save_error_of(error);
    }
    int error = ::lseek(fd, 0, SEEK_SET) == 0 ? write_all(fd, bytes) : errno;
    // Only an old text longer than the new one leaves anything to cut off:
    // a file that already ends where the new text ends holds it whole.
    struct stat written {};
    if (error == 0 && (::fstat(fd, &written) != 0 || written.st_size != size) && truncate_file(fd, size) != 0) {
        error = errno;
    }
    if (error == 0 && sync_file(fd) != 0) error = errno;
    if (error != 0) {
        // Rather empty than half a sheet that could pass for a whole one.
        truncate_file(fd, 0);
        close_file(fd);
    } else {
        error = close_checked(fd);
    }
    SaveResult result = save_error_of(error);
    result.old_text_lost = error != 0 && original.st_size > 0;
    return result;
}

// Makes sure that `size` bytes can be written over the file from its start,
// without touching its text; gives an errno value, 0 on success.
int PosixFileSystem::reserve_room(int fd, const struct stat& original, off_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur) {
        return EFBIG;
    }
    if (size == 0) return 0;
    int error = reserve_file(fd, size) == 0 ? 0 : errno;
    if (cannot_reserve(error)) {
        // The blocks of the old text hold as much of the new.
        error = original.st_size >= size ? 0 : grow_with_zeros(fd, original.st_size, size);
    }
    // A reservation that failed half way may have made the file longer.
    if (error != 0) truncate_file(fd, original.st_size);
    return error;
}

int PosixFileSystem::grow_with_zeros(int fd, off_t from, off_t to) {
    static constexpr std::array<char, 4096> kZeros{};
    if (::lseek(fd, from, SEEK_SET) != from) return errno;
    for (off_t at = from; at < to;) {
        const auto chunk = static_cast<std::size_t>(std::min<off_t>(to - at, kZeros.size()));
        if (const int error = write_all(fd, {kZeros.data(), chunk}); error != 0) return error;
        at += static_cast<off_t>(chunk);
    }
    // Some file systems find that the disk is full only when flushing.
    return sync_file(fd) == 0 ? 0 : errno;
}

int PosixFileSystem::write_all(int fd, std::span<const char> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = write_file(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written == 0) {
            return EIO;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// The errno of a failed close, 0 when it closed.
int PosixFileSystem::close_checked(int fd) {
    // On Linux the descriptor is gone even when close reports EINTR.
    if (close_file(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

int PosixFileSystem::open_file(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int PosixFileSystem::reserve_file(int fd, off_t size) {
    // posix_fallocate gives its error rather than setting errno.
    const int error = ::posix_fallocate(fd, 0, size);
    errno = error;
    return error == 0 ? 0 : -1;
}

int PosixFileSystem::truncate_file(int fd, off_t size) { return ::ftruncate(fd, size); }

ssize_t PosixFileSystem::write_file(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

int PosixFileSystem::sync_file(int fd) { return ::fsync(fd); }

int PosixFileSystem::close_file(int fd) { return ::close(fd); }

int PosixFileSystem::rename_file(const char* from, const char* to) { return std::rename(from, to); }

int PosixFileSystem::remove_file(const char* path) { return ::unlink(path); }

}  // namespace tarbik
