// The POSIX save with one of its system calls made to fail, and a child
// process without root's rights for the tests of file permissions.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>

#include "platform/posix/posix_file_system.h"

namespace tarbik::testing {

// Runs `body` in a child process, without root's rights (as nobody, in no
// other group) when `unprivileged`, so that file permissions apply; gives
// the child's exit status, or 100 and the signal that ended it.
template <typename Body>
int in_child(Body body, bool unprivileged = false) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

template <typename Body>
int in_child_without_privileges(Body body) {
    return in_child(body, true);
}

class FaultyPosixFileSystem final : public PosixFileSystem {
public:
    enum class Step { Open, Reserve, Truncate, Write, Sync, Close, Rename, Remove, Count };
    // The call of `fail_step` numbered `fail_call` (from 1) fails with
    // `fail_errno`; every other call is made.
    Step fail_step = Step::Count;
    int fail_call = 1;
    int fail_errno = EIO;
    // Runs before each call, with its step and number.
    std::function<void(Step, int)> before;

protected:
    int open_file(const char* path, int flags, mode_t mode) override {
        return fails(Step::Open) ? -1 : PosixFileSystem::open_file(path, flags, mode);
    }
    int reserve_file(int fd, off_t size) override {
        return fails(Step::Reserve) ? -1 : PosixFileSystem::reserve_file(fd, size);
    }
    int truncate_file(int fd, off_t size) override {
        return fails(Step::Truncate) ? -1 : PosixFileSystem::truncate_file(fd, size);
    }
    ssize_t write_file(int fd, const char* data, std::size_t size) override {
        return fails(Step::Write) ? -1 : PosixFileSystem::write_file(fd, data, size);
    }
    int sync_file(int fd) override { return fails(Step::Sync) ? -1 : PosixFileSystem::sync_file(fd); }
    // The descriptor is closed even when the close is made to fail.
    int close_file(int fd) override {
        const bool fail = fails(Step::Close);
        const int result = PosixFileSystem::close_file(fd);
        if (!fail) return result;
        errno = fail_errno;
        return -1;
    }
    int rename_file(const char* from, const char* to) override {
        return fails(Step::Rename) ? -1 : PosixFileSystem::rename_file(from, to);
    }
    int remove_file(const char* path) override {
        return fails(Step::Remove) ? -1 : PosixFileSystem::remove_file(path);
    }

private:
    std::array<int, static_cast<std::size_t>(Step::Count)> calls_{};

    bool fails(Step step) {
        const int call = ++calls_[static_cast<std::size_t>(step)];
        if (before) before(step, call);
        if (step != fail_step || call != fail_call) return false;
        errno = fail_errno;
        return true;
    }
};

}  // namespace tarbik::testing
