// The console's seams to the platform: keys in, frames out, the clock and
// the file system. The POSIX implementations sit beside this header; tests
// drive the console through their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/generator.h"

namespace tarbik {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What the terminal can show, fixed when the console starts.
struct TerminalTraits {
    bool utf8 = true;          // the separator as U+2500; otherwise the line-drawing set
    bool bold_bright = false;  // bright foregrounds as bold (no SGR 90-97)
};

enum class InputStatus {
    Data,        // bytes were read
    Timeout,     // nothing came within the time given
    EndOfInput,  // the keyboard is gone: standard input at its end, the terminal closed
    Break,       // Ctrl-Break (the interrupt key) was pressed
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

    // Sends one frame in one piece.
    virtual void write_frame(std::string_view bytes) = 0;

    // Restores the terminal and ends the program with the status.
    [[noreturn]] virtual void end_program(int status) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay time_of_day() = 0;  // local time
    virtual void pause_ms(int milliseconds) = 0;
};

// The few file operations of the export. Each returns a negative errno value
// on failure; otherwise 0, a descriptor or a byte count.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Creates a new file; fails with EEXIST when the name is taken.
    virtual int create_new(const char* path) = 0;
    virtual long write(int fd, const char* data, std::size_t size) = 0;
    virtual int sync(int fd) = 0;
    virtual int close(int fd) = 0;
    // Puts `from` in place of `to`, replacing an existing `to`.
    virtual int replace(const char* from, const char* to) = 0;
    virtual int remove(const char* path) = 0;
};

}  // namespace tarbik
