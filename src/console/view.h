// Which part of the 80 x 25 screen a terminal window of any size shows, and
// where its cursor goes: a pure function of the window, the screen and
// whether a line is being typed.
#pragma once

#include <string_view>

#include "console/terminal.h"
#include "console/screen.h"

namespace tarbik {

struct View {
    int top = 0;   // model row shown on the terminal's first row
    int left = 0;  // model column shown in the terminal's first column
    int rows = Screen::kRows;
    int columns = Screen::kColumns;
    // A line of the terminal outside the model that carries `notice`, or -1.
    int notice_row = -1;
    std::string_view notice;
    // The terminal's cursor, in the terminal's rows and columns; hidden
    // while the screen's cursor is on a row the view does not show, so that
    // it never stands on text it does not belong to.
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_shown = true;

    // Views of the same part of the screen: a change of layout repaints.
    bool same_layout(const View& other) const {
        return top == other.top && left == other.left && rows == other.rows && columns == other.columns &&
               notice_row == other.notice_row;
    }
};

// Shown on a line of its own when the window cannot show the whole screen.
inline constexpr std::string_view kSmallWindowNotice = "Okno je male: Tarbik potrebuje alespon 80 x 25 znaku.";

// The view of `screen` in a window of `size`. The last row that holds text
// is in sight, and so is the cursor while a line is typed; a window that
// cannot show the whole screen gives a row to the notice (unless its size
// says the notice takes none: then there is no notice). Otherwise the view
// keeps the text in sight rather than follow the cursor: in a window of 24
// rows the cursor below the sheet is hidden.
View view_for(TerminalSize size, const Screen& screen, bool typing);

}  // namespace tarbik
