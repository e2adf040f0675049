#include "console/view.h"

#include <algorithm>

namespace tarbik {

namespace {

// The last row that holds text or a background other than the clear's;
// -1 when there is none.
int last_text_row(const Screen& screen) {
    for (int r = Screen::kRows - 1; r >= 0; --r) {
        for (int c = 0; c < Screen::kColumns; ++c) {
            const Cell& cell = screen.at(r, c);
            if (cell.ch != ' ' || cell.bg != screen.clear_background()) return r;
        }
    }
    return -1;
}

}  // namespace

View view_for(TerminalSize size, const Screen& screen, bool typing) {
    // A window of all 25 rows shows every row, so only a shorter one needs
    // the last text row looked for.
    int bottom = size.rows < Screen::kRows ? last_text_row(screen) : -1;
    if (typing) bottom = std::max(bottom, screen.cursor_row());

    View view;
    int rows = size.rows;
    if ((size.columns < Screen::kColumns || bottom + 1 > size.rows) && size.rows > 1 && size.notice_row) {
        // The notice goes below the screen, or takes the terminal's last row.
        view.notice = kSmallWindowNotice;
        if (rows > Screen::kRows) {
            view.notice_row = Screen::kRows;
        } else {
            view.notice_row = --rows;
        }
    }
    view.rows = std::clamp(rows, 1, Screen::kRows);
    view.columns = std::clamp(size.columns, 1, Screen::kColumns);
    view.top = std::clamp(bottom - view.rows + 1, 0, Screen::kRows - view.rows);
    // Where the text below a typed line does not fit as well, the line wins.
    if (typing) view.top = std::min(view.top, screen.cursor_row());
    view.left = std::clamp(screen.cursor_column() - view.columns + 1, 0, Screen::kColumns - view.columns);
    view.cursor_shown = screen.cursor_row() >= view.top && screen.cursor_row() < view.top + view.rows;
    view.cursor_row = std::clamp(screen.cursor_row() - view.top, 0, view.rows - 1);
    view.cursor_column = std::clamp(screen.cursor_column() - view.left, 0, view.columns - 1);
    return view;
}

}  // namespace tarbik
