// What a terminal window of any size shows of the 80 x 25 screen, and where
// its cursor goes: a pure function of the window, the screen and whether a
// line is being typed.
//
// The view is a list of the window's lines, each a piece of one row of the
// screen. A window of 80 columns or more gives each row one line of its
// whole width. In a narrower window a row whose text runs past the width is
// wrapped at blanks onto further lines (a word longer than the width is cut
// where the width ends), and a separator row of the horizontal line is cut
// to the width; the cursor counts as text, so that it and the echo of a
// typed line stay on the line they belong to. Where the lines do not all
// fit, the view shows the part with the text and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/terminal.h"
#include "console/screen.h"

namespace tarbik {

// One line of the window: `length` cells of a screen row from `start`. The
// cells to its right are blanks in the colours of the screen's cell after
// the piece (its last cell, for a piece that reaches the row's end), so that
// a coloured bar stays whole.
struct ViewLine {
    std::uint8_t row = 0;
    std::uint8_t start = 0;
    std::uint8_t length = Screen::kColumns;
    friend bool operator==(const ViewLine&, const ViewLine&) = default;
};

// A line of the notice: `length` characters of it from `start`.
struct NoticeLine {
    std::uint8_t start = 0;
    std::uint8_t length = 0;
};

// The most lines a view shows.
inline constexpr int kMaxViewRows = 64;

namespace detail {
// Each row of the screen as one line of its whole width.
constexpr std::array<ViewLine, kMaxViewRows> whole_screen_lines() {
    std::array<ViewLine, kMaxViewRows> all{};
    for (int r = 0; r < Screen::kRows; ++r) all[static_cast<std::size_t>(r)].row = static_cast<std::uint8_t>(r);
    return all;
}
}  // namespace detail

struct View {
    // The most lines a view shows, and the most the notice takes.
    static constexpr int kMaxRows = kMaxViewRows;
    static constexpr int kMaxNoticeLines = 4;

    // The first line shown, counted in all the lines the screen's rows give
    // at this width (the first row shown, where each row is one line).
    int top = 0;
    int rows = Screen::kRows;      // lines shown, from the terminal's first row
    int columns = Screen::kColumns;  // cells of each line shown
    std::array<ViewLine, kMaxRows> lines = detail::whole_screen_lines();

    // The window cannot show the screen as it is: `notice` says so. Where
    // the window has room for it, it takes `notice_lines` lines from
    // `notice_row`, directly below the shown lines, in the terminal's own
    // colours; otherwise notice_row is -1 (no room, or a terminal that shows
    // it elsewhere asked for it apart).
    std::string_view notice;
    int notice_row = -1;
    int notice_lines = 0;
    std::array<NoticeLine, kMaxNoticeLines> notice_pieces{};

    // The terminal's cursor, in the terminal's rows and columns; hidden
    // while the screen's cursor is on a line the view does not show, so that
    // it never stands on text it does not belong to.
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_shown = true;

    // The cell that the terminal shows in row `row` (below `rows`) and
    // column `column` (below `columns`).
    Cell cell(const Screen& screen, int row, int column) const {
        const ViewLine& line = lines[static_cast<std::size_t>(row)];
        if (column < line.length) return screen.at(line.row, line.start + column);
        const int after = line.start + line.length;
        Cell blank = screen.at(line.row, after < Screen::kColumns ? after : Screen::kColumns - 1);
        blank.ch = ' ';
        return blank;
    }

    // Line k of the notice (below notice_lines).
    std::string_view notice_line(int k) const {
        const NoticeLine& piece = notice_pieces[static_cast<std::size_t>(k)];
        return notice.substr(piece.start, piece.length);
    }

    // Views of the same part of the screen in the same place: a change of
    // layout repaints. The pieces of the lines may differ, cell by cell.
    bool same_layout(const View& other) const {
        return top == other.top && rows == other.rows && columns == other.columns &&
               notice_row == other.notice_row && notice_lines == other.notice_lines;
    }
};

// Shown when the window cannot show the screen as it is.
inline constexpr std::string_view kSmallWindowNotice = "Okno je male: Tarbik potrebuje alespon 80 x 25 znaku.";

// Where the notice goes: on lines of the window, or apart from the view (a
// terminal that has a place of its own for it), so that it takes no line.
enum class NoticePlace : std::uint8_t { InWindow, Apart };

// The view of `screen` in a window of `size`. The last line that holds text
// is in sight, and so is the cursor while a line is typed; a window that
// cannot show the screen as it is (narrower than 80 columns, or too short
// for its text) has the notice, wrapped at blanks to the width, below the
// lines shown. Otherwise the view keeps the text in sight rather than follow
// the cursor: in a window of 24 rows the cursor below the sheet is hidden.
View view_for(TerminalSize size, const Screen& screen, bool typing, NoticePlace notice = NoticePlace::InWindow);

}  // namespace tarbik
