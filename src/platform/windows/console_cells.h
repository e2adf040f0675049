// The screen model drawn as Windows console cells. A console cell is a PC
// text cell: a character and an attribute word whose low byte is the PC
// colour byte (foreground in the low four bits, background above). The
// painter keeps what the console shows and works out, for each frame, the
// one rectangle of cells that changed and where the cursor goes.
//
// It is plain code without the Windows headers, so that it builds and is
// tested anywhere; the terminal hands its cells to WriteConsoleOutputW.
#pragma once

#include <array>
#include <cstdint>

#include "console/view.h"
#include "console/screen.h"

namespace tarbik::windows {

struct ConsoleCell {
    char16_t ch = u' ';
    std::uint16_t attributes = 0x07;
    friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// Rows and columns of the window, both ends included (as in SMALL_RECT).
struct CellRect {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
    bool empty() const { return bottom < top || right < left; }
};

// The part of the console's window that the player sees: the window as the
// console reports it (read back after asking for 80 x 25), no larger than
// the largest window the console says it can show (0: not known). Wine in a
// terminal takes the request for a window of 80 x 25 while the terminal
// around it stays smaller, and only the largest size tells; a console of
// its own is never larger than that anyway.
TerminalSize visible_size(const CellRect& window, int largest_columns, int largest_rows);

struct CellFrame {
    bool erase = false;  // the whole window is blanked first, in erase_attributes
    std::uint16_t erase_attributes = 0x07;
    CellRect changed;  // the cells of cells() to write
    bool cursor_visible = false;
    int cursor_row = 0;  // in the window
    int cursor_column = 0;
};

class CellPainter {
public:
    // The lines of the largest view and the notice's lines below them.
    static constexpr int kRows = View::kMaxRows + View::kMaxNoticeLines;
    static constexpr int kColumns = Screen::kColumns;
    using Cells = std::array<ConsoleCell, static_cast<std::size_t>(kRows) * kColumns>;

    // The console's own colours, those of color::kDefault.
    void set_default_attributes(std::uint16_t attributes) { default_ = attributes; }
    std::uint16_t attributes(std::uint8_t fg, std::uint8_t bg) const;

    // What makes the window show `view` of `screen`. `repaint`: what the
    // window shows is unknown, so it is blanked and everything drawn anew.
    CellFrame paint(const Screen& screen, const View& view, bool repaint);

    // Every cell of the window's first kRows x kColumns as painted, row by row.
    const Cells& cells() const { return shown_; }
    const ConsoleCell& at(int row, int column) const { return shown_[index(row, column)]; }

    static char16_t character(char32_t ch);

private:
    static constexpr std::size_t index(int row, int column) {
        return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
    }

    std::uint16_t default_ = 0x07;
    bool painted_ = false;
    std::uint32_t clears_seen_ = 0;
    Cells shown_{};
};

}  // namespace tarbik::windows
