// The console's seams to the platform: the terminal (screens out, keys in)
// here, the clock (base/clock.h) and the file system
// (base/file_system.h), which the command line uses without a terminal.
// Each platform implements them in src/platform/<name>/, the POSIX and web
// terminals with the ANSI terminal of src/terminal/; tests drive the console
// through their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/clock.h"
#include "base/file_system.h"
#include "console/keys.h"

namespace tarbik {

class Screen;
struct View;

struct TerminalSize {
    int columns = 80;
    int rows = 25;
    // Whether the small window's notice takes a row of the window. A window
    // whose owner tells that the window is small in its own way, or not at
    // all (the web page, which fits the window to its room), gives every
    // row to the screen.
    bool notice_row = true;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The width of a character on a terminal that shows nothing outside 7-bit
// ASCII, as Terminal::character_width counts it.
constexpr int ascii_only_width(char32_t ch) { return ch >= 0x20 && ch < 0x7F ? 1 : -1; }

// What the keyboard and the window give the console: a key or an event.
struct KeyEvent {
    enum class Kind : std::uint8_t {
        Key,         // `key` was typed
        Timeout,     // nothing came within the time given
        Break,       // Ctrl-Break: Ctrl-C typed, the platform's break, an interrupt sent from outside
        Resized,     // the window changed, or what it shows is no longer known: the screen is shown anew
        EndOfInput,  // the keyboard is gone: standard input at its end, the terminal closed
    };
    Kind kind = Kind::Timeout;
    TypedKey key{};  // for Key: the PC code, and the character typed for key::kNonAscii
};

// The window and the keyboard. The console shows its screen through it and
// reads keys from it; how a terminal does either is its own affair.
class Terminal {
public:
    virtual ~Terminal() = default;

    // --- The window ---------------------------------------------------------
    virtual TerminalSize size() const = 0;
    // Shows `view` of `screen` and puts the cursor where the view says,
    // all of it anew when `repaint` (the window changed, or what it shows is
    // not known). It is on the terminal when the call returns.
    virtual void show(const Screen& screen, const View& view, bool repaint) = 0;
    // Writes ASCII text and CR LF line ends at the terminal's own cursor, in
    // its own colours: what the program writes before its first screen.
    virtual void write_text(std::string_view text) = 0;
    // Gives the terminal back as it was at start (modes, cursor, colours),
    // with its cursor where whatever runs next goes on; the last screen
    // stays as it is. Safe to call more than once.
    virtual void restore() = 0;

    // --- The keyboard -------------------------------------------------------
    // The next key or event, waiting up to timeout_ms for it (forever when
    // negative); with 0, only one already at hand, without asking the
    // system. A Ctrl-C among keys typed ahead is a Break.
    virtual KeyEvent next_event(int timeout_ms) = 0;
    // Ctrl-Break pressed and not yet acted on.
    virtual bool break_pending() const = 0;
    // Drops every key typed but not read, and the pending Ctrl-Break.
    virtual void discard_input() = 0;
    // How many cells a character outside 7-bit ASCII takes on this terminal:
    // 1 for a printable character of one cell, 0 for a combining mark, 2 for
    // a wide character, -1 for one it cannot show or whose typing it cannot
    // tell (a locale that is not UTF-8). Line input takes only the first
    // kind. Unless the terminal knows better, nothing outside ASCII.
    virtual int character_width(char32_t ch) const { return ascii_only_width(ch); }
};

}  // namespace tarbik
