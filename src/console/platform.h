// The console's seams to the platform: keys in, frames out, the clock and
// the file system. Each platform implements them in src/platform/<name>/;
// tests drive the console through their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/generator.h"

namespace tarbik {

class Screen;
struct View;

struct TerminalSize {
    int columns = 80;
    int rows = 25;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What the terminal can show, fixed when the console starts.
struct TerminalTraits {
    bool utf8 = true;          // the separator as U+2500; otherwise the line-drawing set
    bool bold_bright = false;  // bright foregrounds as bold (no SGR 90-97)
    // The terminal draws the screen model's cells itself (draw_cells), as a
    // console of PC text cells can; otherwise it takes rendered frames.
    bool draws_cells = false;
    // read_input gives PC key codes (a character, or 0 and a scan code)
    // rather than bytes for the key decoder.
    bool pc_key_codes = false;
};

enum class InputStatus {
    Data,        // bytes were read
    Timeout,     // nothing came within the time given
    EndOfInput,  // the keyboard is gone: standard input at its end, the terminal closed
    Break,       // Ctrl-Break: the platform's break event, or an interrupt sent from outside
    Resized,     // the window changed its size
    Resumed,     // the program was stopped and has been continued
};

struct InputResult {
    InputStatus status = InputStatus::Timeout;
    std::size_t count = 0;  // bytes read, for Data
};

class Terminal {
public:
    virtual ~Terminal() = default;

    virtual TerminalTraits traits() const = 0;
    virtual TerminalSize size() const = 0;

    // Waits up to timeout_ms (forever when negative) for input or an event.
    virtual InputResult read_input(std::span<std::uint8_t> buffer, int timeout_ms) = 0;
    // Ctrl-Break pressed and not yet acted on.
    virtual bool break_pending() const = 0;
    // Drops every key typed but not read, and the pending Ctrl-Break.
    virtual void discard_input() = 0;

    // How many cells a character outside 7-bit ASCII takes on this terminal:
    // 1 for a printable character of one cell, 0 for a combining mark, 2 for
    // a wide character, -1 for one it cannot show or whose typing it cannot
    // tell (a locale that is not UTF-8). Line input takes only the first
    // kind. Unless the platform knows better, nothing outside ASCII.
    virtual int character_width(char32_t ch) const;

    // The most bytes one write_frame carries: a frame goes out in one piece
    // up to this size, and a larger one in several, in order.
    static constexpr std::size_t kFrameCapacity = 64 * 1024;

    // Sends one frame, or one piece of a frame larger than kFrameCapacity.
    virtual void write_frame(std::string_view bytes) = 0;

    // For a terminal that draws cells: shows `view` of `screen`, all of it
    // anew when `repaint` (the window changed, or its content is unknown).
    virtual void draw_cells(const Screen& screen, const View& view, bool repaint);

    // Gives the terminal back as it was at start (modes, cursor, colours);
    // the screen stays as it is. Safe to call more than once.
    virtual void restore() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay time_of_day() = 0;  // local time
    virtual void pause_ms(int milliseconds) = 0;
};

// Why a file could not be saved, in terms every platform can give.
enum class SaveError : std::uint8_t {
    None,
    NotFound,       // a folder of the path does not exist
    NotADirectory,  // a part of the path is not a folder
    AccessDenied,
    ReadOnly,       // the disk or file system is read-only
    NoSpace,        // the disk or the user's quota is full
    TooLarge,       // the file would exceed a size limit
    IsADirectory,   // a folder stands under the name
    NotAFile,       // something else than a plain file stands under the name (a pipe, a device)
    BadName,        // the file system does not take such a name
    IoError,
    Other,          // see SaveResult::system_code
};

struct SaveResult {
    SaveError error = SaveError::None;
    int system_code = 0;         // the system's own error number, for Other
    bool old_text_lost = false;  // an existing file was emptied and could not be rewritten
    bool ok() const { return error == SaveError::None; }
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Saves `bytes` as the whole text of the file `name` (relative to the
    // current directory), creating it or replacing an existing file's text.
    virtual SaveResult save_file(std::string_view name, std::span<const char> bytes) = 0;
};

}  // namespace tarbik
