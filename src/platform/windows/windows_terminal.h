// The console's terminal on Windows: key events from the console's input
// buffer, the screen model written straight into the console's cells, and
// Ctrl-C, Ctrl-Break and the closing of the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/terminal.h"
#include "platform/windows/console_cells.h"
#include "platform/windows/console_keys.h"

namespace tarbik {

class WindowsTerminal final : public Terminal {
public:
    // Takes over the console; gives it back when restored, when destroyed,
    // at exit, when the window is closed and on a crash.
    WindowsTerminal();
    ~WindowsTerminal() override;
    WindowsTerminal(const WindowsTerminal&) = delete;
    WindowsTerminal& operator=(const WindowsTerminal&) = delete;

    // Whether standard input and output are a console; the program's
    // screens and keys need one.
    static bool has_console();

    // What the player sees of the window: see windows::visible_size.
    TerminalSize size() const override;
    // The cells that changed, in one WriteConsoleOutputW.
    void show(const Screen& screen, const View& view, bool repaint) override;
    void write_text(std::string_view text) override;
    void restore() override;

    // Key events in PC codes; the console's Ctrl-C and Ctrl-Break events
    // are a Break, a change of the buffer's size a Resized.
    KeyEvent next_event(int timeout_ms) override;
    bool break_pending() const override;
    void discard_input() override;
    // The letters of the Latin, Greek and Cyrillic alphabets: a console
    // font shows them in one cell. Nothing else outside ASCII.
    int character_width(char32_t ch) const override;

private:
    // Waits for the console's input events and reads those waiting: the
    // first of their keys, the rest kept in typed_; a Ctrl-C among them is
    // a Break.
    KeyEvent read_events(int timeout_ms);

    windows::ConsoleKeyMapper mapper_;
    windows::CellPainter painter_;
    // How often the size of a window too small for the screen is looked at:
    // a console need not report that its window grew.
    static constexpr int kSmallWindowPollMs = 250;

    // Keys of the events read and not yet given out, one PC code each.
    std::array<TypedKey, 256> typed_{};
    std::size_t typed_pos_ = 0;
    std::size_t typed_size_ = 0;
    bool resized_ = false;
    mutable TerminalSize size_{};  // the size last given out
    bool cursor_shown_ = true;
    int origin_row_ = 0;  // the console's cell where the window starts
    int origin_column_ = 0;
};

}  // namespace tarbik
