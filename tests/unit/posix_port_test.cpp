// The POSIX terminal's keyboard: a Ctrl-C waiting unread counts as pressed,
// keys looked at for it are still handed out in order, and on a real
// terminal Ctrl-C is a key while Ctrl-\ keeps its signal. Each case runs in
// a child process of its own, since the terminal takes over standard input
// and the process's signals.
#include "platform/posix/posix_port.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/native_platform.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarbik {
namespace {

struct ChildEnd {
    std::string failure;  // what the child found wrong; empty when all held
    int signal = 0;       // the signal that ended the child, 0 when it exited
};

// Runs `body` in a child whose standard input is `input`. `ready` is called
// in the parent once the child has built its terminal (the child writes "R"
// first), before the child's report is read.
ChildEnd in_child(int input, const std::function<std::string(PosixPort&)>& body,
                  const std::function<void()>& ready = {}, const std::function<void()>& child_setup = {}) {
    int report[2];
    if (::pipe(report) != 0) return {"no pipe", 0};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(30);  // a child that hangs ends by SIGALRM instead
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::close(report[0]);
        if (child_setup) child_setup();
        if (input >= 0) ::dup2(input, STDIN_FILENO);
        PosixPort terminal;
        [[maybe_unused]] ssize_t n = ::write(report[1], "R", 1);
        const std::string failure = body(terminal);
        n = ::write(report[1], failure.data(), failure.size());
        ::_exit(0);
    }
    ::close(report[1]);
    ChildEnd end;
    char ch = 0;
    if (::read(report[0], &ch, 1) == 1 && ready) ready();
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) end.failure.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

// Everything read() gives until the end of input, in reads of at most
// `chunk` bytes, with break_pending() asked before each read as the console
// does; a Break or other event is written as "<event>".
std::string read_to_end(PosixPort& terminal, std::size_t chunk) {
    std::string all;
    std::uint8_t buffer[256];
    for (;;) {
        terminal.break_pending();
        const InputResult result = terminal.read({buffer, chunk}, 10000);
        if (result.status == InputStatus::Data) {
            all.append(reinterpret_cast<const char*>(buffer), result.count);
        } else if (result.status == InputStatus::EndOfInput) {
            return all;
        } else {
            return all + "<event>";
        }
    }
}

// A pipe that holds `bytes` and is closed behind them.
int pipe_holding(std::string_view bytes) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    [[maybe_unused]] const ssize_t n = ::write(fds[1], bytes.data(), bytes.size());
    ::close(fds[1]);
    return fds[0];
}

TEST(PosixPortInput, AWaitingCtrlCIsPendingAndNoKeyIsLost) {
    struct Case {
        const char* name;
        std::string typed;
        bool pending;  // break_pending() before anything is read
    };
    const std::string more_than_looked_at(1000, 'x');
    const Case cases[] = {
        {"no input", "", false},
        {"keys only", "abc\r", false},
        {"Ctrl-C alone", "\x03", true},
        {"Ctrl-C behind keys", "ab\x03" "c", true},
        {"escape sequence, then Ctrl-C", "\x1b[A\x03", true},
        // Past what is looked at ahead: found when it is read.
        {"Ctrl-C behind 1000 keys", more_than_looked_at + "\x03", false},
        {"2000 keys", more_than_looked_at + more_than_looked_at, false},
    };
    for (const Case& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{256}}) {
            const int input = pipe_holding(c.typed);
            const ChildEnd end = in_child(input, [&](PosixPort& terminal) -> std::string {
                if (terminal.break_pending() != c.pending) return "break_pending() first";
                if (terminal.break_pending() != c.pending) return "break_pending() asked again";
                const std::string read = read_to_end(terminal, chunk);
                if (read != c.typed) return "read " + std::to_string(read.size()) + " bytes, not as typed";
                return {};
            });
            ::close(input);
            EXPECT_EQ(end.failure, "") << c.name << ", reads of " << chunk;
            EXPECT_EQ(end.signal, 0) << c.name;
        }
    }
}

TEST(PosixPortInput, DiscardingDropsTheKeysLookedAtAndTheBreak) {
    const int input = pipe_holding("ab\x03" "c");
    const ChildEnd end = in_child(input, [](PosixPort& terminal) -> std::string {
        if (!terminal.break_pending()) return "no break pending";
        terminal.discard_input();
        if (terminal.break_pending()) return "break pending after discard_input";
        if (!read_to_end(terminal, 256).empty()) return "keys read after discard_input";
        return {};
    });
    ::close(input);
    EXPECT_EQ(end.failure, "");
}

TEST(PosixPortInput, SigintFromOutsideIsCtrlBreak) {
    const int input = pipe_holding("abc");
    const ChildEnd end = in_child(input, [](PosixPort& terminal) -> std::string {
        ::raise(SIGINT);
        if (!terminal.break_pending()) return "no break pending";
        std::uint8_t buffer[16];
        if (terminal.read(buffer, 0).status != InputStatus::Break) return "read() gave no Break";
        return {};
    });
    ::close(input);
    EXPECT_EQ(end.failure, "");
    EXPECT_EQ(end.signal, 0);
}

// On a terminal of its own (a pseudo-terminal that is the child's
// controlling terminal), a key typed while the terminal is taken over.
TEST(PosixPortInput, OnATerminalCtrlCIsAKeyAndCtrlBackslashQuits) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string slave = ::ptsname(master);

    struct Case {
        const char* name;
        std::string_view key;
        int signal;  // that ends the child, or 0
    };
    for (const Case& c : {Case{"Ctrl-C", "\x03", 0}, Case{"Ctrl-\\", "\x1c", SIGQUIT}}) {
        const ChildEnd end = in_child(
            -1,
            [](PosixPort& terminal) -> std::string {
                pollfd in{STDIN_FILENO, POLLIN, 0};
                if (::poll(&in, 1, 10000) != 1) return "no key came";
                if (!terminal.break_pending()) return "no break pending";
                // A signal would have given a Break and dropped the key.
                std::uint8_t buffer[16];
                const InputResult result = terminal.read(buffer, 0);
                if (result.status != InputStatus::Data || result.count != 1 || buffer[0] != 3) {
                    return "Ctrl-C did not come as the key 3";
                }
                return {};
            },
            [&] { ASSERT_EQ(::write(master, c.key.data(), c.key.size()), static_cast<ssize_t>(c.key.size())); },
            [&] {
                // A session of its own, whose controlling terminal the slave becomes.
                ::setsid();
                const int fd = ::open(slave.c_str(), O_RDWR);
                if (fd >= 0) ::dup2(fd, STDIN_FILENO);
            });
        EXPECT_EQ(end.signal, c.signal) << c.name;
        if (c.signal == 0) {
            EXPECT_EQ(end.failure, "") << c.name;
        }
    }
    ::close(master);
}


// Started with some of its standard descriptors closed, the program opens
// each of them onto /dev/null before anything else, so that the pipe it
// makes for its signals is never taken for its keyboard or its screen;
// an open one is left as it is.
TEST(PosixStart, ClosedStandardDescriptorsAreOpenedOntoDevNull) {
    struct stat null_device {};
    ASSERT_EQ(::stat("/dev/null", &null_device), 0);
    for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1}, {0, 2}, {0, 1, 2}, {}}) {
        std::string what = "closed:";
        for (const int fd : closed) what += " " + std::to_string(fd);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Reports through the exit status: the standard streams may be gone.
            ::alarm(30);
            struct stat before[3] {};
            for (int fd = 0; fd < 3; ++fd) {
                if (::fstat(fd, &before[fd]) != 0) ::_exit(10 + fd);
            }
            for (const int fd : closed) ::close(fd);
            native::open_standard_streams();
            for (int fd = 0; fd < 3; ++fd) {
                struct stat now {};
                if (::fstat(fd, &now) != 0) ::_exit(20 + fd);
                const bool was_closed = std::find(closed.begin(), closed.end(), fd) != closed.end();
                const struct stat& wanted = was_closed ? null_device : before[fd];
                if (now.st_dev != wanted.st_dev || now.st_ino != wanted.st_ino) ::_exit(30 + fd);
                const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
                if (was_closed && mode != (fd == 0 ? O_RDONLY : O_WRONLY)) ::_exit(40 + fd);
            }
            int fds[2];
            if (::pipe(fds) != 0 || fds[0] < 3 || fds[1] < 3) ::_exit(50);
            if (std::find(closed.begin(), closed.end(), 0) != closed.end()) {
                char byte = 0;
                if (::read(0, &byte, 1) != 0) ::_exit(51);  // at once the end of the input
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << what;
        EXPECT_EQ(WEXITSTATUS(status), 0) << what;
    }
}

}  // namespace
}  // namespace tarbik
