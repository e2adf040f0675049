/*
 * Keeps a grid of coloured cells and a cursor that stays inside it: text goes through put, which
 * wraps by new_line, which scrolls at the bottom row. Changes to cells or cursor raise version_;
 * the colour setters do not, as they affect only cells written later.
 */
#include "console/screen.h"

#include <algorithm>

#include "base/utf8.h"

namespace tarbik {

void Screen::set_foreground(std::uint8_t color) {
    fg_ = color == color::kDefault ? color : static_cast<std::uint8_t>(color & 0x0F);
}

void Screen::set_background(std::uint8_t color) {
    // Masks to three bits, so 12 becomes 4.
    bg_ = color == color::kDefault ? color : static_cast<std::uint8_t>(color & 0x07);
}

void Screen::clear() {
    cells_.fill(Cell{' ', fg_, bg_});
    row_ = 0;
    col_ = 0;
    clear_bg_ = bg_;
    ++clears_;
    ++version_;
}

void Screen::put(char32_t ch) {
    cells_[index(row_, col_)] = Cell{ch, fg_, bg_};
    ++version_;
    if (++col_ == kColumns) new_line();
}

void Screen::write(std::string_view text) {
    while (!text.empty()) {
        const Utf8Decoded decoded = utf8_decode(text);
        put(decoded.valid ? decoded.ch : U'?');
        text.remove_prefix(decoded.size);
    }
}

void Screen::new_line() {
    col_ = 0;
    if (row_ + 1 == kRows) {
        scroll_up();
    } else {
        ++row_;
    }
    ++version_;
}

void Screen::erase_back() {
    // From row 4, column 0 this steps to row 3, column 79, undoing put's wrap.
    if (col_ > 0) {
        --col_;
    } else if (row_ > 0) {
        --row_;
        col_ = kColumns - 1;
    } else {
        return;
    }
    cells_[index(row_, col_)] = Cell{' ', fg_, bg_};
    ++version_;
}

void Screen::scroll_up() {
    std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', fg_, bg_});
}

}  // namespace tarbik
