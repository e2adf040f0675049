// The 80 x 25 text screen of a PC: cells of a character and a colour pair,
// a cursor, and the wrap and scroll rules of the PC console.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/colors.h"

namespace tarbik {


// The line the sheet draws across the screen (code page 437's 0xC4). A cell
// holds a Unicode character, so it stays apart from a typed letter.
inline constexpr char32_t kHorizontalLine = U'\u2500';

struct Cell {
    char32_t ch = ' ';
    std::uint8_t fg = color::kDefault;
    std::uint8_t bg = color::kDefault;

    friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    // Foreground 0..15 (higher values keep their low four bits), background
    // 0..7 (low three bits); color::kDefault selects the terminal's own.
    void set_foreground(std::uint8_t color);
    void set_background(std::uint8_t color);
    std::uint8_t foreground() const { return fg_; }
    std::uint8_t background() const { return bg_; }

    // Every cell blank in the colours in force; cursor to the top left.
    void clear();

    // Writes one character at the cursor. Written into the last column, the
    // cursor moves at once to the start of the next row; below the bottom
    // row the screen scrolls up.
    void put(char32_t ch);
    // Writes a UTF-8 text; a byte that begins no well formed character is
    // written as "?".
    void write(std::string_view text);
    // Cursor to the start of the next row, scrolling at the bottom.
    void new_line();
    // Cursor one cell back (to the end of the row above from the first
    // column; not past the top left), and that cell blanked in the colours in
    // force. Undoes the echo of one typed character.
    void erase_back();

    int cursor_row() const { return row_; }  // 0..24
    int cursor_column() const { return col_; }  // 0..79
    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

    // Counts every change, so that a renderer can tell whether anything is new.
    std::uint32_t version() const { return version_; }
    // Counts the clears, and the colours of the latest one.
    std::uint32_t clear_count() const { return clears_; }
    std::uint8_t clear_background() const { return clear_bg_; }

private:
    static constexpr std::size_t index(int row, int column) {
        return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
    }
    void scroll_up();

    std::array<Cell, kColumns * kRows> cells_{};
    int row_ = 0;
    int col_ = 0;
    std::uint8_t fg_ = color::kDefault;
    std::uint8_t bg_ = color::kDefault;
    std::uint8_t clear_bg_ = color::kDefault;
    std::uint32_t version_ = 0;
    std::uint32_t clears_ = 0;
};

}  // namespace tarbik
