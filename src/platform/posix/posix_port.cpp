#include "platform/posix/posix_port.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "console/keys.h"
#include "terminal/byte_port.h"

namespace tarbik {

namespace {

// Everything a signal handler touches is here, set up before any handler is
// installed. Restoring uses only async-signal-safe calls.
constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

termios g_saved{};
termios g_raw{};
volatile std::sig_atomic_t g_termios_changed = 0;
volatile std::sig_atomic_t g_modes_changed = 0;
volatile std::sig_atomic_t g_break = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_resumed = 0;
volatile std::sig_atomic_t g_output_gone = 0;
int g_wake[2] = {-1, -1};

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
        } else {
            g_output_gone = 1;
            return;
        }
    }
}

// Sets the terminal's settings even when the process is no longer in the
// foreground (a shell that took the terminal back after Ctrl-Z): with SIGTTOU
// blocked the change is made instead of stopping the process.
bool set_termios(const termios& settings) {
    sigset_t block;
    sigset_t previous;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &block, &previous);
    int result;
    do {
        result = ::tcsetattr(kIn, TCSADRAIN, &settings);
    } while (result != 0 && errno == EINTR);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return result == 0;
}

// Whether standard input is a terminal, and the program's process group:
// known before any handler is installed.
bool g_in_terminal = false;
pid_t g_group = 0;

// Only a process in the terminal's foreground takes the keyboard. A terminal
// that is not the program's controlling one (started by setsid) has no jobs.
bool in_foreground() {
    if (!g_in_terminal) return true;
    const pid_t foreground = ::tcgetpgrp(kIn);
    return foreground < 0 || foreground == g_group;
}

// write_output: false after a hang-up, when nothing more may be written.
void restore_terminal(bool write_output) {
    if (g_modes_changed) {
        if (write_output && !g_output_gone) write_all(kOut, kRestoreModes.data(), kRestoreModes.size());
        g_modes_changed = 0;
    }
    if (g_termios_changed) {
        set_termios(g_saved);
        g_termios_changed = 0;
    }
}

// The modes go out with the first write (or at once on a resume), so that
// starting costs no write of its own.
void enter_terminal(bool send_modes) {
    if (::isatty(kIn) && set_termios(g_raw)) g_termios_changed = 1;
    if (send_modes) {
        write_all(kOut, kStartModes.data(), kStartModes.size());
        g_modes_changed = 1;
    }
}

void wake() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait is interrupted and looks at the flags
    ::sigaction(sig, &action, nullptr);
}

void on_interrupt(int) {
    const int saved = errno;
    g_break = 1;
    wake();
    errno = saved;
}

void on_resize(int) {
    const int saved = errno;
    g_resized = 1;
    wake();
    errno = saved;
}

// Set while the program is stopped by Ctrl-Z with the terminal given back;
// the first of the continue handler and the stop handler to run once the
// program is continued in the foreground takes the terminal again.
volatile std::sig_atomic_t g_suspended = 0;

void take_terminal_back() {
    if (g_suspended && in_foreground()) {
        g_suspended = 0;
        enter_terminal(true);
    }
}

// Continued in the background (bg), or started there: the terminal is the
// shell's. Nothing is drawn, read or flushed then, which would draw over the
// shell's prompt or stop the program on SIGTTIN; fg continues it in the
// foreground, and the screen is drawn whole again.
bool in_background() { return g_suspended != 0 || !in_foreground(); }

// How often a program in the background looks whether it is in the
// foreground again.
constexpr int kBackgroundLookMs = 100;

// Back in the foreground after a time in the background: takes the terminal
// again (with the stop and continue handlers held back, which would take it
// too) and tells whether it did.
bool come_to_foreground() {
    if (!in_foreground()) return false;
    sigset_t block;
    sigset_t previous;
    sigemptyset(&block);
    sigaddset(&block, SIGCONT);
    sigaddset(&block, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &block, &previous);
    take_terminal_back();
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return true;
}

void drain_wake() {
    char drain[16];
    while (::read(g_wake[0], drain, sizeof drain) > 0) {
    }
}

long long monotonic_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void on_continue(int) {
    const int saved = errno;
    take_terminal_back();
    g_resumed = 1;
    wake();
    errno = saved;
}

// Ends the process by the signal, as its parent expects, after the terminal
// has been restored.
void die_by(int sig, bool write_output) {
    restore_terminal(write_output);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void on_terminate(int sig) { die_by(sig, true); }
void on_hangup(int sig) { die_by(sig, false); }

void on_stop(int sig) {
    const int saved = errno;
    const bool was_entered = g_modes_changed || g_termios_changed;
    restore_terminal(true);
    g_suspended = was_entered ? 1 : 0;
    ::signal(sig, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, sig);
    ::sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    ::raise(sig);  // stops here until continued
    install(sig, on_stop);
    take_terminal_back();
    g_resumed = 1;
    wake();
    errno = saved;
}

void on_exit_restore() { restore_terminal(true); }

[[noreturn]] void on_std_terminate() {
    restore_terminal(true);
    std::abort();
}

std::string_view term_name() {
    const char* term = std::getenv("TERM");
    return term != nullptr ? std::string_view(term) : std::string_view();
}

}  // namespace

int PosixPort::character_width(char32_t ch) const {
    if (!traits_.utf8) return ascii_only_width(ch);
    static_assert(sizeof(wchar_t) >= sizeof(char32_t), "wchar_t holds every Unicode character");
    return ::wcwidth(static_cast<wchar_t>(ch));
}

bool PosixPort::output_cannot_address_cursor() {
    return ::isatty(kOut) && term_name() == "dumb";
}

PosixPort::PosixPort() {
    std::setlocale(LC_CTYPE, "");
    traits_.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    g_in_terminal = ::isatty(kIn) != 0;
    g_group = ::getpgrp();
    const std::string_view term = term_name();
    // Terminals whose bright colours are bold ones (no SGR 90-97).
    traits_.bold_bright = term.starts_with("linux") || term.starts_with("vt") ||
                          term.starts_with("cons") || term == "ansi";

    if (::pipe(g_wake) == 0) {
        for (const int fd : g_wake) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }

    if (::isatty(kIn) && ::tcgetattr(kIn, &g_saved) == 0) {
        g_raw = g_saved;
        // Keys one by one without echo. Ctrl-C is a key (byte 3) rather than
        // the interrupt signal, which would reach every process of the
        // foreground group, a shell script that started Tarbik among them;
        // the quit and suspend keys keep their signals.
        g_raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
        g_raw.c_cc[VINTR] = _POSIX_VDISABLE;
        g_raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK));
        g_raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
        g_raw.c_cflag |= CS8;
        g_raw.c_cc[VMIN] = 1;
        g_raw.c_cc[VTIME] = 0;
    }

    std::atexit(on_exit_restore);
    std::set_terminate(on_std_terminate);
    install(SIGINT, on_interrupt);
    install(SIGWINCH, on_resize);
    install(SIGCONT, on_continue);
    install(SIGTSTP, on_stop);
    install(SIGTERM, on_terminate);
    install(SIGQUIT, on_terminate);
    install(SIGHUP, on_hangup);
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) install(sig, on_terminate);
    // A closed output or a file-size limit is reported by the call, not by a
    // signal that ends the program.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);

    enter_terminal(false);
}

PosixPort::~PosixPort() { restore_terminal(true); }

TerminalSize PosixPort::size() const {
    winsize ws{};
    if ((::ioctl(kOut, TIOCGWINSZ, &ws) == 0 || ::ioctl(kIn, TIOCGWINSZ, &ws) == 0) && ws.ws_col > 0 &&
        ws.ws_row > 0) {
        return {ws.ws_col, ws.ws_row};
    }
    return {};
}

InputResult PosixPort::read(std::span<std::uint8_t> buffer, int timeout_ms) {
    // When the wait in the background began (monotonic, ms), for its timeout.
    std::optional<long long> background_since;
    for (;;) {
        if (g_break) return {InputStatus::Break, 0};
        if (g_resized) {
            g_resized = 0;
            return {InputStatus::Resized, 0};
        }
        if (g_resumed) {
            g_resumed = 0;
            if (!in_background()) return {InputStatus::Resumed, 0};
        }
        if (in_background()) {
            if (come_to_foreground()) return {InputStatus::Resumed, 0};
            // A shell's fg brings a job that runs in the background to the
            // foreground without a signal: the terminal is looked at again
            // now and then, and a signal ends the wait at once.
            int wait = kBackgroundLookMs;
            if (timeout_ms >= 0) {
                if (!background_since) background_since = monotonic_ms();
                const long long left = timeout_ms - (monotonic_ms() - *background_since);
                if (left <= 0) return {InputStatus::Timeout, 0};
                wait = static_cast<int>(std::min<long long>(left, wait));
            }
            pollfd woken{g_wake[0], POLLIN, 0};
            if (::poll(&woken, g_wake[0] >= 0 ? 1 : 0, wait) > 0) drain_wake();
            continue;
        }
        if (ahead_pos_ < ahead_size_) {
            const std::size_t n = std::min(buffer.size(), ahead_size_ - ahead_pos_);
            const auto from = ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_pos_);
            std::copy_n(from, n, buffer.begin());
            ahead_pos_ += n;
            const auto rest = ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_pos_);
            const auto end = ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_size_);
            ahead_break_ = std::find(rest, end, key::kBreak) != end;
            return {InputStatus::Data, n};
        }
        if (ahead_ended_) return {InputStatus::EndOfInput, 0};
        pollfd fds[2] = {{kIn, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, g_wake[0] >= 0 ? 2 : 1, timeout_ms);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return {InputStatus::EndOfInput, 0};
        }
        if (ready == 0) return {InputStatus::Timeout, 0};
        if (fds[1].revents != 0) {
            drain_wake();
            continue;
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(kIn, buffer.data(), buffer.size());
            if (n > 0) return {InputStatus::Data, static_cast<std::size_t>(n)};
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return {InputStatus::EndOfInput, 0};
        }
    }
}

bool PosixPort::look_ahead() const {
    if (ahead_break_) return true;
    if (ahead_ended_ || (ahead_pos_ == 0 && ahead_size_ == ahead_.size()) || in_background()) return false;
    pollfd in{kIn, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0 || in.revents == 0) return false;
    if (ahead_pos_ > 0) {
        // What is still held moves to the front, to make room behind it.
        const auto from = ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_pos_);
        const auto end = ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_size_);
        std::copy(from, end, ahead_.begin());
        ahead_size_ -= ahead_pos_;
        ahead_pos_ = 0;
    }
    const ssize_t n = ::read(kIn, ahead_.data() + ahead_size_, ahead_.size() - ahead_size_);
    if (n > 0) {
        const auto from = ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_size_);
        ahead_size_ += static_cast<std::size_t>(n);
        const auto end = ahead_.begin() + static_cast<std::ptrdiff_t>(ahead_size_);
        ahead_break_ = std::find(from, end, key::kBreak) != end;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ahead_ended_ = true;  // read() reports it once the lookahead is handed out
    }
    return ahead_break_;
}

// A Ctrl-C typed and not yet read counts as pressed: it is looked for with a
// read that does not wait, so a screen write notices it too.
bool PosixPort::break_pending() const { return g_break != 0 || look_ahead(); }

void PosixPort::discard_input() {
    g_break = 0;
    ahead_pos_ = ahead_size_ = 0;
    ahead_break_ = false;
    if (g_in_terminal && !in_background()) ::tcflush(kIn, TCIFLUSH);
}

void PosixPort::write(std::string_view bytes) {
    if (g_output_gone) return;
    if (in_background()) {
        // Drawn whole once fg brings the program back; the modes go out then.
        g_suspended = 1;
        return;
    }
    write_all(kOut, bytes.data(), bytes.size());
}

void PosixPort::start_modes() { g_modes_changed = 1; }

void PosixPort::restore() { restore_terminal(true); }

}  // namespace tarbik
