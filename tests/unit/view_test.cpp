/*
 * Checks what part of an 80 by 25 screen a window of a given size shows, on which of its rows the
 * small-window notice stands and where the terminal's cursor goes. Two helpers draw a Screen
 * through its own writing calls, then view_for turns window size, screen and typing flag into a
 * View, whose fields or cells are compared with tables of expected values. The first tests take
 * rows as units, with windows too short or too narrow; the later ones follow rows wrapped at
 * blanks, down to the colours of single cells. Expected numbers depend on each other: the wrapped
 * lines and the lines of the notice share the window's height, so a change to a text or to the
 * notice moves rows in many cases.
 */
#include "console/view.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/line_editor.h"

namespace tarbik {
namespace {

// A screen with `text_rows` rows of text from the top and the cursor at
// `cursor_row`, `cursor_column` (at or below the text); `coloured_row`, when
// not -1, holds only a blank in a background of its own.
Screen make_screen(int text_rows, int cursor_row, int cursor_column, int coloured_row = -1) {
    // The background is set before the clear, so that untouched cells are blank in black and do
    // not count as text. A blank put later in blue differs from them and does count, which is what
    // coloured_row relies on.
    Screen screen;
    screen.set_background(color::kBlack);
    screen.clear();
    // Each row ends with new_line, so the cursor is left on row text_rows, column 0: with 10 rows
    // of text it stands on row 10. With 25 rows the last new_line has no row below to go to, and
    // the cursor stays on row 24.
    for (int r = 0; r < text_rows; ++r) {
        screen.write("row " + std::to_string(r + 1));
        screen.new_line();
    }
    // The cursor only moves down here, so coloured_row has to lie from text_rows up to the row
    // before cursor_row; elsewhere it would not be painted. With 3 rows of text, the cursor wanted
    // on 16 and coloured_row 15, the blue blank goes onto row 15 just before the last step down.
    while (screen.cursor_row() < cursor_row) {
        if (screen.cursor_row() == coloured_row) {
            screen.set_background(color::kBlue);
            screen.put(' ');
            screen.set_background(color::kBlack);
        }
        screen.new_line();
    }
    while (screen.cursor_column() < cursor_column) screen.put(' ');
    // A cursor_row above the end of the text cannot be reached by these loops; the caller compares
    // the cursor with the wanted place before using the screen.
    return screen;
}

// One window over one screen: the first fields are the input for make_screen and view_for, the
// rest the expected view. The cases fill it by position, so a field added or moved in the middle
// shifts the values of every row in the table.
struct ViewCase {
    const char* what;
    TerminalSize size;
    int text_rows;
    int cursor_row;
    int cursor_column;
    bool typing;
    // The view: top, rows, columns, whether there is a notice and its row
    // (-1: none in the window), and the terminal's cursor (-1: hidden).
    int top, rows, columns;
    // Kept apart from notice_row because a notice can exist without a row for it: a window of one
    // row expects noticed to be true and notice_row to be -1.
    bool noticed;
    int notice_row, shown_row, shown_column;
    // Stands last with a default, so that a case without a coloured blank can leave it out.
    int coloured_row = -1;
};

// When typing, the cursor's row must stay in the view; otherwise the last row with text must, and
// a cursor that falls outside is hidden.
TEST(View, WhatAWindowOfEachSizeShowsAndWhereTheCursorGoes) {
    // How top comes about: in 24 rows with typing on row 24, the notice takes one row and 23 are
    // left, so top is 24 - 23 + 1 = 2 and the cursor shows on row 24 - 2 = 22. In 10 rows with a
    // coloured blank on row 15, 9 are left and top is 15 - 9 + 1 = 7; the cursor on row 16 would
    // fall on the notice's row 9, so it is hidden. Where the text fits the window's full height,
    // as with 3 rows of text in 10, no row is given up for a notice.
    const ViewCase cases[] = {
        {"whole screen", {80, 25}, 10, 10, 0, false, 0, 25, 80, false, -1, 10, 0},
        {"whole screen, typing at the bottom", {80, 25}, 24, 24, 30, true, 0, 25, 80, false, -1, 24, 30},
        {"bigger window: no notice", {100, 30}, 25, 24, 79, false, 0, 25, 80, false, -1, 24, 79},
        // The sheet fills 24 rows and leaves the cursor on row 25: the text stays
        // in sight, the cursor is hidden rather than put on the last text row.
        {"24 rows: the text fits", {80, 24}, 24, 24, 0, false, 0, 24, 80, false, -1, -1, -1},
        {"24 rows: typing on row 25 follows the cursor", {80, 24}, 12, 24, 4, true, 2, 23, 80, true, 23, 22, 4},
        {"24 rows: typing above the last row", {80, 24}, 12, 22, 4, true, 0, 24, 80, false, -1, 22, 4},
        // At 40 columns the notice takes two lines.
        {"narrow: the notice below the lines", {40, 25}, 9, 9, 26, true, 0, 23, 40, true, 23, 9, 26},
        {"narrow: a cursor past the width, after blanks alone", {40, 25}, 10, 10, 70, true, 0, 23, 40, true, 23, 10,
         0},
        {"narrow and tall: notice below the screen", {60, 30}, 10, 10, 5, false, 0, 25, 60, true, 25, 10, 5},
        {"narrow and taller than the lines", {60, 40}, 10, 10, 5, false, 0, 25, 60, true, 25, 10, 5},
        {"one row: no room for a notice", {80, 1}, 5, 5, 0, true, 5, 1, 80, true, -1, 0, 0},
        {"short: a coloured blank counts as text", {80, 10}, 3, 16, 0, false, 7, 9, 80, true, 9, -1, -1, 15},
        {"short: the cursor far below the text", {80, 10}, 3, 20, 0, false, 0, 10, 80, false, -1, -1, -1},
        {"short: the cursor just below the view", {80, 10}, 10, 10, 0, false, 0, 10, 80, false, -1, -1, -1},
        {"short: the cursor on the last row of the view", {80, 10}, 9, 9, 7, false, 0, 10, 80, false, -1, 9, 7},
        {"short: typing far below the text", {80, 10}, 3, 20, 2, true, 12, 9, 80, true, 9, 8, 2},
    };
    // The case's name goes into each failure message, since all cases run inside a single test.
    for (const ViewCase& c : cases) {
        const Screen screen = make_screen(c.text_rows, c.cursor_row, c.cursor_column, c.coloured_row);
        // Makes sure the helper really reached the wanted place. A mismatch would make every
        // expectation below meaningless, so ASSERT ends the test instead of going on.
        ASSERT_EQ(screen.cursor_row(), c.cursor_row) << c.what;
        ASSERT_EQ(screen.cursor_column(), c.cursor_column) << c.what;
        const View view = view_for(c.size, screen, c.typing);
        EXPECT_EQ(view.top, c.top) << c.what;
        EXPECT_EQ(view.rows, c.rows) << c.what;
        EXPECT_EQ(view.columns, c.columns) << c.what;
        EXPECT_EQ(view.notice_row, c.notice_row) << c.what;
        EXPECT_EQ(view.notice, c.noticed ? kSmallWindowNotice : std::string_view{}) << c.what;
        // Where each row is one line, line k is row top + k from its first column.
        for (int k = 0; k < view.rows && c.size.columns >= Screen::kColumns; ++k) {
            // The three numbers of a ViewLine are the screen row, the first column and the count
            // of columns. The cast is needed because braces do not accept an int variable for a
            // narrower type.
            EXPECT_EQ(view.lines[static_cast<std::size_t>(k)], (ViewLine{static_cast<std::uint8_t>(c.top + k), 0, 80}))
                << c.what << ", line " << k;
        }
        EXPECT_EQ(view.cursor_shown, c.shown_row >= 0) << c.what;
        // A hidden cursor has no place to compare; its expected row and column are just the -1
        // marks of the table.
        if (c.shown_row < 0) continue;
        EXPECT_EQ(view.cursor_row, c.shown_row) << c.what;
        EXPECT_EQ(view.cursor_column, c.shown_column) << c.what;
    }
}

// Covers a cursor that stands above the last row with text, where the typed line and the last text
// row cannot both be in a window of one row.
TEST(View, ALineTypedAboveMoreTextThanTheWindowHoldsStaysInSight) {
    // Erased in a background other than the clear's, the cells behind the
    // cursor still count as text: text on the row below the typed line.
    Screen screen;
    // The clear fixes what an empty cell looks like; switching to blue only afterwards makes the
    // erased cells differ from it.
    screen.set_background(color::kBlack);
    screen.clear();
    screen.set_background(color::kBlue);
    // At 80 columns the 100 characters fill row 0 and put 20 on row 1. Erasing 97 leaves three on
    // row 0 and takes the cursor back up over the row's edge, while row 1 keeps its 20 blue
    // blanks.
    screen.write(std::string(100, 'x'));
    for (int i = 0; i < 97; ++i) screen.erase_back();
    ASSERT_EQ(screen.cursor_row(), 0);
    // Same screen and same size twice: the typing flag alone moves top from 1 to 0.
    const View typing = view_for({80, 1}, screen, true);
    EXPECT_EQ(typing.top, 0);
    EXPECT_TRUE(typing.cursor_shown);
    // Not typing, the last text row is what stays in sight.
    const View waiting = view_for({80, 1}, screen, false);
    EXPECT_EQ(waiting.top, 1);
    EXPECT_FALSE(waiting.cursor_shown);
}

// --- Narrow windows: rows wrapped at blanks ---------------------------------

constexpr std::string_view kTitle = "   TARBIK - program na generovani osobniho deniku do DrD   verze 2.0b          ";
// 75 characters, so it fits a full-width screen but breaks at 70 columns: up to "(N)," it has 65,
// and with " Konec" it would have 71.
constexpr std::string_view kAction =
    "Co chcete udelat? Export textu do souboru (E), Znovu nahazet (N), Konec (K)";
// The blank at the end belongs to the prompt. The cursor stands behind it, so on the wrapped line,
// whose text has 34 characters, the cursor is at column 35.
constexpr std::string_view kAsk = "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: ";
constexpr std::string_view kSeparatorRow = "---";  // a row of 79 horizontal lines

// One row of a screen, written from its first column in one colour pair on
// black; kSeparatorRow stands for the sheet's separator.
struct Row {
    std::string_view text;
    std::uint8_t fg = color::kLightGrey;
    std::uint8_t bg = color::kBlack;
};

// The rows one under the other, and the cursor at the end of the last one
// (or at the start of the row below, with `end_line`); then the keys typed
// as the console echoes a line: each edit the line editor gives, done on the
// screen at the cursor.
Screen screen_of(const std::vector<Row>& rows, bool end_line, std::string_view typed = {}) {
    // Black at the clear makes black blanks the empty ones, so a row's coloured blanks, such as
    // those after the title, stay part of its text.
    Screen screen;
    screen.set_background(color::kBlack);
    screen.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        screen.set_foreground(rows[i].fg);
        screen.set_background(rows[i].bg);
        if (rows[i].text == kSeparatorRow) {
            // 79 cells leave the cursor on the same row at column 79; an 80th would fill the row.
            for (int c = 0; c < 79; ++c) screen.put(kHorizontalLine);
        } else {
            screen.write(rows[i].text);
        }
        // Back to black before the row is left, so that a coloured row does not pass its
        // background on to the rows below or to the echoed keys.
        screen.set_background(color::kBlack);
        if (i + 1 < rows.size() || end_line) screen.new_line();
    }
    // A fresh editor for each screen, started before the first key, so the count it gives for an
    // erase covers the keys typed here and not the prompt in front of them.
    LineEditor editor;
    editor.start();
    for (const char ch : typed) {
        const LineEdit edit = editor.feed(TypedKey{static_cast<std::uint8_t>(ch)}, ascii_only_width);
        if (edit.action == LineEdit::Action::Echo) screen.put(edit.character);
        if (edit.action == LineEdit::Action::Erase) {
            // One edit can take back several characters: Escape after "krcma" has to remove all
            // five, Backspace one.
            for (std::size_t i = 0; i < edit.count; ++i) screen.erase_back();
        }
    }
    return screen;
}

// Each row of the window as it shows, trailing blanks dropped and the
// horizontal line as '-': the view's lines, then the notice on its lines.
std::vector<std::string> window_rows(const Screen& screen, const View& view, int height) {
    // One string for each row of the window, empty at first, so rows covered by neither a line nor
    // the notice compare as blank.
    std::vector<std::string> rows(static_cast<std::size_t>(height));
    for (int r = 0; r < view.rows; ++r) {
        std::string& text = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < view.columns; ++c) {
            const char32_t ch = view.cell(screen, r, c).ch;
            // Characters outside ASCII other than the horizontal line become '#', so an unexpected
            // one shows up in the comparison instead of being cut down to some other char.
            text += ch == kHorizontalLine ? '-' : ch < 0x80 ? static_cast<char>(ch) : '#';
        }
        // For a row of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole string is erased.
        text.erase(text.find_last_not_of(' ') + 1);
    }
    // A notice_row of -1 skips the loop, which covers both a notice without room and one kept
    // apart from the window.
    for (int k = 0; view.notice_row >= 0 && k < view.notice_lines; ++k) {
        // The notice replaces what the row held, so a notice laid over a line of text makes the
        // comparison fail. The at() throws if the notice would run past the window's last row.
        rows.at(static_cast<std::size_t>(view.notice_row + k)) = std::string(view.notice_line(k));
    }
    return rows;
}

constexpr std::string_view kNotice1 = "Okno je male: Tarbik potrebuje alespon";
constexpr std::string_view kNotice2 = "80 x 25 znaku.";

// The rows, end_line and typed go to screen_of, which draws the screen; shown lists just the rows
// with text, by window row, and all others are expected to be blank.
struct ReflowCase {
    const char* what;
    TerminalSize size;
    std::vector<Row> rows;
    bool end_line;
    std::string_view typed;
    // The window's rows that are not blank (from 0), and its cursor (-1: hidden).
    std::vector<std::pair<int, std::string_view>> shown;
    int cursor_row, cursor_column;
    // Stands last with a default, so that only a case which keeps the notice out of the window has
    // to name a place.
    NoticePlace place = NoticePlace::InWindow;
};

// Compares the whole window as text, so a line too many, a wrong break or a misplaced notice all
// show up in one comparison.
TEST(View, ANarrowWindowWrapsLongRowsAtBlanksAndTheCursorFollows) {
    const std::string line40(40, '-');
    const std::string line39(39, '-');
    const std::string line70(70, '-');
    // Without a blank to break at, the 50 characters are cut at 20 columns into 20, 20 and 10.
    const std::string word(50, 'x');
    // 25 blanks are more than the 20 columns of its window, so the word cannot stay on the line
    // where the blanks begin.
    const std::string indented = std::string(25, ' ') + "abc";
    const std::vector<Row> menu = {{kTitle, color::kYellow, color::kBlue},
                                   {""},
                                   {"  Generovat postavu ...... Enter"},
                                   {"  Konec programu ......... Escape"},
                                   {""},
                                   {"Stiskni klavesu (Enter/Esc)"}};
    const std::vector<Row> sheet_end = {{"Pohyblivost: 12"}, {kSeparatorRow}, {kAction}};
    // At 40 columns "krc" ends at column 38 and stays behind the prompt. "krcma" would fill
    // columns 35 to 39 and leave no column for the cursor after it, so the word moves to a line of
    // its own with the cursor at column 5.
    const std::vector<Row> export_prompt = {{""}, {" Export tarbiku do textoveho souboru"}, {kAsk}};
    std::vector<Row> long_sheet;
    std::vector<std::string> names;
    // Row holds a string_view into these strings, so all of them are made before the first view is
    // taken: a later push_back could move the strings and leave the views dangling.
    for (int r = 1; r <= 22; ++r) names.push_back("row " + std::to_string(r));
    for (const std::string& name : names) long_sheet.push_back({name});
    long_sheet.push_back({kSeparatorRow});
    long_sheet.push_back({kAction});

    // The notice follows the lines of all 25 screen rows, blank ones included. A wrapped title
    // makes them 26, so the notice starts on row 26; an action line in three makes them 27. Where
    // they do not fit, the view is what the notice leaves: in 10 rows 8 remain, and of the long
    // sheet's 26 lines with text the last 8 begin at "row 19". With the notice apart, 27 rows hold
    // all 27 lines.
    const ReflowCase cases[] = {
        {"the menu's title at 40 columns, the notice below the lines",
         {40, 30},
         menu,
         true,
         {},
         {{0, "   TARBIK - program na generovani"},
          {1, "osobniho deniku do DrD   verze 2.0b"},
          {3, "  Generovat postavu ...... Enter"},
          {4, "  Konec programu ......... Escape"},
          {6, "Stiskni klavesu (Enter/Esc)"},
          {26, kNotice1},
          {27, kNotice2}},
         7,
         0},
        {"the separator cut, the action line wrapped in three",
         {40, 30},
         sheet_end,
         true,
         {},
         {{0, "Pohyblivost: 12"},
          {1, line40},
          {2, "Co chcete udelat? Export textu do"},
          {3, "souboru (E), Znovu nahazet (N), Konec"},
          {4, "(K)"},
          {27, kNotice1},
          {28, kNotice2}},
         5,
         0},
        {"70 columns: the action line in two, the notice on one line",
         {70, 27},
         sheet_end,
         true,
         {},
         {{0, "Pohyblivost: 12"},
          {1, line70},
          {2, "Co chcete udelat? Export textu do souboru (E), Znovu nahazet (N),"},
          {3, "Konec (K)"},
          {26, "Okno je male: Tarbik potrebuje alespon 80 x 25 znaku."}},
         4,
         0},
        {"the notice apart: every line in the window",
         {40, 27},
         sheet_end,
         true,
         {},
         {{0, "Pohyblivost: 12"},
          {1, line40},
          {2, "Co chcete udelat? Export textu do"},
          {3, "souboru (E), Znovu nahazet (N), Konec"},
          {4, "(K)"}},
         5,
         0,
         NoticePlace::Apart},
        {"the export prompt: the cursor after its last word",
         {40, 30},
         export_prompt,
         false,
         {},
         {{1, " Export tarbiku do textoveho souboru"},
          {2, "Zadej nazev souboru (max. 8 znaku,"},
          {3, "pripona se doplni automaticky TXT:"},
          {26, kNotice1},
          {27, kNotice2}},
         3,
         35},
        {"the echo of the first letters on the prompt's line",
         {40, 30},
         export_prompt,
         false,
         "krc",
         {{1, " Export tarbiku do textoveho souboru"},
          {2, "Zadej nazev souboru (max. 8 znaku,"},
          {3, "pripona se doplni automaticky TXT: krc"},
          {26, kNotice1},
          {27, kNotice2}},
         3,
         38},
        {"a name that no longer fits goes to a line of its own",
         {40, 30},
         export_prompt,
         false,
         "krcma",
         {{1, " Export tarbiku do textoveho souboru"},
          {2, "Zadej nazev souboru (max. 8 znaku,"},
          {3, "pripona se doplni automaticky TXT:"},
          {4, "krcma"},
          {27, kNotice1},
          {28, kNotice2}},
         4,
         5},
        {"Backspace takes the echo back onto the prompt's line",
         {40, 30},
         export_prompt,
         false,
         "krcma\b\b",
         {{1, " Export tarbiku do textoveho souboru"},
          {2, "Zadej nazev souboru (max. 8 znaku,"},
          {3, "pripona se doplni automaticky TXT: krc"},
          {26, kNotice1},
          {27, kNotice2}},
         3,
         38},
        {"Escape takes the whole echo back",
         {40, 30},
         export_prompt,
         false,
         "krcma\x1b",
         {{1, " Export tarbiku do textoveho souboru"},
          {2, "Zadej nazev souboru (max. 8 znaku,"},
          {3, "pripona se doplni automaticky TXT:"},
          {26, kNotice1},
          {27, kNotice2}},
         3,
         35},
        {"rows that do not fit: the part with the last text",
         {40, 10},
         long_sheet,
         true,
         {},
         {{0, "row 19"},
          {1, "row 20"},
          {2, "row 21"},
          {3, "row 22"},
          {4, line40},
          {5, "Co chcete udelat? Export textu do"},
          {6, "souboru (E), Znovu nahazet (N), Konec"},
          {7, "(K)"},
          {8, kNotice1},
          {9, kNotice2}},
         -1,
         -1},
        {"typing where the lines do not fit: the typed line in sight",
         {40, 5},
         export_prompt,
         false,
         "krcma",
         {{0, "Zadej nazev souboru (max. 8 znaku,"},
          {1, "pripona se doplni automaticky TXT:"},
          {2, "krcma"},
          {3, kNotice1},
          {4, kNotice2}},
         2,
         5},
        {"the cursor past the width on the separator's row: the row wrapped, the cursor on its cell",
         {40, 30},
         {{kSeparatorRow}},
         false,
         {},
         {{0, line40}, {1, line39}, {26, kNotice1}, {27, kNotice2}},
         1,
         39},
        {"a word longer than the width is cut at the width",
         {20, 30},
         {{word}},
         true,
         {},
         {{0, "xxxxxxxxxxxxxxxxxxxx"},
          {1, "xxxxxxxxxxxxxxxxxxxx"},
          {2, "xxxxxxxxxx"},
          {27, "Okno je male: Tarbik"},
          {28, "potrebuje alespon 80"},
          {29, "x 25 znaku."}},
         3,
         0},
        {"blanks alone before a wrapped word are left out",
         {20, 26},
         {{indented}},
         true,
         {},
         {{0, "abc"}, {23, "Okno je male: Tarbik"}, {24, "potrebuje alespon 80"}, {25, "x 25 znaku."}},
         1,
         0},
        {"too narrow for the notice in four lines: its start, cut",
         {12, 27},
         {{"abc"}},
         true,
         {},
         {{0, "abc"}, {25, "Okno je male"}},
         1,
         0},
    };
    for (const ReflowCase& c : cases) {
        const Screen screen = screen_of(c.rows, c.end_line, c.typed);
        // A prompt with the cursor left at its end counts as typing even before the first key; a
        // screen that ends with a new line waits for a single key.
        const View view = view_for(c.size, screen, !c.typed.empty() || !c.end_line, c.place);
        // The full window is built from the few rows given, and at() throws when a case names a
        // row outside its window.
        std::vector<std::string> want(static_cast<std::size_t>(c.size.rows));
        for (const auto& [row, text] : c.shown) want.at(static_cast<std::size_t>(row)) = std::string(text);
        EXPECT_EQ(window_rows(screen, view, c.size.rows), want) << c.what;
        // Holds for the case with the notice apart too: the text is still given, though no row of
        // the window carries it.
        EXPECT_EQ(view.notice, kSmallWindowNotice) << c.what;
        EXPECT_EQ(view.cursor_shown, c.cursor_row >= 0) << c.what;
        if (c.cursor_row < 0) continue;
        EXPECT_EQ(view.cursor_row, c.cursor_row) << c.what;
        EXPECT_EQ(view.cursor_column, c.cursor_column) << c.what;
    }
}

// Text alone cannot show whether colours moved along with their characters, so cells are read one
// by one here.
TEST(View, EachCellKeepsItsColoursOnTheLineItIsWrappedOnto) {
    // The menu's blue bar of 79 columns at 40: both its lines are blue to the
    // window's edge, the title yellow; the action line's keys white wherever
    // they land.
    Screen screen;
    screen.set_background(color::kBlack);
    screen.clear();
    screen.set_foreground(color::kYellow);
    screen.set_background(color::kBlue);
    // The blanks after the title are written in blue as well, and they are what the second line
    // shows after the text.
    screen.write(kTitle.substr(0, 79));
    screen.set_background(color::kBlack);
    screen.new_line();
    // Put together the pieces give the same text as kAction, so it breaks at the same blanks; only
    // the colours change inside it.
    const std::pair<std::string_view, std::uint8_t> pieces[] = {
        {"Co chcete udelat? ", color::kLightCyan}, {"Export textu do souboru ", color::kLightGrey},
        {"(E)", color::kWhite},  {", Znovu nahazet", color::kLightGrey},
        {" (N)", color::kWhite}, {", Konec", color::kLightGrey},
        {" (K)", color::kWhite}};
    for (const auto& [text, fg] : pieces) {
        screen.set_foreground(fg);
        screen.write(text);
    }
    screen.new_line();
    const View view = view_for({40, 30}, screen, false);
    ASSERT_EQ(view.lines[0], (ViewLine{0, 0, 33}));
    ASSERT_EQ(view.lines[1], (ViewLine{0, 34, 40}));
    for (int line = 0; line < 2; ++line) {
        for (int c = 0; c < 40; ++c) {
            // All 40 columns are read, also those past the first line's 33 cells, which have no
            // cell of their own in the row and must still come out blue.
            const Cell cell = view.cell(screen, line, c);
            EXPECT_EQ(cell.bg, color::kBlue) << "line " << line << ", column " << c;
            // The foreground of a blank cannot be seen, so it is compared just for visible
            // characters.
            if (cell.ch != ' ') {
                EXPECT_EQ(cell.fg, color::kYellow) << "line " << line << ", column " << c;
            }
        }
    }
    // Line 2 "Co chcete udelat? Export textu do", line 3 "souboru (E), ...
    // Konec", line 4 "(K)"; the rest of a line in the colours of the blank it
    // was broken at.
    EXPECT_EQ(view.cell(screen, 2, 0).fg, color::kLightCyan);
    EXPECT_EQ(view.cell(screen, 2, 39), (Cell{' ', color::kLightGrey, color::kBlack}));
    EXPECT_EQ(view.cell(screen, 3, 8), (Cell{'(', color::kWhite, color::kBlack}));
    EXPECT_EQ(view.cell(screen, 3, 10), (Cell{')', color::kWhite, color::kBlack}));
    EXPECT_EQ(view.cell(screen, 3, 11), (Cell{',', color::kLightGrey, color::kBlack}));
    // The blank in front of "(K)" was the break and is left out, so the bracket lands in column 0
    // with its white kept.
    EXPECT_EQ(view.cell(screen, 4, 0), (Cell{'(', color::kWhite, color::kBlack}));
    EXPECT_EQ(view.cell(screen, 4, 2), (Cell{')', color::kWhite, color::kBlack}));
}

// Guards the limit between the two ways of showing rows: from 80 columns on, wrapping must not
// start, even for a row filled to its last column.
TEST(View, AWindowOf80ColumnsOrMoreShowsEveryRowWhole) {
    // Rows of 79 and 80 characters and the separator: nothing wrapped.
    Screen screen;
    screen.clear();
    screen.write(std::string(79, 'a'));
    screen.new_line();
    // The full row takes the cursor on to row 2 by itself, so the separator follows without a
    // new_line.
    screen.write(std::string(80, 'b'));
    for (int c = 0; c < 79; ++c) screen.put(kHorizontalLine);
    // Exactly the needed size and a larger one must give the same view; the extra columns and rows
    // stay unused.
    for (const TerminalSize size : {TerminalSize{80, 25}, TerminalSize{120, 40}}) {
        const View view = view_for(size, screen, true);
        EXPECT_EQ(view.rows, 25);
        EXPECT_EQ(view.columns, 80);
        EXPECT_TRUE(view.notice.empty());
        for (int k = 0; k < 25; ++k) {
            EXPECT_EQ(view.lines[static_cast<std::size_t>(k)], (ViewLine{static_cast<std::uint8_t>(k), 0, 80}));
        }
        // The 79 cells of the separator leave the cursor at column 79, the last one, which still
        // lies inside the view.
        EXPECT_EQ(view.cursor_row, 2);
        EXPECT_EQ(view.cursor_column, 79);
    }
}

}  // namespace
}  // namespace tarbik
