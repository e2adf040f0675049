// The console's terminal on POSIX: raw keyboard input through termios, frames
// out on standard output, and the signals that concern a terminal program.
#pragma once

#include "console/platform.h"

namespace tarbik {

class PosixTerminal final : public Terminal {
public:
    // Takes over standard input and output; restores them when destroyed,
    // at exit, and on every signal that ends or stops the program.
    PosixTerminal();
    ~PosixTerminal() override;
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    // Whether standard output is a terminal that cannot address the cursor
    // (TERM=dumb); the program cannot draw its screens there.
    static bool output_cannot_address_cursor();

    TerminalTraits traits() const override { return traits_; }
    TerminalSize size() const override;
    InputResult read_input(std::span<std::uint8_t> buffer, int timeout_ms) override;
    bool break_pending() const override;
    void discard_input() override;
    void write_frame(std::string_view bytes) override;
    void restore() override;

private:
    TerminalTraits traits_{};
};

}  // namespace tarbik
