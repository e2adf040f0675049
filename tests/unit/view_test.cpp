#include "console/view.h"

#include <gtest/gtest.h>

#include <string>

namespace tarbik {
namespace {

// A screen with `text_rows` rows of text from the top and the cursor at
// `cursor_row`, `cursor_column` (at or below the text); `coloured_row`, when
// not -1, holds only a blank in a background of its own.
Screen make_screen(int text_rows, int cursor_row, int cursor_column, int coloured_row = -1) {
    Screen screen;
    screen.set_background(color::kBlack);
    screen.clear();
    for (int r = 0; r < text_rows; ++r) {
        screen.write("row " + std::to_string(r + 1));
        screen.new_line();
    }
    while (screen.cursor_row() < cursor_row) {
        if (screen.cursor_row() == coloured_row) {
            screen.set_background(color::kBlue);
            screen.put(' ');
            screen.set_background(color::kBlack);
        }
        screen.new_line();
    }
    while (screen.cursor_column() < cursor_column) screen.put(' ');
    return screen;
}

struct ViewCase {
    const char* what;
    TerminalSize size;
    int text_rows;
    int cursor_row;
    int cursor_column;
    bool typing;
    // The view: top, left, rows, columns, notice row, and the terminal's
    // cursor (-1: hidden).
    int top, left, rows, columns, notice_row, shown_row, shown_column;
    int coloured_row = -1;
};

TEST(View, WhatAWindowOfEachSizeShowsAndWhereTheCursorGoes) {
    const ViewCase cases[] = {
        {"whole screen", {80, 25}, 10, 10, 0, false, 0, 0, 25, 80, -1, 10, 0},
        {"whole screen, typing at the bottom", {80, 25}, 24, 24, 30, true, 0, 0, 25, 80, -1, 24, 30},
        {"bigger window: no notice", {100, 30}, 25, 24, 79, false, 0, 0, 25, 80, -1, 24, 79},
        // The sheet fills 24 rows and leaves the cursor on row 25: the text stays
        // in sight, the cursor is hidden rather than put on the last text row.
        {"24 rows: the text fits", {80, 24}, 24, 24, 0, false, 0, 0, 24, 80, -1, -1, -1},
        {"24 rows: typing on row 25 follows the cursor", {80, 24}, 12, 24, 4, true, 2, 0, 23, 80, 23, 22, 4},
        {"24 rows: typing above the last row", {80, 24}, 12, 22, 4, true, 0, 0, 24, 80, -1, 22, 4},
        {"narrow: notice on the last row", {40, 25}, 9, 9, 26, true, 0, 0, 24, 40, 24, 9, 26},
        {"narrow: columns follow the cursor", {40, 25}, 10, 10, 70, true, 0, 31, 24, 40, 24, 10, 39},
        {"narrow and tall: notice below the screen", {60, 30}, 10, 10, 5, false, 0, 0, 25, 60, 25, 10, 5},
        {"one row: no room for a notice", {80, 1}, 5, 5, 0, true, 5, 0, 1, 80, -1, 0, 0},
        {"short: a coloured blank counts as text", {80, 10}, 3, 16, 0, false, 7, 0, 9, 80, 9, -1, -1, 15},
        {"short: the cursor far below the text", {80, 10}, 3, 20, 0, false, 0, 0, 10, 80, -1, -1, -1},
        {"short: the cursor just below the view", {80, 10}, 10, 10, 0, false, 0, 0, 10, 80, -1, -1, -1},
        {"short: the cursor on the last row of the view", {80, 10}, 9, 9, 7, false, 0, 0, 10, 80, -1, 9, 7},
        {"short: typing far below the text", {80, 10}, 3, 20, 2, true, 12, 0, 9, 80, 9, 8, 2},
    };
    for (const ViewCase& c : cases) {
        const Screen screen = make_screen(c.text_rows, c.cursor_row, c.cursor_column, c.coloured_row);
        ASSERT_EQ(screen.cursor_row(), c.cursor_row) << c.what;
        ASSERT_EQ(screen.cursor_column(), c.cursor_column) << c.what;
        const View view = view_for(c.size, screen, c.typing);
        EXPECT_EQ(view.top, c.top) << c.what;
        EXPECT_EQ(view.left, c.left) << c.what;
        EXPECT_EQ(view.rows, c.rows) << c.what;
        EXPECT_EQ(view.columns, c.columns) << c.what;
        EXPECT_EQ(view.notice_row, c.notice_row) << c.what;
        EXPECT_EQ(view.notice.empty(), c.notice_row < 0) << c.what;
        EXPECT_EQ(view.cursor_shown, c.shown_row >= 0) << c.what;
        if (c.shown_row < 0) continue;
        EXPECT_EQ(view.cursor_row, c.shown_row) << c.what;
        EXPECT_EQ(view.cursor_column, c.shown_column) << c.what;
    }
}

TEST(View, ALineTypedAboveMoreTextThanTheWindowHoldsStaysInSight) {
    // Erased in a background other than the clear's, the cells behind the
    // cursor still count as text: text on the row below the typed line.
    Screen screen;
    screen.set_background(color::kBlack);
    screen.clear();
    screen.set_background(color::kBlue);
    screen.write(std::string(100, 'x'));
    for (int i = 0; i < 97; ++i) screen.erase_back();
    ASSERT_EQ(screen.cursor_row(), 0);
    const View typing = view_for({80, 1}, screen, true);
    EXPECT_EQ(typing.top, 0);
    EXPECT_TRUE(typing.cursor_shown);
    // Not typing, the last text row is what stays in sight.
    const View waiting = view_for({80, 1}, screen, false);
    EXPECT_EQ(waiting.top, 1);
    EXPECT_FALSE(waiting.cursor_shown);
}

TEST(View, AWindowWhoseNoticeTakesNoRowGivesEveryRowToTheScreen) {
    // The web page's window: the same windows as above, less the notice.
    struct Case {
        const char* what;
        TerminalSize size;
        int text_rows, cursor_row, cursor_column;
        bool typing;
        int top, rows, shown_row;  // shown_row -1: the cursor hidden
    };
    const Case cases[] = {
        {"narrow, all rows", {40, 25, false}, 9, 9, 26, true, 0, 25, 9},
        {"narrow and tall", {45, 38, false}, 10, 10, 5, false, 0, 25, 10},
        {"short: the last text row on the last row", {80, 10, false}, 20, 20, 0, false, 10, 10, -1},
        {"short: typing below the text", {60, 12, false}, 3, 20, 2, true, 9, 12, 11},
    };
    for (const Case& c : cases) {
        const Screen screen = make_screen(c.text_rows, c.cursor_row, c.cursor_column);
        const View view = view_for(c.size, screen, c.typing);
        EXPECT_EQ(view.notice_row, -1) << c.what;
        EXPECT_EQ(view.top, c.top) << c.what;
        EXPECT_EQ(view.rows, c.rows) << c.what;
        EXPECT_EQ(view.cursor_shown, c.shown_row >= 0) << c.what;
        if (c.shown_row >= 0) {
            EXPECT_EQ(view.cursor_row, c.shown_row) << c.what;
        }
        // With the notice in the window, the same window loses a row to it.
        TerminalSize with_notice = c.size;
        with_notice.notice_row = true;
        EXPECT_GE(view_for(with_notice, screen, c.typing).notice_row, 0) << c.what;
    }
}

}  // namespace
}  // namespace tarbik
