// Line input of the console (the number and file-name prompts) under any
// stream of terminal bytes and events.
//
// Input: byte 0 chooses the terminal's traits (bits 0, 1) and the mode (bit
// 2); bytes 1..8 describe the reads, one byte each, taken in turn (bit 7: a
// number read; bit 6: keep the screen instead of clearing it; bit 5: a name
// of at most 8 characters; low bits: the length of the prompt before the
// read). The rest is the keyboard:
//   - raw mode: what the terminal delivers, cut into reads at 0xF0; 0xF1 is
//     a timeout, 0xF2 a change of the window, 0xF3 a continue after a stop,
//     0xF4 Ctrl-Break;
//   - keys mode: one byte per key (characters, Backspace, Enter, Escape,
//     keys without a character, letters outside ASCII, characters that take
//     no cell or two, control characters), with the lines they make worked
//     out by the editing rules beside the console.
//
// Properties:
//   - a line is UTF-8 of printable ASCII and, on a UTF-8 terminal, of
//     characters it shows in one cell, at most 126 characters (at most the
//     limit asked for);
//   - the line as typed is what the screen shows behind the prompt: its
//     characters in the colours in force, then blanks, and Enter leaves the
//     cursor at the start of the row below it;
//   - the cursor stays inside 80 x 25;
//   - what the terminal was sent shows the screen model after every read;
//   - the session ends only when the input runs out (1) or by Ctrl-Break
//     (255), and without Ctrl-Break in the input only by the former;
//   - in keys mode, every read gives exactly the line that the editing
//     rules make of the keys (the first `limit` characters of it; for a
//     number read, the number of the first line that is not blank), and no
//     line that Enter ended is left unread.
#include <algorithm>  // before support/fakes.h, which uses std::copy_n
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "check.h"
#include "console/console.h"
#include "base/number.h"
#include "base/utf8.h"
#include "support/fakes.h"
#include "support/vt.h"
#include "terminal/ansi_terminal.h"

namespace {

using tarbik::Console;
using tarbik::InputStatus;
using tarbik::Screen;
using tarbik::testing::FakeClock;
using tarbik::testing::FakePort;
using tarbik::testing::MemoryFileSystem;
using tarbik::testing::VirtualTerminal;

constexpr std::size_t kHeader = 9;

struct Position {
    int row;
    int col;
};

Position advance(Position at, std::size_t cells) {
    const std::size_t linear = static_cast<std::size_t>(at.row) * Screen::kColumns + static_cast<std::size_t>(at.col) + cells;
    return {static_cast<int>(linear / Screen::kColumns), static_cast<int>(linear % Screen::kColumns)};
}

void check_cursor(const Screen& screen) {
    FUZZ_REQUIRE(screen.cursor_row() >= 0 && screen.cursor_row() < Screen::kRows && screen.cursor_column() >= 0 &&
                     screen.cursor_column() < Screen::kColumns,
                 "cursor at %d,%d", screen.cursor_row(), screen.cursor_column());
}

// The characters of a line, which must be well formed UTF-8.
std::u32string characters(std::string_view line) {
    std::u32string chars;
    while (!line.empty()) {
        const tarbik::Utf8Decoded d = tarbik::utf8_decode(line);
        FUZZ_REQUIRE(d.valid, "byte %d in a line begins no character", static_cast<unsigned char>(line[0]));
        chars += d.ch;
        line.remove_prefix(d.size);
    }
    return chars;
}

void check_line(std::u32string_view line, std::size_t limit, const FakePort& port) {
    FUZZ_REQUIRE(line.size() <= tarbik::LineEditor::kMaxLine && line.size() <= limit, "a line of %zu characters, limit %zu",
                 line.size(), limit);
    for (const char32_t ch : line) {
        const bool ascii = ch >= 0x20 && ch < 0x7F;
        FUZZ_REQUIRE(ascii || (ch >= 0x80 && port.character_width(ch) == 1), "character U+%04X in a line",
                     static_cast<unsigned>(ch));
    }
}

// The typed line on the screen from `start`: `line` in `fg`; when it is the
// whole line on a cleared screen, blanks behind it and the cursor at the
// start of the row below it.
void check_echo(const Screen& screen, Position start, std::u32string_view line, std::uint8_t fg, bool whole) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Position p = advance(start, i);
        const auto& cell = screen.at(p.row, p.col);
        FUZZ_REQUIRE(cell.ch == line[i] && cell.fg == fg, "character %zu of the line is U+%04X in %d, screen U+%04X in %d",
                     i, static_cast<unsigned>(line[i]), fg, static_cast<unsigned>(cell.ch), cell.fg);
    }
    if (!whole) return;
    const Position end = advance(start, line.size());
    // Erased or never typed: blank up to the end of the rows the longest line reaches.
    for (std::size_t i = line.size(); i < tarbik::LineEditor::kMaxLine + 80; ++i) {
        const Position p = advance(start, i);
        if (p.row >= Screen::kRows) break;
        FUZZ_REQUIRE(screen.at(p.row, p.col).ch == ' ', "cell %d,%d behind a line of %zu is U+%04X", p.row, p.col,
                     line.size(), static_cast<unsigned>(screen.at(p.row, p.col).ch));
    }
    FUZZ_REQUIRE(screen.cursor_row() == end.row + 1 && screen.cursor_column() == 0,
                 "cursor at %d,%d after a line ending at %d,%d", screen.cursor_row(), screen.cursor_column(), end.row,
                 end.col);
}

void check_terminal(VirtualTerminal& vt, FakePort& port, std::size_t& fed, const Screen& screen) {
    for (; fed < port.frames.size(); ++fed) vt.feed(port.frames[fed]);
    FUZZ_REQUIRE(vt.unknown().empty(), "the terminal met %s", vt.unknown().front().c_str());
    for (int r = 0; r < Screen::kRows; ++r) {
        for (int c = 0; c < Screen::kColumns; ++c) {
            const auto& cell = screen.at(r, c);
            const auto& shown = vt.at(r, c);
            FUZZ_REQUIRE(cell.ch == shown.ch && cell.bg == shown.bg && (cell.ch == ' ' || cell.fg == shown.fg),
                         "terminal %d,%d shows U+%04X %d/%d, model U+%04X %d/%d", r, c,
                         static_cast<unsigned>(shown.ch), shown.fg, shown.bg, static_cast<unsigned>(cell.ch), cell.fg,
                         cell.bg);
        }
    }
    FUZZ_REQUIRE(vt.row() == screen.cursor_row() && vt.column() == screen.cursor_column(),
                 "terminal cursor %d,%d, model %d,%d", vt.row(), vt.column(), screen.cursor_row(),
                 screen.cursor_column());
}


// Keys mode: each input byte stands for one whole key, so that the lines
// the keys make can be worked out beside the console.
struct KeyScript {
    std::deque<std::u32string> lines;  // the lines that Enter ends, as the editing rules make them
};

std::string utf8(std::u32string_view line) {
    std::string bytes;
    for (const char32_t ch : line) bytes += tarbik::utf8_encode(ch).view();
    return bytes;
}

KeyScript keys_mode_script(const std::uint8_t* data, std::size_t size, FakePort& port) {
    KeyScript script;
    const bool utf8_terminal = port.traits_value.utf8;
    std::u32string line;
    std::string pending;
    bool after_cr = false;  // the last byte sent was a CR, and no silence since
    auto send = [&](std::string_view bytes) {
        pending += bytes;
        after_cr = !bytes.empty() && bytes.back() == '\r';
    };
    auto cut = [&] {
        if (!pending.empty()) port.type(pending);
        pending.clear();
    };
    auto type_char = [&](char ch) {
        send(std::string_view(&ch, 1));
        if (line.size() < tarbik::LineEditor::kMaxLine) line += static_cast<char32_t>(ch);
    };
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0xA0) {
            type_char(static_cast<char>(0x20 + b % 95));
        } else if (b < 0xB0) {
            send((b & 1) ? "\x7f" : "\b");
            if (!line.empty()) line.pop_back();
        } else if (b < 0xB8) {
            // CR or LF; an LF straight after a CR would only end the same line.
            send((b & 1) || after_cr ? "\r" : "\n");
            script.lines.push_back(line);
            line.clear();
        } else if (b < 0xC0) {
            // Escape, known for one by the silence after it.
            send("\x1b");
            cut();
            port.event(InputStatus::Timeout);
            after_cr = false;
            line.clear();
        } else if (b < 0xD0) {
            constexpr const char* kNoCharacter[] = {"\x1b[A", "\x1b[D", "\x1b[3~", "\x1bOP", "\x1b[1;5C",
                                                    "\x1b[H", "\x1bx", "\x1b[24~"};
            send(kNoCharacter[b % 8]);
        } else if (b < 0xD8) {
            // Not taken: control characters, strings that are no key, the
            // euro sign (no letter of the terminal's table), a double-width
            // ideograph, a combining accent.
            constexpr const char* kOther[] = {"\xe2\x82\xac", "\xe6\xbc\xa2", "\x01", "\t", "\x1b[200~",
                                              "\x1b]0;t\x07", "\xcc\x81", "\x00"};
            send(std::string_view(kOther[b % 8], b % 8 == 7 ? 1 : std::strlen(kOther[b % 8])));
        } else if (b < 0xDC) {
            // Letters outside ASCII, taken where the terminal speaks UTF-8.
            constexpr char32_t kLetters[] = {U'\u00e9', U'\u010d', U'\u0158', U'\u017e'};
            const char32_t letter = kLetters[b % 4];
            send(tarbik::utf8_encode(letter).view());
            if (utf8_terminal && line.size() < tarbik::LineEditor::kMaxLine) line += letter;
        } else if (b < 0xE8) {
            cut();
        } else if (b < 0xF0) {
            cut();
            port.event(b & 1 ? InputStatus::Resized : InputStatus::Resumed);
        } else {
            type_char(static_cast<char>('a' + b % 16));
        }
    }
    cut();
    return script;
}

// Raw mode: the bytes as they are, cut into reads at 0xF0, with the events
// 0xF1..0xF4. Gives whether Ctrl-Break may come.
bool raw_mode_script(const std::uint8_t* data, std::size_t size, FakePort& port) {
    bool may_break = false;
    std::string pending;
    auto cut = [&] {
        if (!pending.empty()) port.type(pending);
        pending.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
        switch (data[i]) {
            case 0xF0: cut(); break;
            case 0xF1: cut(); port.event(InputStatus::Timeout); break;
            case 0xF2: cut(); port.event(InputStatus::Resized); break;
            case 0xF3: cut(); port.event(InputStatus::Resumed); break;
            case 0xF4: cut(); port.event(InputStatus::Break); may_break = true; break;
            default:
                if (data[i] == 3) may_break = true;
                pending += static_cast<char>(data[i]);
        }
    }
    cut();
    return may_break;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    FakePort port;
    port.traits_value = {(data[0] & 1) != 0, (data[0] & 2) != 0};
    const bool keys_mode = (data[0] & 4) != 0;
    KeyScript expected;
    bool may_break = false;
    if (keys_mode) {
        expected = keys_mode_script(data + kHeader, size - kHeader, port);
    } else {
        may_break = raw_mode_script(data + kHeader, size - kHeader, port);
    }

    FakeClock clock;
    MemoryFileSystem files;
    tarbik::AnsiTerminal terminal(port);
    Console console(terminal, clock, files);
    VirtualTerminal vt;
    std::size_t fed = 0;
    int status = -1;
    bool reading_number = false;
    try {
        for (std::size_t k = 0;; ++k) {
            const std::uint8_t plan = data[1 + k % (kHeader - 1)];
            const bool number = (plan & 0x80) != 0;
            const bool keep = (plan & 0x40) != 0;
            const std::size_t limit = (plan & 0x20) != 0 ? 8 : tarbik::LineEditor::kMaxLine;
            const std::uint8_t fg = static_cast<std::uint8_t>(k % 16);
            const bool cleared = !keep || k == 0;
            if (cleared) console.clear_screen();
            console.set_text_color(fg);
            console.write_text(std::string((plan & 0x1F) * 79 / 31, 'p'));
            const Screen& screen = console.screen();
            const Position start{screen.cursor_row(), screen.cursor_column()};
            // Room for the longest line and the row below it: nothing scrolls.
            const bool in_place = advance(start, tarbik::LineEditor::kMaxLine).row + 1 < Screen::kRows;
            reading_number = number;
            if (number) {
                const std::optional<std::int32_t> value = console.read_number_line();
                if (keys_mode) {
                    // Blank lines are passed over; the first other line is the answer.
                    tarbik::NumberLine want;
                    do {
                        FUZZ_REQUIRE(!expected.lines.empty(), "a number read more lines than were typed");
                        want = tarbik::parse_number_line(utf8(expected.lines.front()));
                        expected.lines.pop_front();
                    } while (want.kind == tarbik::NumberLine::Kind::Blank);
                    const bool same = want.kind == tarbik::NumberLine::Kind::Number ? value && *value == want.value
                                                                                    : !value.has_value();
                    FUZZ_REQUIRE(same, "number read gave %s %d, the typed line %s %d", value ? "value" : "nothing",
                                 value.value_or(0), want.kind == tarbik::NumberLine::Kind::Number ? "holds" : "refuses",
                                 want.value);
                }
            } else {
                const std::string bytes(console.read_text_line(limit));
                const std::u32string line = characters(bytes);
                check_line(line, limit, port);
                if (in_place) check_echo(screen, start, line, fg, cleared && limit == tarbik::LineEditor::kMaxLine);
                if (keys_mode) {
                    FUZZ_REQUIRE(!expected.lines.empty(), "a line read without Enter typed");
                    const std::u32string want = expected.lines.front().substr(0, limit);
                    expected.lines.pop_front();
                    FUZZ_REQUIRE(line == want, "read '%s', typed '%s'", bytes.c_str(), utf8(want).c_str());
                }
            }
            check_cursor(screen);
            console.flush();
            check_terminal(vt, port, fed, screen);
        }
    } catch (const tarbik::ProgramExit& end) {
        status = end.status;
    }
    FUZZ_REQUIRE(status == 1 || (status == 255 && may_break), "the session ended with %d", status);
    if (keys_mode) {
        // A number read that the end of the input cut short has taken the
        // blank lines typed before the end; any other line would have ended it.
        for (const std::u32string& line : expected.lines) {
            FUZZ_REQUIRE(reading_number && tarbik::parse_number_line(utf8(line)).kind == tarbik::NumberLine::Kind::Blank,
                         "%zu typed lines never read, the first '%s'", expected.lines.size(), utf8(line).c_str());
        }
    }
    check_cursor(console.screen());
    check_terminal(vt, port, fed, console.screen());
    return 0;
}
