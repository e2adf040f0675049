// The screen model under any sequence of colour changes, clears, writes,
// line ends and erasures, decoded from the input bytes, and the renderer
// drawing it now and then onto a terminal emulator.
//
// Properties:
//   - the model matches a plain reference of the PC screen rules kept here
//     (wrap after the last column, scroll at the bottom with a blank row in
//     the colours in force, Backspace-style erasure that stops at the top
//     left), cell by cell and at the cursor;
//   - the cursor is always inside 80 x 25, every foreground is 0..15 or the
//     terminal's own, every background 0..7 or the terminal's own;
//   - after every frame, in a window of any size, the emulated terminal
//     shows the model's view cell by cell (each line a piece of a row, a
//     narrow window's long rows wrapped) and the notice's lines within the
//     width; its cursor is shown exactly when a line shows the model's
//     cursor cell (always while a line is typed) and then stands on it, and
//     it met no sequence it does not know.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "console/screen.h"
#include "base/utf8.h"
#include "console/view.h"
#include "support/fakes.h"
#include "support/vt.h"
#include "terminal/renderer.h"

namespace {

using tarbik::Cell;
using tarbik::Screen;
namespace color = tarbik::color;

constexpr int kColumns = 80;
constexpr int kRows = 25;

// The PC screen rules, written out plainly.
struct Reference {
    std::array<std::array<Cell, kColumns>, kRows> cells{};
    int row = 0;
    int col = 0;
    std::uint8_t fg = color::kDefault;
    std::uint8_t bg = color::kDefault;

    void set_foreground(std::uint8_t c) { fg = c == color::kDefault ? c : static_cast<std::uint8_t>(c % 16); }
    void set_background(std::uint8_t c) { bg = c == color::kDefault ? c : static_cast<std::uint8_t>(c % 8); }
    void clear() {
        for (auto& line : cells) line.fill(Cell{' ', fg, bg});
        row = col = 0;
    }
    void new_line() {
        col = 0;
        if (row < kRows - 1) {
            ++row;
            return;
        }
        for (int r = 0; r + 1 < kRows; ++r) cells[r] = cells[r + 1];
        cells[kRows - 1].fill(Cell{' ', fg, bg});
    }
    void put(char32_t ch) {
        cells[row][col] = Cell{ch, fg, bg};
        if (++col == kColumns) new_line();
    }
    void erase_back() {
        if (row == 0 && col == 0) return;
        if (col == 0) {
            --row;
            col = kColumns - 1;
        } else {
            --col;
        }
        cells[row][col] = Cell{' ', fg, bg};
    }
};

bool valid_fg(std::uint8_t c) { return c <= 15 || c == color::kDefault; }
bool valid_bg(std::uint8_t c) { return c <= 7 || c == color::kDefault; }

void check_model(const Screen& screen, const Reference& ref, std::size_t op, bool cells) {
    FUZZ_REQUIRE(screen.cursor_row() >= 0 && screen.cursor_row() < kRows && screen.cursor_column() >= 0 &&
                     screen.cursor_column() < kColumns,
                 "cursor %d,%d after operation %zu", screen.cursor_row(), screen.cursor_column(), op);
    FUZZ_REQUIRE(screen.cursor_row() == ref.row && screen.cursor_column() == ref.col,
                 "cursor %d,%d, reference %d,%d after operation %zu", screen.cursor_row(),
                 screen.cursor_column(), ref.row, ref.col, op);
    FUZZ_REQUIRE(screen.foreground() == ref.fg && screen.background() == ref.bg,
                 "colours %d/%d, reference %d/%d", screen.foreground(), screen.background(), ref.fg, ref.bg);
    if (!cells) return;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = screen.at(r, c);
            FUZZ_REQUIRE(valid_fg(cell.fg) && valid_bg(cell.bg), "cell %d,%d colours %d/%d", r, c, cell.fg,
                         cell.bg);
            FUZZ_REQUIRE(cell == ref.cells[r][c], "cell %d,%d is U+%04X %d/%d, reference U+%04X %d/%d after op %zu",
                         r, c, static_cast<unsigned>(cell.ch), cell.fg, cell.bg,
                         static_cast<unsigned>(ref.cells[r][c].ch), ref.cells[r][c].fg, ref.cells[r][c].bg, op);
        }
    }
}

void check_terminal(const tarbik::testing::VirtualTerminal& vt, const Screen& screen,
                    const tarbik::View& view, bool typing, bool utf8, const std::string& frame) {
    FUZZ_REQUIRE(vt.unknown().empty(), "the terminal met %s in a frame of %zu bytes",
                 vt.unknown().front().c_str(), frame.size());
    for (int r = 0; r < view.rows; ++r) {
        for (int c = 0; c < view.columns; ++c) {
            const Cell cell = view.cell(screen, r, c);
            const auto& shown = vt.at(r, c);
            // What the terminal cannot show comes out as '?' (controls, and
            // letters outside ASCII where the terminal is not UTF-8); a
            // blank shows only its background.
            const bool showable = (cell.ch >= 0x20 && cell.ch < 0x7F) || cell.ch == tarbik::kHorizontalLine ||
                                  (utf8 && cell.ch >= 0xA0 && tarbik::is_unicode_scalar(cell.ch));
            const char32_t ch = showable ? cell.ch : U'?';
            const bool same = ch == shown.ch && cell.bg == shown.bg && (ch == ' ' || cell.fg == shown.fg);
            const tarbik::ViewLine& line = view.lines[static_cast<std::size_t>(r)];
            FUZZ_REQUIRE(same, "terminal %d,%d shows U+%04X %d/%d, model U+%04X %d/%d (view %d+%d, line %d:%d+%d of %d)",
                         r, c, static_cast<unsigned>(shown.ch), shown.fg, shown.bg, static_cast<unsigned>(cell.ch),
                         cell.fg, cell.bg, view.top, view.rows, line.row, line.start, line.length, view.columns);
        }
    }
    for (int k = 0; view.notice_row >= 0 && k < view.notice_lines; ++k) {
        const std::string_view line = view.notice_line(k);
        FUZZ_REQUIRE(!line.empty() && line.size() <= static_cast<std::size_t>(view.columns),
                     "notice line %d of %zu characters in %d columns", k, line.size(), view.columns);
        for (std::size_t c = 0; c < line.size(); ++c) {
            FUZZ_REQUIRE(vt.at(view.notice_row + k, static_cast<int>(c)).ch == static_cast<char32_t>(line[c]),
                         "notice line %d, column %zu", k, c);
        }
    }
    // The model's cursor cell is in the view where a line shows it; the
    // terminal's cursor is shown exactly then, and stands on that cell; a
    // line being typed is always in view.
    int row = -1;
    int col = -1;
    for (int r = 0; r < view.rows && row < 0; ++r) {
        const tarbik::ViewLine& line = view.lines[static_cast<std::size_t>(r)];
        const int at = screen.cursor_column() - line.start;
        if (line.row == screen.cursor_row() && at >= 0 && at < line.length && at < view.columns) {
            row = r;
            col = at;
        }
    }
    const bool in_view = row >= 0;
    FUZZ_REQUIRE(vt.cursor_visible() == in_view, "terminal cursor %s, model cursor %d,%d, view %d+%d of %d columns",
                 vt.cursor_visible() ? "shown" : "hidden", screen.cursor_row(), screen.cursor_column(), view.top,
                 view.rows, view.columns);
    FUZZ_REQUIRE(in_view || !typing, "a line typed at %d,%d out of the view %d+%d", screen.cursor_row(),
                 screen.cursor_column(), view.top, view.rows);
    if (in_view) {
        FUZZ_REQUIRE(vt.row() == row && vt.column() == col, "terminal cursor %d,%d, model %d,%d in the view",
                     vt.row(), vt.column(), row, col);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Screen screen;
    Reference ref;
    tarbik::Renderer renderer;
    renderer.set_traits({(data[0] & 1) != 0, (data[0] & 2) != 0});
    // Room for the largest window, the notice below the screen included.
    tarbik::testing::VirtualTerminal vt(100, 30);
    tarbik::TerminalSize window{};
    bool typing = false;
    tarbik::View view = tarbik::view_for(window, screen, typing);
    tarbik::testing::FakePort port;
    tarbik::FrameBuffer frame(port);
    // Draws the view of the model in the window, as the console does; gives
    // the bytes of the frame.
    auto render = [&] {
        const tarbik::View next = tarbik::view_for(window, screen, typing);
        if (!next.same_layout(view)) renderer.invalidate();
        view = next;
        port.frames.clear();
        renderer.render(screen, view, frame);
        frame.send();
        return port.output();
    };
    // The model is drawn only from its first clear on, as the console does.
    screen.clear();
    ref.clear();

    for (std::size_t i = 1; i < size; ++i) {
        const std::uint8_t op = data[i];
        const std::uint8_t arg = i + 1 < size ? data[i + 1] : 0;
        switch (op >> 4) {
            case 0:  // a foreground, also out of range or the terminal's own
                screen.set_foreground(arg);
                ref.set_foreground(arg);
                ++i;
                break;
            case 1:
                screen.set_background(arg);
                ref.set_background(arg);
                ++i;
                break;
            case 2:
                if ((op & 0x0F) == 0) {
                    screen.clear();
                    ref.clear();
                } else {
                    screen.set_foreground(op & 0x0F);
                    ref.set_foreground(op & 0x0F);
                }
                break;
            case 3:
                screen.new_line();
                ref.new_line();
                break;
            case 4:
                for (int k = 0; k <= (op & 0x0F); ++k) {
                    screen.erase_back();
                    ref.erase_back();
                }
                break;
            case 5: {
                // A run of text: the next bytes, as many as the low bits say.
                const std::size_t n = std::min<std::size_t>(op & 0x0F, size - i - 1);
                std::string text(reinterpret_cast<const char*>(data + i + 1), n);
                // Written as UTF-8: a byte that begins no character is a "?".
                screen.write(text);
                for (std::string_view rest = text; !rest.empty();) {
                    const tarbik::Utf8Decoded d = tarbik::utf8_decode(rest);
                    ref.put(d.valid ? d.ch : U'?');
                    rest.remove_prefix(d.size);
                }
                i += n;
                break;
            }
            case 6: {
                // A long run of one character: the separator, a letter
                // outside ASCII, or another.
                const char32_t ch = (op & 1) ? tarbik::kHorizontalLine : (op & 2) ? U'\u010d' : U'=';
                for (int k = 0; k < 79; ++k) {
                    screen.put(ch);
                    ref.put(ch);
                }
                break;
            }
            case 7:
                // A window of another size, with or without a line being typed.
                window.columns = 1 + ((op & 0x0F) * 7 + arg) % 100;
                window.rows = 1 + arg % 30;
                typing = (op & 1) != 0;
                ++i;
                [[fallthrough]];
            case 8: {
                const std::string bytes = render();
                vt.feed(bytes);
                check_terminal(vt, screen, view, typing, (data[0] & 1) != 0, bytes);
                break;
            }
            default:
                screen.put(op);  // U+0090..U+00FF: C1 controls and Latin-1 letters
                ref.put(op);
        }
        // The cells are compared now and then and at every frame; the cursor
        // and the colours after every operation.
        check_model(screen, ref, i, ((op >> 4) >= 7 && (op >> 4) <= 8) || i % 32 == 0);
    }
    check_model(screen, ref, size, true);
    const std::string bytes = render();
    vt.feed(bytes);
    check_terminal(vt, screen, view, typing, (data[0] & 1) != 0, bytes);
    return 0;
}
