#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/fakes.h"
#include "support/vt.h"

namespace tarbik {
namespace {

using testing::VirtualTerminal;

// A frame of the whole screen (the view of a window of 80 x 25), or of `view`.
std::string frame(Renderer& renderer, const Screen& screen, const View& view) {
    testing::FakePort port;
    FrameBuffer out(port);
    renderer.render(screen, view, out);
    out.send();
    return port.output();
}

// "row 1" to "row n" from the top, the cursor on the row below them.
Screen rows_of_text(int n) {
    Screen screen;
    screen.clear();
    for (int r = 0; r < n; ++r) {
        screen.write("row " + std::to_string(r + 1));
        screen.new_line();
    }
    return screen;
}

std::string frame(Renderer& renderer, const Screen& screen) {
    return frame(renderer, screen, view_for({80, 25}, screen, false));
}

TEST(Renderer, FirstFrameErasesTheTerminalInTheClearedColours) {
    Screen screen;
    screen.clear();
    screen.write("hello");
    Renderer renderer;
    EXPECT_EQ(frame(renderer, screen), "\x1b[H\x1b[2Jhello");
}

struct ColourCase {
    std::uint8_t fg;
    std::uint8_t bg;
    bool bold_bright;
    std::string sgr;
};

class RendererColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(RendererColours, MapPcColoursOntoAnsi) {
    const ColourCase& c = GetParam();
    Screen screen;
    screen.clear();
    screen.set_foreground(c.fg);
    screen.set_background(c.bg);
    screen.put('x');
    Renderer renderer;
    renderer.set_traits({true, c.bold_bright});
    EXPECT_EQ(frame(renderer, screen), "\x1b[H\x1b[2J\x1b[" + c.sgr + "mx");
}

INSTANTIATE_TEST_SUITE_P(
    Table, RendererColours,
    ::testing::Values(ColourCase{1, 0, false, "34;40"}, ColourCase{4, 1, false, "31;44"},
                      ColourCase{6, 4, false, "33;41"}, ColourCase{7, 6, false, "37;43"},
                      ColourCase{8, 0, false, "90;40"}, ColourCase{9, 0, false, "94;40"},
                      ColourCase{12, 0, false, "91;40"}, ColourCase{14, 1, false, "93;44"},
                      ColourCase{15, 0, false, "97;40"}, ColourCase{11, 0, false, "96;40"},
                      ColourCase{14, 1, true, "1;33;44"}, ColourCase{9, 0, true, "1;34;40"},
                      ColourCase{7, 0, true, "37;40"}));

TEST(Renderer, BrightToNormalInBoldModeTurnsBoldOff) {
    Screen screen;
    screen.clear();
    screen.set_foreground(14);
    screen.put('a');
    screen.set_foreground(6);
    screen.put('b');
    Renderer renderer;
    renderer.set_traits({true, true});
    EXPECT_EQ(frame(renderer, screen), "\x1b[H\x1b[2J\x1b[1;33ma\x1b[22mb");
}

TEST(Renderer, SeparatorIsABoxLineInUtf8AndTheLineDrawingSetOtherwise) {
    Screen screen;
    screen.clear();
    screen.put(kHorizontalLine);
    screen.put(kHorizontalLine);
    screen.put('x');
    Renderer utf8;
    EXPECT_EQ(frame(utf8, screen), "\x1b[H\x1b[2J\xE2\x94\x80\xE2\x94\x80x");
    Renderer ascii;
    ascii.set_traits({false, false});
    EXPECT_EQ(frame(ascii, screen), "\x1b[H\x1b[2J\x1b(0qq\x1b(Bx");
}

// A typed letter goes out as its UTF-8 bytes, apart from the separator that
// shares its code page 437 number (0xC4 is both the line and U+00C4 "Ä").
TEST(Renderer, ALetterOutsideAsciiGoesOutInUtf8) {
    Screen screen;
    screen.clear();
    screen.write("Kr\xC4\x8Dma ");
    screen.put(U'\u00C4');
    screen.put(kHorizontalLine);
    screen.put(U'\u6F22');
    Renderer utf8;
    const std::string bytes = frame(utf8, screen);
    EXPECT_EQ(bytes, "\x1b[H\x1b[2JKr\xC4\x8Dma \xC3\x84\xE2\x94\x80\xE6\xBC\xA2");
    VirtualTerminal vt;
    vt.feed(bytes);
    EXPECT_TRUE(vt.unknown().empty());
    EXPECT_EQ(vt.row_text(0), "Kr\xC4\x8Dma \xC3\x84-\xE6\xBC\xA2");
    EXPECT_EQ(vt.column(), 9);
    EXPECT_EQ(vt.differences(screen), "");
    // Nothing outside ASCII can be typed in another locale; the separator
    // still is a line.
    Renderer ascii;
    ascii.set_traits({false, false});
    EXPECT_EQ(frame(ascii, screen), "\x1b[H\x1b[2JKr?ma ?\x1b(0q\x1b(B?");
}

TEST(Renderer, RedrawingTheSameScreenSendsNothing) {
    Screen screen;
    screen.clear();
    screen.write("menu");
    screen.new_line();
    Renderer renderer;
    frame(renderer, screen);
    screen.clear();
    screen.write("menu");
    screen.new_line();
    EXPECT_EQ(frame(renderer, screen), "");
}

TEST(Renderer, FewChangedCellsSendOnlyThoseCells) {
    Screen screen;
    screen.clear();
    screen.write("Sila        12 /0");
    Renderer renderer;
    frame(renderer, screen);
    screen.clear();
    screen.write("Sila        13 /1");
    const std::string bytes = frame(renderer, screen);
    EXPECT_LE(bytes.size(), 12u) << bytes;
    VirtualTerminal vt;
    Renderer fresh;
    vt.feed(frame(fresh, screen));
    EXPECT_EQ(vt.differences(screen), "");
}

// Between two changed cells of a row, a gap of at most two cells that show
// right in the colours in force is written again rather than stepped over;
// a longer gap is stepped over by a cursor move.
TEST(Renderer, AShortGapBetweenChangesIsWrittenAgainALongerOneSteppedOver) {
    struct Case {
        std::string before, after, sent;
    };
    // The cursor stands after the text, at column 6, before and after.
    for (const Case& c : {Case{"abcdef", "XbYdef", "\rXbY\x1b[3C"}, Case{"abcdef", "XbcYef", "\rXbcY\x1b[2C"},
                          Case{"abcdef", "XbcdYf", "\rX\x1b[3CY\x1b[C"}}) {
        Screen screen;
        screen.clear();
        screen.write(c.before);
        Renderer renderer;
        frame(renderer, screen);
        screen.clear();
        screen.write(c.after);
        EXPECT_EQ(frame(renderer, screen), c.sent) << c.after;
    }
}

// A view smaller than the screen carries its notice on rows of its own (at
// 40 columns two, wrapped at a blank), written with the erased terminal and
// only then.
TEST(Renderer, TheNoticeIsWrittenOnItsRowWhenTheTerminalIsErased) {
    Screen screen = rows_of_text(3);
    Renderer renderer;
    const View narrow = view_for({40, 25}, screen, false);
    ASSERT_GE(narrow.notice_row, 0);
    ASSERT_EQ(narrow.notice_lines, 2);
    VirtualTerminal vt(40, 25);
    const std::string first = frame(renderer, screen, narrow);
    vt.feed(first);
    EXPECT_EQ(vt.row_text(narrow.notice_row), "Okno je male: Tarbik potrebuje alespon");
    EXPECT_EQ(vt.row_text(narrow.notice_row + 1), "80 x 25 znaku.");
    const std::string notice(narrow.notice_line(0));
    EXPECT_EQ(frame(renderer, screen, narrow).find(notice), std::string::npos) << "not again unerased";
    renderer.invalidate();
    const std::string again = frame(renderer, screen, narrow);
    EXPECT_NE(again.find(notice), std::string::npos) << "again once erased";
    EXPECT_NE(again.find(narrow.notice_line(1)), std::string::npos) << "its second line too";
}

TEST(Renderer, AfterASuspendTheRepaintSetsEveryColourAgain) {
    Screen screen;
    screen.set_background(color::kBlack);
    screen.set_foreground(color::kLightRed);
    screen.clear();
    screen.write("ab");
    Renderer renderer;
    frame(renderer, screen);
    renderer.forget_attributes();  // the terminal was reset while the program was stopped
    EXPECT_EQ(frame(renderer, screen), "\x1b(B\x1b[0m\x1b[40m\x1b[H\x1b[2J\x1b[91mab");
}

TEST(Renderer, LeavesTheTerminalCursorAtTheModelCursor) {
    Screen screen;
    screen.clear();
    screen.write("abc");
    screen.new_line();
    screen.new_line();
    screen.write("de");
    Renderer renderer;
    VirtualTerminal vt;
    vt.feed(frame(renderer, screen));
    EXPECT_EQ(vt.row(), 2);
    EXPECT_EQ(vt.column(), 2);
}

// Random screens, drawn frame after frame: after every frame the terminal
// shows exactly the model.
TEST(Renderer, AnySequenceOfChangesEndsWithTheTerminalShowingTheModel) {
    for (const bool utf8 : {true, false}) {
        for (const bool bold : {false, true}) {
            std::mt19937 random(utf8 * 2 + bold);
            Screen screen;
            Renderer renderer;
            renderer.set_traits({utf8, bold});
            VirtualTerminal vt;
            screen.clear();
            for (int step = 0; step < 400; ++step) {
                const int ops = static_cast<int>(random() % 60);
                for (int i = 0; i < ops; ++i) {
                    switch (random() % 12) {
                        case 0: screen.set_foreground(static_cast<std::uint8_t>(random() % 16)); break;
                        case 1: screen.set_background(static_cast<std::uint8_t>(random() % 8)); break;
                        case 2: screen.new_line(); break;
                        case 3:
                            if (random() % 8 == 0) screen.clear();
                            break;
                        case 4: screen.put(kHorizontalLine); break;
                        case 5: screen.erase_back(); break;
                        case 6: screen.write("    "); break;
                        case 7:
                            // Typed letters outside ASCII, which only a UTF-8 terminal takes.
                            if (utf8) screen.put(random() % 2 ? U'\u010D' : U'\u00C4');
                            break;
                        default: screen.put(static_cast<char32_t>(' ' + random() % 95));
                    }
                }
                vt.feed(frame(renderer, screen));
                EXPECT_EQ(vt.differences(screen), "");
                ASSERT_EQ(vt.row(), screen.cursor_row());
                ASSERT_EQ(vt.column(), screen.cursor_column());
                ASSERT_TRUE(vt.unknown().empty()) << vt.unknown().front();
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST(Renderer, ACursorOutsideTheViewIsHiddenUntilItsRowIsBackInView) {
    Screen screen = rows_of_text(24);
    Renderer renderer;
    VirtualTerminal vt(80, 24);
    const std::string hidden = frame(renderer, screen, view_for({80, 24}, screen, false));
    vt.feed(hidden);
    EXPECT_EQ(hidden.rfind("\x1b[?25l", 0), 0u) << "hidden before anything is drawn";
    EXPECT_FALSE(vt.cursor_visible());
    EXPECT_EQ(vt.at(23, 0).ch, 'r');  // the last row keeps its text
    // Nothing new: nothing sent, the cursor stays hidden.
    EXPECT_EQ(frame(renderer, screen, view_for({80, 24}, screen, false)), "");

    // Text at the cursor while a line is typed: the view follows, the cursor shows.
    screen.put('x');
    vt.feed(frame(renderer, screen, view_for({80, 24}, screen, true)));
    EXPECT_TRUE(vt.cursor_visible());
    EXPECT_EQ(vt.row(), 22);  // the notice took the last row
    EXPECT_EQ(vt.column(), 1);

    // A suspend gave the terminal back with its cursor shown: hidden again.
    renderer.forget_attributes();
    screen.erase_back();
    const std::string resumed = frame(renderer, screen, view_for({80, 24}, screen, false));
    EXPECT_NE(resumed.find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(resumed.find("\x1b[?25h"), std::string::npos);
}

// Before the terminal is given back, its cursor goes to the start of a row
// where whatever runs next goes on, below what the program showed.
TEST(Renderer, LeavingGoesOnAtTheStartOfARow) {
    Screen question = rows_of_text(1);
    question.write("Napis cislo od 1 do 5 -> 3");
    struct Case {
        const char* name;
        Screen screen;
        bool sends;       // leave() writes anything
        int row;          // the terminal's cursor row then, in column 0
        const char* above;  // the text on the row above it
    };
    const Case cases[] = {
        // The window scrolled by one: the text above a fresh last row.
        {"a hidden cursor below the window's last row", rows_of_text(24), true, 23, "row 24"},
        {"the cursor at the start of a row", rows_of_text(1), false, 1, "row 1"},
        // The program ended behind a question: what runs next goes on below it.
        {"the cursor within a row", question, true, 2, "Napis cislo od 1 do 5 -> 3"},
    };
    for (const Case& c : cases) {
        Renderer renderer;
        VirtualTerminal vt(80, 24);
        const View view = view_for({80, 24}, c.screen, false);
        vt.feed(frame(renderer, c.screen, view));
        testing::FakePort port;
        FrameBuffer out(port);
        renderer.leave(view, out);
        out.send();
        EXPECT_EQ(!port.output().empty(), c.sends) << c.name;
        vt.feed(port.output());
        EXPECT_EQ(vt.row(), c.row) << c.name;
        EXPECT_EQ(vt.column(), 0) << c.name;
        EXPECT_EQ(vt.row_text(c.row - 1), c.above) << c.name;
        EXPECT_EQ(vt.row_text(c.row), "") << c.name;
    }
}

TEST(Renderer, AViewOfFewerRowsShowsTheRowsFromItsTop) {
    const Screen screen = rows_of_text(24);
    Renderer renderer;
    VirtualTerminal vt(80, 24);
    View view;
    view.top = 1;
    view.rows = 24;
    for (int k = 0; k < 24; ++k) view.lines[static_cast<std::size_t>(k)].row = static_cast<std::uint8_t>(k + 1);
    view.cursor_row = 23;
    vt.feed(frame(renderer, screen, view));
    EXPECT_EQ(vt.differences(screen, 1), "");
    EXPECT_EQ(vt.row(), 23);
}

// A frame larger than the buffer is never cut short: it goes out whole, in
// more than one write, none larger than a terminal is promised.
TEST(FrameBuffer, AFrameLargerThanTheBufferArrivesWholeInSeveralWrites) {
    std::string bytes(2 * FrameBuffer::kCapacity + 5, ' ');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    for (const std::size_t piece : {bytes.size(), std::size_t{1000}, std::size_t{1}}) {
        testing::FakePort port;
        FrameBuffer out(port);
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::string_view part = std::string_view(bytes).substr(at, piece);
            if (piece == 1) {
                out.push(part[0]);
            } else {
                out.append(part);
            }
        }
        out.send();
        EXPECT_TRUE(port.output() == bytes) << "in pieces of " << piece;
        ASSERT_EQ(port.frames.size(), 3u) << "in pieces of " << piece;
        for (const std::string& frame : port.frames) EXPECT_LE(frame.size(), FrameBuffer::kCapacity);
    }
}

}  // namespace
}  // namespace tarbik
