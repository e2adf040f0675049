// What the ANSI terminal runs over: a port that reads the bytes the keyboard
// sends, writes the bytes of frames and knows the window's size. The POSIX
// terminal gives one over its file descriptors, the web page over xterm.js,
// and tests over a script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/terminal.h"

namespace tarbik {

// The modes the ANSI terminal runs in, sent at the front of its first write:
// the terminal's autowrap off, since the screen model alone decides where
// text wraps.
inline constexpr std::string_view kStartModes = "\x1b[?7l";
// Sent on every way out once the start modes were: the ASCII character set,
// attributes reset, autowrap on and the cursor shown. The screen itself is
// left as it is.
inline constexpr std::string_view kRestoreModes = "\x1b(B\x1b[0m\x1b[?7h\x1b[?25h";

// What the terminal behind the port can show, fixed when it starts.
struct TerminalTraits {
    bool utf8 = true;          // UTF-8 both ways; the separator as U+2500, otherwise the line-drawing set
    bool bold_bright = false;  // bright foregrounds as bold (no SGR 90-97)
};

enum class InputStatus {
    Data,        // bytes were read
    Timeout,     // nothing came within the time given
    EndOfInput,  // the keyboard is gone: standard input at its end, the terminal closed
    Break,       // Ctrl-Break: an interrupt sent from outside, or the page's break
    Resized,     // the window changed its size
    Resumed,     // the program was stopped and has been continued
};

struct InputResult {
    InputStatus status = InputStatus::Timeout;
    std::size_t count = 0;  // bytes read, for Data
};

class BytePort {
public:
    virtual ~BytePort() = default;

    virtual TerminalTraits traits() const = 0;
    virtual TerminalSize size() const = 0;

    // Waits up to timeout_ms (forever when negative) for bytes or an event.
    virtual InputResult read(std::span<std::uint8_t> buffer, int timeout_ms) = 0;
    // A Ctrl-C (byte 3) typed and not yet read, or a break from outside.
    virtual bool break_pending() const = 0;
    // Drops every byte typed but not read, and the pending break.
    virtual void discard_input() = 0;
    // As Terminal::character_width.
    virtual int character_width(char32_t ch) const;

    // Writes the bytes as they are, in one write where the system allows.
    virtual void write(std::string_view bytes) = 0;
    // The next write begins with kStartModes: from then on every way out
    // gives the terminal back with kRestoreModes, and the program going on
    // after a stop sets the start modes again.
    virtual void start_modes() = 0;
    // Gives the terminal back as it was at start (kRestoreModes once the
    // start modes were sent, and the port's own settings). Safe to call
    // more than once.
    virtual void restore() = 0;
};

}  // namespace tarbik
