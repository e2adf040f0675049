/*
 * Each frame is compared with shown_, the record of what the window holds, and only the
 * differences are reported. paint() updates that record as it goes, so the caller has to carry out
 * each frame it gets, the erase before the changed cells; otherwise record and window disagree
 * until a paint with `repaint` set. Colours pass through attributes() and characters through
 * character() before the comparison, so two screen cells that look alike on the console count as
 * equal.
 */
#include "platform/windows/console_cells.h"

#include <algorithm>

#include <string_view>

#include "base/utf8.h"

namespace tarbik::windows {

char16_t CellPainter::character(char32_t ch) {
    // One UTF-16 unit per cell: the Basic Multilingual Plane, no surrogates.
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char16_t>(ch);
    // The controls 0x7F to 0x9F fall between the two ranges and become "?", as does U+1F600, which
    // needs two units.
    if (ch >= 0xA0 && ch < 0x10000 && is_unicode_scalar(ch)) return static_cast<char16_t>(ch);
    return u'?';
}

TerminalSize visible_size(const CellRect& window, int largest_columns, int largest_rows) {
    // Both ends are included: left 0 and right 79 make 80 columns.
    const int columns = window.right - window.left + 1;
    const int rows = window.bottom - window.top + 1;
    return {std::max(largest_columns > 0 ? std::min(columns, largest_columns) : columns, 1),
            std::max(largest_rows > 0 ? std::min(rows, largest_rows) : rows, 1)};
}

std::uint16_t CellPainter::attributes(std::uint8_t fg, std::uint8_t bg) const {
    const unsigned foreground = fg == color::kDefault ? (default_ & 0x0FU) : (fg & 0x0FU);
    // A given background keeps three bits, so 9 becomes 1, while the console's default keeps all
    // four. Foreground 14 on background 1 gives 0x1E.
    const unsigned background = bg == color::kDefault ? ((default_ >> 4) & 0x0FU) : (bg & 0x07U);
    return static_cast<std::uint16_t>(foreground | (background << 4));
}

CellFrame CellPainter::paint(const Screen& screen, const View& view, bool repaint) {
    CellFrame frame;
    // Clears are compared by count, so several since the last paint cause one erase.
    frame.erase = repaint || !painted_ || screen.clear_count() != clears_seen_;
    frame.erase_attributes = attributes(color::kDefault, screen.clear_background());
    painted_ = true;
    clears_seen_ = screen.clear_count();
    // The record now matches the blanked window, so cells that stay blank in these colours are not
    // written again.
    if (frame.erase) shown_.fill({u' ', frame.erase_attributes});

    const int rows = std::clamp(view.rows, 0, View::kMaxRows);
    const int columns = std::clamp(view.columns, 0, kColumns);
    CellRect& changed = frame.changed;
    // The rectangle starts inside out, so the first change sets all four sides. Changes at row 2,
    // column 5 and row 4, column 3 give rows 2 to 4, columns 3 to 5.
    changed = {kRows, kColumns, -1, -1};
    const auto put = [&](int row, int column, ConsoleCell cell) {
        ConsoleCell& shown = shown_[index(row, column)];
        if (shown == cell) return;
        shown = cell;
        changed.top = std::min(changed.top, row);
        changed.left = std::min(changed.left, column);
        changed.bottom = std::max(changed.bottom, row);
        changed.right = std::max(changed.right, column);
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const Cell cell = view.cell(screen, r, c);
            put(r, c, {character(cell.ch), attributes(cell.fg, cell.bg)});
        }
    }
    // The notice in the console's own colours, each of its lines blank after
    // it to the window's width and no further: a cell beyond the width would
    // make the console wrap the line and scroll.
    for (int k = 0; view.notice_row >= 0 && k < view.notice_lines && view.notice_row + k < kRows; ++k) {
        const std::string_view line = view.notice_line(k);
        for (int c = 0; c < columns; ++c) {
            const auto at = static_cast<std::size_t>(c);
            // The cast keeps a byte above 0x7F from being sign-extended into a huge character
            // value.
            const std::uint8_t ch = at < line.size() ? static_cast<std::uint8_t>(line[at]) : ' ';
            put(view.notice_row + k, c, {character(ch), default_});
        }
    }
    // With no change, the out-of-range starting corner is replaced by the ordinary empty
    // rectangle.
    if (changed.empty()) changed = {};

    frame.cursor_row = view.cursor_row;
    frame.cursor_column = view.cursor_column;
    frame.cursor_visible = view.cursor_shown;
    return frame;
}

}  // namespace tarbik::windows
