/*
 * Drives a screen of 25 rows and 80 columns through writes, line ends, clears and erasures, then
 * reads back cells, cursor and colours. Cells are read either one at a time with at() or as a
 * whole row through row_text. The cursor and the colours in force carry over from call to call, so
 * the order of the calls inside a test matters. Each test builds its own screens, so nothing
 * passes from one test to the next.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"

namespace tarbik {
namespace {

using testing::row_text;

TEST(Screen, StartsBlankInTheTerminalsColoursWithTheCursorTopLeft) {
    const Screen screen;
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 0);
    EXPECT_EQ(screen.at(24, 79), (Cell{' ', color::kDefault, color::kDefault}));
}

TEST(Screen, ClearFillsEveryCellInTheColoursInForceAndHomesTheCursor) {
    Screen screen;
    // Leaves text in row 0 and the cursor in row 1, so that clear() has both characters to remove
    // and a cursor to bring home.
    screen.write("abc");
    screen.new_line();
    screen.set_foreground(color::kYellow);
    screen.set_background(color::kBlue);
    screen.clear();
    for (int r = 0; r < Screen::kRows; ++r) {
        for (int c = 0; c < Screen::kColumns; ++c) {
            ASSERT_EQ(screen.at(r, c), (Cell{' ', color::kYellow, color::kBlue})) << r << "," << c;
        }
    }
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 0);
    EXPECT_EQ(screen.clear_background(), color::kBlue);
}

TEST(Screen, TheLastColumnMovesTheCursorToTheNextRowAtOnce) {
    Screen screen;
    // 79 characters fill columns 0 to 78 and leave the cursor on column 79, still in row 0. The
    // next put() fills that last cell and moves the cursor on.
    screen.write(std::string(79, 'a'));
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 79);
    screen.put('b');
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 0);
    // 80 characters and a line end leave an empty row.
    screen.new_line();
    EXPECT_EQ(screen.cursor_row(), 2);
    EXPECT_EQ(row_text(screen, 1), "");
    // 79 characters and a line end do not.
    screen.write(std::string(79, 'c'));
    screen.new_line();
    EXPECT_EQ(screen.cursor_row(), 3);
}

TEST(Screen, BelowTheBottomRowTheScreenScrollsAndTheNewRowIsBlankInTheColoursInForce) {
    Screen screen;
    for (int r = 0; r < Screen::kRows; ++r) {
        screen.write("row " + std::to_string(r + 1));
        // No line end after the 25th row: it would scroll already here, and "row 1" would be gone
        // before the scroll under test.
        if (r + 1 < Screen::kRows) screen.new_line();
    }
    EXPECT_EQ(screen.cursor_row(), 24);
    screen.set_foreground(color::kLightCyan);
    screen.set_background(color::kBlue);
    screen.new_line();
    EXPECT_EQ(row_text(screen, 0), "row 2");
    EXPECT_EQ(row_text(screen, 23), "row 25");
    EXPECT_EQ(row_text(screen, 24), "");
    EXPECT_EQ(screen.at(24, 0), (Cell{' ', color::kLightCyan, color::kBlue}));
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 0);

    // Writing into the very last cell scrolls at once.
    for (int c = 0; c < Screen::kColumns; ++c) screen.put('z');
    EXPECT_EQ(row_text(screen, 23), std::string(80, 'z'));
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(Screen, CharactersTakeTheColoursInForceWhenWritten) {
    Screen screen;
    screen.set_foreground(color::kLightRed);
    screen.put('a');
    screen.set_foreground(color::kLightBlue);
    screen.set_background(color::kBlue);
    screen.put('b');
    EXPECT_EQ(screen.at(0, 0), (Cell{'a', color::kLightRed, color::kDefault}));
    EXPECT_EQ(screen.at(0, 1), (Cell{'b', color::kLightBlue, color::kBlue}));
}

TEST(Screen, ColourNumbersOutOfRangeKeepTheirLowBits) {
    Screen screen;
    screen.set_foreground(0x1E);  // blink bit and yellow
    // 9 is 8 + 1, and without the 8 it leaves 1, the blue of the next check but one. The
    // foreground keeps one bit more than the background: 0x1E loses 16 and leaves 14.
    screen.set_background(9);
    EXPECT_EQ(screen.foreground(), color::kYellow);
    EXPECT_EQ(screen.background(), color::kBlue);
}

TEST(Screen, EraseBackUndoesEchoAcrossTheRowStartButNotPastTheTopLeft) {
    Screen screen;
    screen.write(std::string(80, 'x'));
    // The 80 characters before have moved the cursor to row 1, so "y" lands at row 1, column 0.
    // The first erase_back() removes it; the second steps back over the row start and blanks
    // column 79 of row 0, leaving 79 characters.
    screen.put('y');
    screen.erase_back();
    screen.erase_back();
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 79);
    EXPECT_EQ(row_text(screen, 0), std::string(79, 'x'));
    EXPECT_EQ(row_text(screen, 1), "");

    Screen empty;
    empty.erase_back();
    EXPECT_EQ(empty.cursor_row(), 0);
    EXPECT_EQ(empty.cursor_column(), 0);
}

// Text is UTF-8: one cell per character; a byte that begins no well formed
// character (cut short, over-long, a surrogate, a stray continuation) is
// one "?".
TEST(Screen, WrittenTextIsUtf8WithOneCellPerCharacter) {
    struct Case {
        std::string_view bytes;
        std::u32string cells;
    };
    const Case cases[] = {
        {"Kr\xC4\x8Dma", U"Kr\u010Dma"},
        {"\xE2\x94\x80\xC3\x84", U"\u2500\u00C4"},
        {"\xF0\x9F\x98\x80!", U"\U0001F600!"},
        {"\xC4" "a", U"?a"},
        {"\xE2\x94" "x", U"??x"},
        {"\xC0\x80", U"??"},
        {"\xED\xA0\x80", U"???"},
        {"\x80\xFF" "b", U"??b"},
        {"\xF4\x90\x80\x80", U"????"},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.clear();
        screen.write(c.bytes);
        std::u32string cells;
        // The cursor column serves as the number of cells written, which holds only while a case
        // fits in row 0. A case of 80 characters or more would wrap and be read short.
        for (int col = 0; col < screen.cursor_column(); ++col) cells += screen.at(0, col).ch;
        // Compared as a plain bool, so the message prints the input bytes to tell which case
        // failed.
        EXPECT_TRUE(cells == c.cells) << ::testing::PrintToString(std::string(c.bytes));
    }
}

}  // namespace
}  // namespace tarbik
