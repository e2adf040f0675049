// The POSIX terminal's byte port, under the ANSI terminal: raw keyboard
// input through termios on standard input, frames out on standard output,
// and the signals that concern a terminal program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "terminal/byte_port.h"

namespace tarbik {

class PosixPort final : public BytePort {
public:
    // Takes over standard input and output; restores them when destroyed,
    // at exit, and on every signal that ends or stops the program.
    PosixPort();
    ~PosixPort() override;
    PosixPort(const PosixPort&) = delete;
    PosixPort& operator=(const PosixPort&) = delete;

    // Whether standard output is a terminal that cannot address the cursor
    // (TERM=dumb); the program cannot draw its screens there.
    static bool output_cannot_address_cursor();

    TerminalTraits traits() const override { return traits_; }
    TerminalSize size() const override;
    InputResult read(std::span<std::uint8_t> buffer, int timeout_ms) override;
    bool break_pending() const override;
    void discard_input() override;
    // The locale's own widths (wcwidth); nothing outside ASCII unless the
    // locale is UTF-8, where the typed bytes are the character.
    int character_width(char32_t ch) const override;
    void write(std::string_view bytes) override;
    void start_modes() override;
    void restore() override;

private:
    // Reads what waits on standard input, without waiting, into the
    // lookahead; whether a Ctrl-C is among the bytes held there.
    bool look_ahead() const;

    TerminalTraits traits_{};
    // Keys read early by break_pending() to find a typed Ctrl-C (byte 3);
    // read() hands them out before it reads any more. Nothing is lost,
    // and nothing is read while the lookahead is full.
    mutable std::array<std::uint8_t, 256> ahead_{};
    mutable std::size_t ahead_pos_ = 0;
    mutable std::size_t ahead_size_ = 0;
    mutable bool ahead_break_ = false;  // a Ctrl-C in ahead_[ahead_pos_, ahead_size_)
    mutable bool ahead_ended_ = false;  // standard input came to its end
};

}  // namespace tarbik
