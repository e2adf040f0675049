/*
 * Checks how a CellPainter turns a Screen, seen through a View, into console cells, and how
 * visible_size works out the window that can be seen. Each painter test fills a Screen, calls
 * paint, and compares two results: the returned CellFrame, which tells what to erase and which
 * rectangle to write, and the cells the painter keeps, read back through at(). Because the painter
 * remembers what it painted, the order of paint calls matters: a later frame is measured against
 * the one before. The table at the end needs no painter and feeds plain numbers to visible_size.
 */
#include "platform/windows/console_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace tarbik::windows {
namespace {

// The characters of one painted row, blanks at the end dropped; U+2500 as '-'.
std::string row_text(const CellPainter& painter, int row) {
    std::string text;
    for (int c = 0; c < CellPainter::kColumns; ++c) {
        const char16_t ch = painter.at(row, c).ch;
        // One byte for each cell, so the length of the string is also a count of columns; any
        // other character beyond ASCII becomes '#'.
        text += ch == u'\u2500' ? '-' : ch < 0x80 ? static_cast<char>(ch) : '#';
    }
    // In a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct Rect {
    int top, left, bottom, right;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// All four bounds are inclusive: six letters from column 0 give right = 5.
Rect rect(const CellFrame& frame) {
    return {frame.changed.top, frame.changed.left, frame.changed.bottom, frame.changed.right};
}

TEST(CellPainter, FirstFrameBlanksTheWindowAndPaintsEveryCell) {
    Screen screen;
    screen.set_background(color::kBlue);
    screen.clear();
    screen.set_foreground(color::kYellow);
    screen.write("Tarbik");
    screen.set_foreground(color::kLightGrey);
    screen.new_line();
    screen.put(kHorizontalLine);
    screen.put(0x81);  // a control character, never shown
    screen.put(U'\u010D');      // a typed letter: its UTF-16 unit
    screen.put(U'\U0001F600');  // outside the BMP: no one unit for a cell
    CellPainter painter;
    painter.set_default_attributes(0x07);
    const CellFrame frame = painter.paint(screen, View{}, false);
    EXPECT_TRUE(frame.erase);
    // The high hex digit is the background, the low one the foreground: blue 1 from the clear, 7
    // from the default attributes 0x07.
    EXPECT_EQ(frame.erase_attributes, 0x17);
    EXPECT_EQ(rect(frame), (Rect{0, 0, 1, 5})) << "blank cells match the erased window";
    EXPECT_EQ(row_text(painter, 0), "Tarbik");
    EXPECT_EQ(painter.at(0, 0).attributes, 0x1E);
    EXPECT_EQ(painter.at(0, 6).attributes, 0x17);
    EXPECT_EQ(row_text(painter, 1), "-?#?");
    EXPECT_EQ(painter.at(1, 0).ch, u'\u2500');
    EXPECT_EQ(painter.at(1, 2).ch, u'\u010D');
}

TEST(CellPainter, DefaultColoursAreTheConsolesOwn) {
    CellPainter painter;
    painter.set_default_attributes(0x2F);  // white on green, as a user may have set it
    EXPECT_EQ(painter.attributes(color::kDefault, color::kDefault), 0x2F);
    // Each half falls back by itself: the background 2 stays from 0x2F, only the foreground
    // becomes 0xC.
    EXPECT_EQ(painter.attributes(color::kLightRed, color::kDefault), 0x2C);
    EXPECT_EQ(painter.attributes(color::kDefault, color::kBlue), 0x1F);
    EXPECT_EQ(painter.attributes(color::kWhite, color::kBlack), 0x0F);
    // 15 & 7 = 7, hence 0x70 and not 0xF0.
    EXPECT_EQ(painter.attributes(color::kBlack, 15), 0x70) << "background keeps its low three bits";
}

TEST(CellPainter, LaterFramesWriteOnlyTheRectangleThatChanged) {
    Screen screen;
    screen.clear();
    screen.write("abc");
    CellPainter painter;
    // Sets the state that the next two frames are compared with.
    painter.paint(screen, View{}, false);

    const CellFrame same = painter.paint(screen, View{}, false);
    EXPECT_FALSE(same.erase);
    EXPECT_TRUE(same.changed.empty());

    screen.put('d');  // row 0, column 3
    // 165 blanks: 76 fill row 0 from column 4, 80 fill row 1, and 9 take columns 0 to 8 of row 2.
    for (int i = 0; i < 80 * 2 + 5; ++i) screen.put(' ');
    screen.put('e');  // row 2, column 9
    const CellFrame frame = painter.paint(screen, view_for({80, 25}, screen, false), false);
    EXPECT_FALSE(frame.erase);
    // One rectangle spans both changes: top and left come from the 'd', bottom and right from the
    // 'e'. The blanks between them equal what was there already.
    EXPECT_EQ(rect(frame), (Rect{0, 3, 2, 9}));
    EXPECT_EQ(row_text(painter, 2), "         e");
    EXPECT_TRUE(frame.cursor_visible);
    EXPECT_EQ(frame.cursor_row, 2);
    EXPECT_EQ(frame.cursor_column, 10);
}

TEST(CellPainter, AClearOrARepaintBlanksTheWindowAgain) {
    Screen screen;
    screen.clear();
    screen.write("abc");
    CellPainter painter;
    painter.paint(screen, View{}, false);

    // Nothing changed on the screen, but the last argument forces the erase, and the text counts
    // as changed again because it is compared with a blank window.
    const CellFrame repaint = painter.paint(screen, View{}, true);
    EXPECT_TRUE(repaint.erase);
    EXPECT_EQ(rect(repaint), (Rect{0, 0, 0, 2}));

    screen.set_background(color::kBlue);
    screen.clear();
    // No repaint is asked for here; the clear alone brings the erase. With no text left, every
    // cell matches the erased window and there is nothing to write.
    const CellFrame cleared = painter.paint(screen, View{}, false);
    EXPECT_TRUE(cleared.erase);
    EXPECT_EQ(cleared.erase_attributes, 0x17);
    EXPECT_TRUE(cleared.changed.empty());
    EXPECT_EQ(row_text(painter, 0), "");
}

TEST(CellPainter, AShortWindowShowsItsViewAndTheNotice) {
    Screen screen;
    screen.clear();
    for (int r = 0; r < Screen::kRows; ++r) {
        screen.write("row ");
        screen.put(static_cast<std::uint8_t>('A' + r));
        if (r + 1 < Screen::kRows) screen.new_line();
    }
    // 60 x 20: the last 19 rows, the notice on the window's last row.
    const View view = view_for({60, 20}, screen, false);
    CellPainter painter;
    painter.set_default_attributes(0x07);
    const CellFrame frame = painter.paint(screen, view, true);
    // 19 of the 25 rows fit, so the view starts at row 25 - 19 = 6, the seventh letter; 'Y' is row
    // 24 and lands on window row 18.
    EXPECT_EQ(row_text(painter, 0), "row G");
    EXPECT_EQ(row_text(painter, 18), "row Y");
    EXPECT_EQ(row_text(painter, 19), "Okno je male: Tarbik potrebuje alespon 80 x 25 znaku.");
    EXPECT_EQ(row_text(painter, 20), "");
    EXPECT_TRUE(frame.erase);
    // The notice has 53 characters, so it ends in column 52. Its own colours equal the erased ones
    // here, so blanks after it do not widen the rectangle.
    EXPECT_EQ(rect(frame), (Rect{0, 0, 19, 52}));
}

TEST(CellPainter, ANarrowWindowShowsTheWrappedRowsAndTheNoticeWithinItsWidth) {
    // The end of a sheet in a window of 40 x 12: the action line wrapped at
    // blanks, its colours with it; the notice in two lines of 40 cells at
    // most, so that no cell stands beyond the window's edge (the console
    // would wrap it and scroll the window by a row).
    Screen screen;
    screen.set_background(color::kBlack);
    screen.clear();
    screen.set_foreground(color::kWhite);
    screen.write("Pohyblivost: 12");
    screen.new_line();
    for (int c = 0; c < 79; ++c) screen.put(kHorizontalLine);
    screen.new_line();
    screen.set_foreground(color::kLightCyan);
    screen.write("Co chcete udelat? ");
    screen.set_foreground(color::kLightGrey);
    screen.write("Export textu do souboru ");
    screen.set_foreground(color::kWhite);
    screen.write("(E)");
    screen.set_foreground(color::kLightGrey);
    screen.write(", Znovu nahazet (N), Konec (K)");
    screen.new_line();
    // The console's own colours white on blue, unlike the screen's black
    // that the window is erased in: the notice's blanks show where it ends.
    CellPainter painter;
    painter.set_default_attributes(0x1F);
    // 52 is one column too few for the notice of 53 characters, and 20 forces still shorter lines.
    // The one painter serves all widths, so each frame is a full repaint.
    for (const int width : {40, 52, 20}) {
        const View view = view_for({width, 12}, screen, false);
        const CellFrame frame = painter.paint(screen, view, true);
        EXPECT_EQ(frame.erase_attributes, 0x0F);
        EXPECT_LT(frame.changed.right, width) << width << " columns: nothing painted beyond the window";
        for (int r = 0; r < CellPainter::kRows; ++r) {
            EXPECT_LE(row_text(painter, r).size(), static_cast<std::size_t>(width)) << width << " columns, row " << r;
            for (int c = width; c < CellPainter::kColumns; ++c) {
                // Cells past the edge must keep the erase colours; a notice blank spilling over
                // would show as 0x1F, which row_text could not reveal.
                ASSERT_EQ(painter.at(r, c).attributes, 0x0F) << width << " columns, row " << r << ", column " << c;
            }
        }
        EXPECT_EQ(painter.at(view.notice_row, width - 1).attributes, 0x1F) << "the notice's line to the window's edge";
    }
    const View view = view_for({40, 12}, screen, false);
    // Repainted in full, since the painter still holds the frame of 20 columns and the rectangle
    // below must not depend on it.
    const CellFrame frame = painter.paint(screen, view, true);
    EXPECT_EQ(row_text(painter, 0), "Pohyblivost: 12");
    // The rule of 79 is cut at the edge, not wrapped: the action line follows on the very next
    // row.
    EXPECT_EQ(row_text(painter, 1), std::string(40, '-'));
    // 33 characters; a blank and "souboru" would make 41, one too many for 40 columns.
    EXPECT_EQ(row_text(painter, 2), "Co chcete udelat? Export textu do");
    EXPECT_EQ(row_text(painter, 3), "souboru (E), Znovu nahazet (N), Konec");
    EXPECT_EQ(row_text(painter, 4), "(K)");
    EXPECT_EQ(row_text(painter, 5), "");
    EXPECT_EQ(painter.at(2, 0).attributes, 0x0B);
    EXPECT_EQ(painter.at(3, 8).attributes, 0x0F) << "the (E) white where it landed";
    EXPECT_EQ(painter.at(3, 11).attributes, 0x07);
    EXPECT_EQ(painter.at(10, 0).attributes, 0x1F) << "the notice in the console's own colours";
    // 27 lines; 10 rows for them, the notice on the last two.
    EXPECT_EQ(row_text(painter, 10), "Okno je male: Tarbik potrebuje alespon");
    EXPECT_EQ(row_text(painter, 11), "80 x 25 znaku.");
    // Right is 39 although no text line of the notice is that long: the rule, and the notice's
    // coloured blanks, reach the edge.
    EXPECT_EQ(rect(frame), (Rect{0, 0, 11, 39}));
    EXPECT_TRUE(frame.cursor_visible);
    // The action line took rows 2 to 4 instead of one, which moves the cursor's line from 3 to 5.
    EXPECT_EQ(frame.cursor_row, 5);
    EXPECT_EQ(frame.cursor_column, 0);
}

TEST(CellPainter, TheCursorIsShownOrHiddenAsTheViewSays) {
    // A sheet of 24 rows with the cursor on row 25.
    Screen screen;
    screen.clear();
    for (int r = 0; r < 24; ++r) {
        screen.write("row");
        screen.new_line();
    }
    CellPainter whole;
    const CellFrame shown = whole.paint(screen, view_for({80, 25}, screen, false), false);
    EXPECT_TRUE(shown.cursor_visible);
    EXPECT_EQ(shown.cursor_row, 24);
    EXPECT_EQ(shown.cursor_column, 0);
    // A painter of its own, so that this too is a first frame.
    CellPainter short_window;
    EXPECT_FALSE(short_window.paint(screen, view_for({80, 24}, screen, false), false).cursor_visible);
}

// One row of the table: the window's inclusive bounds as top, left, bottom, right, the largest
// size the console gives, and the size expected from both. The text names the case when it fails.
struct WindowCase {
    const char* what;
    CellRect window;
    int largest_columns;
    int largest_rows;
    TerminalSize visible;
};

class VisibleSize : public ::testing::TestWithParam<WindowCase> {};

// Each direction is bottom - top + 1 or right - left + 1, limited by the largest size. Rows 275 to
// 299 give 25 wherever the buffer is scrolled; 25 rows with a largest of 24 give 24. A largest
// size of 0 sets no limit, and an empty window (-1 - 0 + 1 = 0) still yields 1 x 1.
TEST_P(VisibleSize, IsTheWindowAsFarAsTheConsoleCanShowIt) {
    const WindowCase& c = GetParam();
    EXPECT_EQ(visible_size(c.window, c.largest_columns, c.largest_rows), c.visible) << c.what;
}

// As the consoles report them after the request for 80 x 25.
INSTANTIATE_TEST_SUITE_P(
    Table, VisibleSize,
    ::testing::Values(
        WindowCase{"a console that took the request", {0, 0, 24, 79}, 80, 25, {80, 25}},
        WindowCase{"a larger window", {0, 0, 49, 119}, 120, 50, {120, 50}},
        WindowCase{"a window scrolled down its buffer", {275, 0, 299, 79}, 80, 25, {80, 25}},
        WindowCase{"Wine in a terminal of 80 x 24", {0, 0, 24, 79}, 80, 24, {80, 24}},
        WindowCase{"Wine in a terminal of 60 x 20", {0, 0, 24, 79}, 60, 20, {60, 20}},
        WindowCase{"a terminal that kept its size", {0, 0, 23, 79}, 80, 25, {80, 24}},
        WindowCase{"the largest size not known", {0, 0, 24, 79}, 0, 0, {80, 25}},
        WindowCase{"no window at all", {0, 0, -1, -1}, 0, 0, {1, 1}}));

}  // namespace
}  // namespace tarbik::windows
