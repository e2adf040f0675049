// The console's terminal on Windows: key events from the console's input
// buffer, the screen model written straight into the console's cells, and
// Ctrl-C, Ctrl-Break and the closing of the window.
#pragma once

#include "console/platform.h"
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

    TerminalTraits traits() const override;
    // What the player sees of the window: see windows::visible_size.
    TerminalSize size() const override;
    InputResult read_input(std::span<std::uint8_t> buffer, int timeout_ms) override;
    bool break_pending() const override;
    void discard_input() override;
    // The letters of the Latin, Greek and Cyrillic alphabets: a console
    // font shows them in one cell. Nothing else outside ASCII.
    int character_width(char32_t ch) const override;
    void write_frame(std::string_view bytes) override;
    void draw_cells(const Screen& screen, const View& view, bool repaint) override;
    void restore() override;

private:
    windows::ConsoleKeyMapper keys_;
    windows::CellPainter painter_;
    // How often the size of a window too small for the screen is looked at:
    // a console need not report that its window grew.
    static constexpr int kSmallWindowPollMs = 250;

    bool resized_ = false;
    mutable TerminalSize size_{};  // the size last given out
    bool cursor_shown_ = true;
    int origin_row_ = 0;  // the console's cell where the window starts
    int origin_column_ = 0;
};

}  // namespace tarbik
