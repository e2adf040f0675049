// The sheet screen against the screen model, text and colour per cell.
#include "sheet/sheet_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/derive.h"
#include "support/characters.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace tarbik {
namespace {

using testing::character;
using testing::row_text;
using testing::Session;

// Parentheses pick the constructor that takes a count and a character; braces would build a
// two-character string from 79 and the hyphen.
const std::string kSeparator(79, '-');
const std::string kActions = "Co chcete udelat? Export textu do souboru (E), Znovu nahazet (N), Konec (K)";

// One sheet and the text it must give. The rows are literals, so a wrong value in the sheet fails
// the test just as a wrong layout does.
struct SheetCase {
    const char* what;
    CharacterSheet sheet;
    // Row r of the screen is at index r - 1. The test reads 24 entries without checking the size,
    // so a blank row needs its empty string.
    std::vector<std::string> rows;  // rows 1 to 24
};

// The order matters: the later tests take cases 0 and 1 by index. The four loads are one to four
// times the base, so the first dwarf's 420 gives 840, 1260 and 1680.
std::vector<SheetCase> sheet_cases() {
    return {
        {"dwarf warrior: negative, zero and positive bonuses, magic 0",
         character(Race::Trpaslik, Profession::Valecnik, {16, 9, 18, 11, 8}),
         {"Rasa a povolani: TRPASLIK VALECNIK", "", "Sila        16 /2", "Obratnost   9 /-1",
          "Odolnost    18 /3", "Inteligence 11 /0", "Charisma    8 /-1", "", "Zivoty:     13", "Magy:       0",
          "Velikost:   A", "", "Postreh: OBJEKTY - 16%", "         MECHAN. - 5%", "", "NOSNOST:",
          "zadne nalozeni - 420 mn", "mirne nalozeni - 840 mn", "stredni naloz. - 1260 mn",
          "velke nalozeni - 1680 mn", "", "Pohyblivost: 11", kSeparator, kActions}},
        {"the longest first row, magic 9",
         character(Race::Trpaslik, Profession::Alchymista, {12, 17, 20, 13, 7}),
         {"Rasa a povolani: TRPASLIK ALCHYMISTA", "", "Sila        12 /0", "Obratnost   17 /3",
          "Odolnost    20 /4", "Inteligence 13 /1", "Charisma    7 /-2", "", "Zivoty:     11", "Magy:       9",
          "Velikost:   A", "", "Postreh: OBJEKTY - 18%", "         MECHAN. - 6%", "", "NOSNOST:",
          "zadne nalozeni - 360 mn", "mirne nalozeni - 720 mn", "stredni naloz. - 1080 mn",
          "velke nalozeni - 1440 mn", "", "Pohyblivost: 11", kSeparator, kActions}},
        {"strongest troll: four-digit loads", character(Race::Kroll, Profession::Valecnik, {21, 5, 21, 7, 1}),
         {"Rasa a povolani: KROLL VALECNIK", "", "Sila        21 /5", "Obratnost   5 /-3", "Odolnost    21 /5",
          "Inteligence 7 /-2", "Charisma    1 /-5", "", "Zivoty:     15", "Magy:       0", "Velikost:   C", "",
          "Postreh: OBJEKTY - 12%", "         MECHAN. - 3%", "", "NOSNOST:", "zadne nalozeni - 510 mn",
          "mirne nalozeni - 1020 mn", "stredni naloz. - 1530 mn", "velke nalozeni - 2040 mn", "",
          "Pohyblivost: 18", kSeparator, kActions}},
        {"barbarian ranger: two-digit objects chance",
         character(Race::Barbar, Profession::Hranicar, {17, 13, 16, 17, 16}),
         {"Rasa a povolani: BARBAR HRANICAR", "", "Sila        17 /3", "Obratnost   13 /1", "Odolnost    16 /2",
          "Inteligence 17 /3", "Charisma    16 /2", "", "Zivoty:     10", "Magy:       0", "Velikost:   B", "",
          "Postreh: OBJEKTY - 22%", "         MECHAN. - 8%", "", "NOSNOST:", "zadne nalozeni - 450 mn",
          "mirne nalozeni - 900 mn", "stredni naloz. - 1350 mn", "velke nalozeni - 1800 mn", "",
          "Pohyblivost: 19", kSeparator, kActions}},
    };
}

TEST(SheetScreen, RowsMatchTheLayout) {
    for (const SheetCase& c : sheet_cases()) {
        // A new session for each case, so that no text, colour or cursor position carries over
        // from the sheet before.
        Session s;
        s.console.clear_screen();
        // A colour other than the white expected at the end, so that the last check shows a change
        // made by show_sheet.
        s.console.set_text_color(color::kLightGrey);
        show_sheet(s.console, c.sheet);
        const Screen& screen = s.console.screen();
        for (int r = 0; r < 24; ++r) {
            EXPECT_EQ(row_text(screen, r), c.rows[static_cast<std::size_t>(r)]) << c.what << ", row " << r + 1;
        }
        // Row 25 stays empty and holds the cursor at its start: the drawing ends one line below
        // the actions and has not scrolled the first row away.
        EXPECT_EQ(row_text(screen, 24), "") << c.what;
        EXPECT_EQ(screen.cursor_row(), 24) << c.what;
        EXPECT_EQ(screen.cursor_column(), 0) << c.what;
        EXPECT_EQ(screen.foreground(), color::kWhite) << c.what;
    }
}

// The colour of every written cell: runs of (columns, colour) per row.
TEST(SheetScreen, EveryPieceHasItsColour) {
    // A stretch of neighbouring columns in one colour; blanks count towards its length.
    struct Run {
        int columns;
        std::uint8_t fg;
    };
    // Rows are numbered from 1, and the blank ones (2, 8, 12, 15 and 21) are left out. In row 24
    // the runs add up to 18 + 24 + 3 + 15 + 4 + 7 + 4 = 75, the length of kActions; a changed
    // wording there needs new run lengths.
    const std::vector<std::pair<int, std::vector<Run>>> rows = {
        {1, {{80, 12}}},  {3, {{80, 9}}},  {4, {{80, 9}}},  {5, {{80, 9}}},   {6, {{80, 9}}},  {7, {{80, 9}}},
        {9, {{80, 14}}},  {10, {{80, 14}}}, {11, {{80, 9}}}, {13, {{8, 14}, {72, 9}}}, {14, {{80, 9}}},
        {16, {{80, 14}}}, {17, {{80, 9}}}, {18, {{80, 9}}}, {19, {{80, 9}}}, {20, {{80, 9}}}, {22, {{80, 15}}},
        {23, {{80, 15}}}, {24, {{18, 11}, {24, 7}, {3, 15}, {15, 7}, {4, 15}, {7, 7}, {4, 15}}},
    };
    Session s;
    // Set before the clearing, because the background is checked in blank cells too.
    s.console.set_text_background(color::kBlack);
    s.console.clear_screen();
    s.console.set_text_color(color::kLightGrey);
    show_sheet(s.console, sheet_cases()[0].sheet);
    const Screen& screen = s.console.screen();
    for (const auto& [row, runs] : rows) {
        int column = 0;
        for (const Run& run : runs) {
            // The column runs on from one run to the next, and the second condition keeps it on
            // the screen if the runs add up to more than its width.
            for (int k = 0; k < run.columns && column < Screen::kColumns; ++k, ++column) {
                const Cell& cell = screen.at(row - 1, column);
                // A blank shows no foreground, so its colour is left free; a run may therefore
                // begin or end with a space of either neighbour's colour.
                if (cell.ch != ' ') {
                    ASSERT_EQ(cell.fg, run.fg) << "row " << row << ", column " << column + 1;
                }
                ASSERT_EQ(cell.bg, color::kBlack);
            }
        }
    }
    // The separator is 79 horizontal lines; column 80 stays blank.
    for (int c = 0; c < 79; ++c) ASSERT_EQ(screen.at(22, c).ch, kHorizontalLine) << c;
    EXPECT_EQ(screen.at(22, 79).ch, ' ');
}

// The first sheet drawn has the longer first row: ALCHYMISTA is two letters longer than VALECNIK,
// so without clearing the row would end in VALECNIKTA. The test itself does not clear between the
// two drawings, which leaves that to show_sheet.
TEST(SheetScreen, DrawingAgainClearsThePreviousSheet) {
    Session s;
    s.console.clear_screen();
    show_sheet(s.console, sheet_cases()[1].sheet);
    // The first drawing left the foreground white; this gives the second one the same starting
    // colour as in the other tests.
    s.console.set_text_color(color::kLightGrey);
    show_sheet(s.console, sheet_cases()[0].sheet);
    EXPECT_EQ(row_text(s.console.screen(), 0), "Rasa a povolani: TRPASLIK VALECNIK");
    // A row far down the sheet, where the old 18% must have given way to 16%; it also shows that
    // the second drawing started from the top again, not from row 25.
    EXPECT_EQ(row_text(s.console.screen(), 12), "Postreh: OBJEKTY - 16%");
}

}  // namespace
}  // namespace tarbik
