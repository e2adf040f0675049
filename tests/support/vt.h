// A small terminal emulator for tests: it interprets what the renderer sends
// (cursor addressing and visibility, erasing, SGR colours, the line-drawing
// set, UTF-8 characters) with autowrap off, and keeps the cells in PC colour numbers,
// so that a test can compare what a terminal would show with the screen model.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "base/utf8.h"

namespace tarbik::testing {

// State changes only through feed(); the other public methods just read it. A sequence or a UTF-8
// character must lie whole within one feed() call: nothing unfinished is carried over, so one cut
// between two calls ends up in unknown().
class VirtualTerminal {
public:
    struct Shown {
        char32_t ch = ' ';
        std::uint8_t fg = color::kDefault;
        std::uint8_t bg = color::kDefault;
    };

    VirtualTerminal(int columns = 80, int rows = 25) : columns_(columns), rows_(rows), cells_(columns * rows) {}

    int row() const { return row_; }
    int column() const { return col_; }
    bool autowrap() const { return autowrap_; }
    bool cursor_visible() const { return cursor_visible_; }
    // Row and column count from 0 and are not checked. Cells lie row after row: with 80 columns,
    // row 2, column 5 is cell 165.
    const Shown& at(int row, int column) const { return cells_[row * columns_ + column]; }
    // A row's characters in UTF-8, blanks at the end dropped; the horizontal
    // line as '-'.
    std::string row_text(int row) const {
        std::string text;
        for (int c = 0; c < columns_; ++c) {
            const char32_t ch = at(row, c).ch;
            text += ch == kHorizontalLine ? "-" : utf8_encode(ch).view();
        }
        // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
        // is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // Sequences the emulator did not know; a test expects none.
    const std::vector<std::string>& unknown() const { return unknown_; }

    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                // escape() returns the index of the last byte it used; the loop's ++i then steps
                // to the next one.
                i = escape(bytes, i);
            } else if (b == '\r') {
                col_ = 0;
            } else if (b == '\n') {
                // A line feed keeps the column. On the last of 25 rows, row_ goes from 24 to 25,
                // the screen scrolls and row_ returns to 24.
                if (++row_ == rows_) {
                    scroll();
                    row_ = rows_ - 1;
                }
            } else if (b >= 0x20 && b < 0x7f) {
                put(line_drawing_ && b == 'q' ? kHorizontalLine : b);
            } else if (const std::size_t n = utf8_length(bytes.substr(i)); n != 0) {
                put(utf8_value(bytes.substr(i, n)));
                i += n - 1;
            } else {
                // One byte is reported and skipped, so the continuation bytes of a broken
                // character are reported one by one after it.
                unknown_.push_back(std::string(1, static_cast<char>(b)));
            }
        }
    }

    // Where the top left 80 x 25 does not look like the screen model (rows
    // from `top`): the first five cells that differ, one per line, and how
    // many differ in all; empty when it looks the same.
    std::string differences(const Screen& screen, int top = 0) const {
        std::string report;
        int mismatches = 0;
        for (int r = 0; r < std::min(rows_, Screen::kRows); ++r) {
            for (int c = 0; c < std::min(columns_, Screen::kColumns); ++c) {
                const Cell& cell = screen.at(top + r, c);
                const Shown& shown = at(r, c);
                // The foreground of a blank cannot be seen, so a space may differ in it; its
                // background must agree.
                const bool same = cell.ch == shown.ch && cell.bg == shown.bg &&
                                  (cell.ch == ' ' || cell.fg == shown.fg);
                // Mismatches go on being counted after the fifth line, for the total below.
                if (!same && ++mismatches <= 5) {
                    char line[96];
                    std::snprintf(line, sizeof line, "cell %d,%d: model U+%04X %d/%d, terminal U+%04X %d/%d\n", r + 1,
                                  c + 1, static_cast<unsigned>(cell.ch), cell.fg, cell.bg,
                                  static_cast<unsigned>(shown.ch), shown.fg, shown.bg);
                    report += line;
                }
            }
        }
        if (mismatches > 0) report += std::to_string(mismatches) + " cells differ\n";
        return report;
    }

private:
    // The ANSI number has red in bit 0 and blue in bit 2, the PC number the other way round; green
    // stays in bit 1. Red 1 becomes 4, cyan 6 becomes 3.
    static std::uint8_t pc_of(int ansi) { return static_cast<std::uint8_t>(((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2)); }

    // The bytes of the UTF-8 character at the front, or 0 when there is
    // none: a lead byte and its continuation bytes, nothing over-long.
    static std::size_t utf8_length(std::string_view bytes) {
        const auto lead = static_cast<unsigned char>(bytes[0]);
        // C0 and C1 are left out because they could only begin over-long forms. F5 and above get 3
        // here and are refused on the next line.
        const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
        if (n == 0 || lead > 0xF4 || bytes.size() < n) return 0;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) return 0;
        }
        const char32_t value = utf8_value(bytes.substr(0, n));
        // The decoded value decides: E0 80 80 gives 0, below 0x800, so it is over-long; F4 90 80
        // 80 gives 0x110000, past the last code point. Surrogates are refused too.
        const char32_t smallest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
        return value >= smallest && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF) ? n : 0;
    }
    // Takes exactly one character of 2 to 4 bytes; the length picks the mask for the lead byte. C4
    // 8D gives 0x04 << 6 | 0x0D = 0x10D.
    static char32_t utf8_value(std::string_view bytes) {
        const auto lead = static_cast<unsigned char>(bytes[0]);
        char32_t value = lead & (bytes.size() == 2 ? 0x1F : bytes.size() == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < bytes.size(); ++k) value = value << 6 | (static_cast<unsigned char>(bytes[k]) & 0x3F);
        return value;
    }

    void put(char32_t ch) {
        if (row_ < rows_ && col_ < columns_) {
            std::uint8_t fg = fg_;
            // Bold brightens colours 0 to 7 when a character is stored, not when the SGR arrives;
            // colours from 8 up stay as they are.
            if (bold_ && fg < 8) fg = static_cast<std::uint8_t>(fg + 8);
            cells_[row_ * columns_ + col_] = Shown{ch, fg, bg_};
        }
        // The cursor stops in the last column, where the next character overwrites the one before;
        // autowrap_ is recorded but not consulted here.
        if (col_ < columns_ - 1) ++col_;
    }

    void scroll() {
        cells_.erase(cells_.begin(), cells_.begin() + columns_);
        // erase() shortened the vector by a row; resize() adds the bottom row back, in the current
        // background.
        cells_.resize(static_cast<std::size_t>(columns_ * rows_), Shown{' ', color::kDefault, bg_});
    }

    // Takes the sequence whose ESC is at `i` and returns the index of its last byte; for an
    // unfinished CSI that is the end of `bytes`, which stops feed().
    std::size_t escape(std::string_view bytes, std::size_t i) {
        if (i + 1 >= bytes.size()) {
            unknown_.push_back("ESC at end");
            return i;
        }
        const char kind = bytes[i + 1];
        if (kind == '(' && i + 2 < bytes.size()) {
            line_drawing_ = bytes[i + 2] == '0';
            return i + 2;
        }
        if (kind != '[') {
            unknown_.push_back(std::string(bytes.substr(i, 2)));
            return i + 1;
        }
        std::size_t j = i + 2;
        bool private_mode = false;
        if (j < bytes.size() && bytes[j] == '?') {
            private_mode = true;
            ++j;
        }
        // Starts with one 0 so that back() is valid and an omitted number reads as 0: ESC [ ; 5 H
        // gives {0, 5}.
        std::vector<int> params{0};
        bool any = false;
        for (; j < bytes.size(); ++j) {
            const char ch = bytes[j];
            if (ch >= '0' && ch <= '9') {
                params.back() = params.back() * 10 + (ch - '0');
                any = true;
            } else if (ch == ';') {
                params.push_back(0);
            } else {
                break;
            }
        }
        if (j >= bytes.size()) {
            unknown_.push_back("unfinished CSI");
            return j;
        }
        const char final_byte = bytes[j];
        // Omitted and 0 both become the fallback, so ESC [ H goes to 1;1 and ESC [ 0 C moves by
        // one.
        auto param = [&](std::size_t k, int fallback) { return k < params.size() && params[k] != 0 ? params[k] : fallback; };
        if (private_mode) {
            if (params[0] == 7) autowrap_ = final_byte == 'h';
            else if (params[0] == 25) cursor_visible_ = final_byte == 'h';
            else unknown_.push_back("private mode " + std::to_string(params[0]));
            return j;
        }
        switch (final_byte) {
            case 'H':
                // From counting by 1 to counting by 0, clamped at the edge: row 30 on 25 rows
                // gives row_ 24.
                row_ = std::min(param(0, 1), rows_) - 1;
                col_ = std::min(param(1, 1), columns_) - 1;
                break;
            case 'C': col_ = std::min(col_ + param(0, 1), columns_ - 1); break;
            case 'D': col_ = std::max(col_ - param(0, 1), 0); break;
            case 'J':
                if (params[0] == 2) {
                    for (auto& cell : cells_) cell = Shown{' ', color::kDefault, bg_};
                } else {
                    unknown_.push_back("ED " + std::to_string(params[0]));
                }
                break;
            case 'K':
                if (params[0] == 0) {
                    for (int c = col_; c < columns_; ++c) cells_[row_ * columns_ + c] = Shown{' ', color::kDefault, bg_};
                } else {
                    unknown_.push_back("EL " + std::to_string(params[0]));
                }
                break;
            case 'm':
                if (!any) params = {0};
                // Parameters act in order: 0;1;33 resets, sets bold and makes fg_ pc_of(3) = 6,
                // which put() stores as 14.
                for (const int p : params) {
                    if (p == 0) {
                        fg_ = bg_ = color::kDefault;
                        bold_ = false;
                    } else if (p == 1) {
                        bold_ = true;
                    } else if (p == 22) {
                        bold_ = false;
                    } else if (p >= 30 && p <= 37) {
                        fg_ = pc_of(p - 30);
                    } else if (p == 39) {
                        fg_ = color::kDefault;
                    } else if (p >= 40 && p <= 47) {
                        bg_ = pc_of(p - 40);
                    } else if (p == 49) {
                        bg_ = color::kDefault;
                    } else if (p >= 90 && p <= 97) {
                        fg_ = static_cast<std::uint8_t>(8 + pc_of(p - 90));
                    } else {
                        unknown_.push_back("SGR " + std::to_string(p));
                    }
                }
                break;
            default:
                unknown_.push_back(std::string("CSI ") + final_byte);
        }
        return j;
    }

    int columns_;
    int rows_;
    std::vector<Shown> cells_;
    int row_ = 0;
    int col_ = 0;
    std::uint8_t fg_ = color::kDefault;
    std::uint8_t bg_ = color::kDefault;
    // Kept apart from fg_, so that SGR 22 drops the brightness and leaves the colour.
    bool bold_ = false;
    bool line_drawing_ = false;
    bool autowrap_ = true;
    bool cursor_visible_ = true;
    std::vector<std::string> unknown_;
};

}  // namespace tarbik::testing
