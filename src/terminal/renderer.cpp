#include "terminal/renderer.h"

#include <algorithm>

#include "base/number.h"
#include "base/utf8.h"

namespace tarbik {

namespace {

// PC colour numbers have blue in bit 0 and red in bit 2; ANSI the reverse.
constexpr int ansi_of(std::uint8_t pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// A blank run of at least this many cells up to the end of a row is erased
// with EL rather than written.
constexpr int kEraseLineMin = 4;
// A frame after a clear erases the whole terminal first when at least this
// many cells would otherwise have to be blanked one by one.
constexpr int kEraseScreenMin = 24;

int decimal_digits(int value) { return static_cast<int>(decimal_text(value).view().size()); }

}  // namespace

void FrameBuffer::append(std::string_view bytes) {
    for (;;) {
        const std::size_t n = std::min(bytes.size(), data_.size() - size_);
        std::copy_n(bytes.data(), n, data_.data() + size_);
        size_ += n;
        bytes.remove_prefix(n);
        if (bytes.empty()) return;
        send();
    }
}

void FrameBuffer::append_number(int value) { append(decimal_text(value).view()); }

void FrameBuffer::send() {
    if (size_ == 0) return;
    port_.write({data_.data(), size_});
    size_ = 0;
}

bool Renderer::looks_same(const Cell& cell, const Shown& shown) {
    // A blank shows only its background.
    return cell.ch == shown.ch && cell.bg == shown.bg && (cell.ch == ' ' || cell.fg == shown.fg);
}

bool Renderer::worth_erasing(const Screen& screen, const View& view) const {
    const std::uint8_t bg = screen.clear_background();
    int blanked = 0;
    for (int r = 0; r < view.rows; ++r) {
        for (int c = 0; c < view.columns; ++c) {
            const Cell cell = view.cell(screen, r, c);
            if (cell.ch == ' ' && cell.bg == bg &&
                !looks_same(cell, shown_[static_cast<std::size_t>(r * Screen::kColumns + c)])) {
                if (++blanked >= kEraseScreenMin) return true;
            }
        }
    }
    return false;
}

void Renderer::erase_all(std::uint8_t bg, FrameBuffer& out) {
    if (attributes_unknown_) {
        out.append("\x1b(B\x1b[0m");
        fg_ = bg_ = color::kDefault;
        bold_ = false;
        line_drawing_ = false;
        attributes_unknown_ = false;
    }
    set_colors(fg_, bg, out);
    out.append("\x1b[H\x1b[2J");
    row_ = 0;
    col_ = 0;
    shown_.fill(Shown{' ', color::kDefault, bg});
}

void Renderer::set_colors(std::uint8_t fg, std::uint8_t bg, FrameBuffer& out) {
    std::array<int, 3> codes{};
    std::size_t count = 0;
    if (traits_.bold_bright) {
        const bool bold = fg != color::kDefault && fg >= 8;
        if (bold != bold_) codes[count++] = bold ? 1 : 22;
        const bool fg_default = fg == color::kDefault;
        if (fg_default != (fg_ == color::kDefault) || (!fg_default && (fg & 7) != (fg_ & 7))) {
            codes[count++] = fg_default ? 39 : 30 + ansi_of(fg & 7);
        }
        bold_ = bold;
    } else if (fg != fg_) {
        codes[count++] = fg == color::kDefault ? 39 : fg < 8 ? 30 + ansi_of(fg) : 90 + ansi_of(fg & 7);
    }
    if (bg != bg_) codes[count++] = bg == color::kDefault ? 49 : 40 + ansi_of(bg);
    fg_ = fg;
    bg_ = bg;
    if (count == 0) return;
    out.append("\x1b[");
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) out.push(';');
        out.append_number(codes[i]);
    }
    out.push('m');
}

void Renderer::leave_line_drawing(FrameBuffer& out) {
    if (line_drawing_) {
        out.append("\x1b(B");
        line_drawing_ = false;
    }
}

void Renderer::put_char(char32_t ch, FrameBuffer& out) {
    if (ch == kHorizontalLine) {
        if (traits_.utf8) {
            out.append(utf8_encode(ch).view());
        } else {
            if (!line_drawing_) out.append("\x1b(0");
            line_drawing_ = true;
            out.push('q');
        }
        return;
    }
    leave_line_drawing(out);
    if (ch >= 0x20 && ch < 0x7F) {
        out.push(static_cast<char>(ch));
    } else if (ch >= 0xA0 && is_unicode_scalar(ch) && traits_.utf8) {
        // A typed letter: only a UTF-8 terminal lets one be typed.
        out.append(utf8_encode(ch).view());
    } else {
        out.push('?');
    }
}

void Renderer::move_to(int row, int column, FrameBuffer& out) {
    if (row == row_ && column == col_) return;
    // Absolute position: ESC [ row ; col H, with the parts left out that
    // default to 1.
    int best = row == 0 && column == 0 ? 3
               : column == 0           ? 3 + decimal_digits(row + 1)
                                       : 4 + decimal_digits(row + 1) + decimal_digits(column + 1);
    enum class Way { Absolute, LineFeeds, Forward, Back, Return } way = Way::Absolute;
    if (row_ >= 0 && row > row_ && column == 0) {
        const int cost = (col_ == 0 ? 0 : 1) + (row - row_);
        if (cost < best) {
            best = cost;
            way = Way::LineFeeds;
        }
    }
    if (row_ == row) {
        if (column == 0) {
            way = Way::Return;
        } else if (col_ >= 0 && column > col_) {
            const int n = column - col_;
            if ((n == 1 ? 3 : 3 + decimal_digits(n)) < best) way = Way::Forward;
        } else if (col_ >= 0 && column < col_) {
            const int n = col_ - column;
            if ((n == 1 ? 3 : 3 + decimal_digits(n)) < best) way = Way::Back;
        }
    }
    switch (way) {
        case Way::Absolute:
            out.append("\x1b[");
            if (row != 0 || column != 0) out.append_number(row + 1);
            if (column != 0) {
                out.push(';');
                out.append_number(column + 1);
            }
            out.push('H');
            break;
        case Way::LineFeeds:
            if (col_ != 0) out.push('\r');
            for (int r = row_; r < row; ++r) out.push('\n');
            break;
        case Way::Return:
            out.push('\r');
            break;
        case Way::Forward:
        case Way::Back: {
            const int n = way == Way::Forward ? column - col_ : col_ - column;
            out.append("\x1b[");
            if (n != 1) out.append_number(n);
            out.push(way == Way::Forward ? 'C' : 'D');
            break;
        }
    }
    row_ = row;
    col_ = column;
}

void Renderer::render(const Screen& screen, const View& view, FrameBuffer& out) {
    if (!view.cursor_shown && !cursor_hidden_) {
        out.append("\x1b[?25l");
        cursor_hidden_ = true;
    }
    const bool cleared = screen.clear_count() != clears_seen_;
    clears_seen_ = screen.clear_count();
    if (full_ || (cleared && worth_erasing(screen, view))) {
        leave_line_drawing(out);
        erase_all(screen.clear_background(), out);
        full_ = false;
        // The terminal is erased: the notice is written anew.
        write_notice(view, out);
    }

    for (int r = 0; r < view.rows; ++r) {
        Shown* const shown_row = &shown_[static_cast<std::size_t>(r * Screen::kColumns)];
        for (int c = 0; c < view.columns; ++c) {
            const Cell cell = view.cell(screen, r, c);
            if (looks_same(cell, shown_row[c])) continue;
            if (cell.ch == ' ' && erased_rest_of_row(screen, view, r, c, out)) break;
            rewrite_short_gap(screen, view, r, c, out);

            move_to(r, c, out);
            set_colors(cell.ch == ' ' ? fg_ : cell.fg, cell.bg, out);
            put_char(cell.ch, out);
            shown_row[c] = Shown{cell.ch, cell.fg, cell.bg};
            // The terminal's autowrap is off: after the last column its
            // cursor stays put, so its column is taken as unknown.
            col_ = c + 1 < view.columns ? c + 1 : -1;
        }
    }

    leave_line_drawing(out);
    if (view.cursor_shown) {
        move_to(view.cursor_row, view.cursor_column, out);
        if (cursor_hidden_) {
            out.append("\x1b[?25h");
            cursor_hidden_ = false;
        }
    }
}

void Renderer::write_notice(const View& view, FrameBuffer& out) {
    for (int k = 0; view.notice_row >= 0 && k < view.notice_lines; ++k) {
        move_to(view.notice_row + k, 0, out);
        set_colors(color::kDefault, color::kDefault, out);
        const std::string_view notice = view.notice_line(k).substr(0, static_cast<std::size_t>(view.columns));
        out.append(notice);
        // With autowrap off a full row leaves the cursor on its last cell.
        if (notice.size() < static_cast<std::size_t>(view.columns)) out.append("\x1b[K");
        col_ = -1;
    }
}

// A blank rest of the row in one background, from the blank at column c:
// erased to the line end when enough of its cells differ from what is shown.
bool Renderer::erased_rest_of_row(const Screen& screen, const View& view, int r, int c, FrameBuffer& out) {
    Shown* const shown_row = &shown_[static_cast<std::size_t>(r * Screen::kColumns)];
    const std::uint8_t bg = view.cell(screen, r, c).bg;
    int differing = 0;
    int k = c;
    for (; k < view.columns; ++k) {
        const Cell rest = view.cell(screen, r, k);
        if (rest.ch != ' ' || rest.bg != bg) break;
        if (!looks_same(rest, shown_row[k])) ++differing;
    }
    if (k != view.columns || differing < kEraseLineMin) return false;
    move_to(r, c, out);
    set_colors(fg_, bg, out);
    out.append("\x1b[K");
    std::fill(shown_row + c, shown_row + view.columns, Shown{' ', color::kDefault, bg});
    return true;
}

// A short gap of cells before column c that already show right in the
// colours in force is cheaper to write again than to step over: on the same
// row, or at the start of a lower row reached by line feeds.
void Renderer::rewrite_short_gap(const Screen& screen, const View& view, int r, int c, FrameBuffer& out) {
    const bool same_row = row_ == r && col_ >= 0 && col_ < c;
    const bool lower_row = row_ >= 0 && r > row_ && r - row_ <= 2 && c > 0;
    const int gap_start = same_row ? col_ : 0;
    if (!(same_row || lower_row) || c - gap_start > 2) return;
    for (int k = gap_start; k < c; ++k) {
        const Cell gap = view.cell(screen, r, k);
        if (gap.bg != bg_ || (gap.ch != ' ' && gap.fg != fg_) || gap.ch == kHorizontalLine) return;
    }
    if (!same_row) move_to(r, 0, out);
    for (int k = gap_start; k < c; ++k) put_char(view.cell(screen, r, k).ch, out);
    col_ = c;
}

void Renderer::leave(const View& view, FrameBuffer& out) {
    if (cursor_hidden_) {
        move_to(view.notice_row >= 0 ? view.notice_row + view.notice_lines - 1 : view.rows - 1, 0, out);
        out.push('\n');
    } else if (view.cursor_column != 0) {
        // The program ended behind a question (the keyboard went away):
        // whatever runs next starts on the row below, not after the question.
        out.append("\r\n");
    } else {
        return;
    }
    row_ = col_ = -1;
    full_ = true;
}

}  // namespace tarbik
