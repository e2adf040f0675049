#include "console/view.h"

#include <algorithm>

namespace tarbik {

namespace {

// The last row that holds text or a background other than the clear's;
// -1 when there is none.
int last_text_row(const Screen& screen) {
    for (int r = Screen::kRows - 1; r >= 0; --r) {
        for (int c = 0; c < Screen::kColumns; ++c) {
            const Cell& cell = screen.at(r, c);
            if (cell.ch != ' ' || cell.bg != screen.clear_background()) return r;
        }
    }
    return -1;
}

// Breaks the first `end` characters of a text into pieces of at most
// `width`, at blanks: a piece ends before the last blank that lets it fit,
// the blanks after it are left out, and a word longer than the width is cut
// where the width ends. A first piece of blanks alone is left out too.
// emit(start, length, last) for each piece; gives how many there are.
template <typename IsBlank, typename Emit>
int wrap_at_blanks(int end, int width, IsBlank is_blank, Emit emit) {
    int count = 0;
    int start = 0;
    while (end - start > width) {
        int blank = start + width;
        while (blank > start && !is_blank(blank)) --blank;
        if (blank == start) {
            emit(start, width, false);
            ++count;
            start += width;
            continue;
        }
        bool text = false;
        for (int i = start; i < blank && !text; ++i) text = !is_blank(i);
        if (text) {
            emit(start, blank - start, false);
            ++count;
        }
        start = blank;
        while (is_blank(start)) ++start;  // the text's last character is no blank
    }
    emit(start, end - start, true);
    return count + 1;
}

// The lines of one screen row in a window `width` columns wide, into `out`
// (room for a line per column); `cursor` is the cursor's column on this row,
// or -1. Gives how many there are.
int row_lines(const Screen& screen, int row, int width, int cursor, ViewLine* out) {
    const auto is_blank = [&](int column) { return screen.at(row, column).ch == ' ' && column != cursor; };
    // The text ends at its last character or at the cursor; a separator
    // holds nothing but the horizontal line.
    int end = cursor + 1;
    bool line_drawn = false;
    bool other_text = false;
    for (int c = 0; c < Screen::kColumns; ++c) {
        const char32_t ch = screen.at(row, c).ch;
        if (ch == ' ') continue;
        end = std::max(end, c + 1);
        (ch == kHorizontalLine ? line_drawn : other_text) = true;
    }
    // (A cursor past the width on it wraps it as any row, so that it stays
    // on the cell it is on.)
    const bool separator = line_drawn && !other_text && cursor < width;
    const auto u8 = [](int value) { return static_cast<std::uint8_t>(value); };
    if (end <= width || separator) {
        out[0] = {u8(row), 0, u8(width)};
        return 1;
    }
    return wrap_at_blanks(end, width, is_blank, [&](int start, int length, bool last) {
        // The last piece shows the row on to the width, with its colours.
        if (last) length = std::min(width, Screen::kColumns - start);
        *out++ = {u8(row), u8(start), u8(length)};
    });
}

}  // namespace

View view_for(TerminalSize size, const Screen& screen, bool typing, NoticePlace notice) {
    const int width = std::clamp(size.columns, 1, Screen::kColumns);
    const int cursor_row = screen.cursor_row();
    const int cursor_column = screen.cursor_column();

    // Every row's lines at this width, counted: where each row's first line
    // falls among all of them, and the cursor's line.
    std::array<ViewLine, Screen::kColumns> pieces{};
    std::array<int, Screen::kRows + 1> first{};
    int cursor_line = 0;
    int cursor_start = 0;
    for (int r = 0; r < Screen::kRows; ++r) {
        const int count = row_lines(screen, r, width, r == cursor_row ? cursor_column : -1, pieces.data());
        if (r == cursor_row) {
            int k = 0;
            while (k + 1 < count && pieces[static_cast<std::size_t>(k + 1)].start <= cursor_column) ++k;
            cursor_line = first[static_cast<std::size_t>(r)] + k;
            cursor_start = pieces[static_cast<std::size_t>(k)].start;
        }
        first[static_cast<std::size_t>(r + 1)] = first[static_cast<std::size_t>(r)] + count;
    }
    const int total = first[Screen::kRows];
    const int text_row = last_text_row(screen);
    int bottom = text_row < 0 ? -1 : first[static_cast<std::size_t>(text_row + 1)] - 1;
    if (typing) bottom = std::max(bottom, cursor_line);

    View view;
    view.columns = width;
    int room = size.rows;
    if (size.columns < Screen::kColumns || bottom + 1 > size.rows) {
        view.notice = kSmallWindowNotice;
        const auto is_blank = [&](int i) { return view.notice[static_cast<std::size_t>(i)] == ' '; };
        const int lines = wrap_at_blanks(static_cast<int>(view.notice.size()), width, is_blank,
                                         [&, k = 0](int start, int length, bool) mutable {
                                             if (k < View::kMaxNoticeLines) {
                                                 view.notice_pieces[static_cast<std::size_t>(k++)] = {
                                                     static_cast<std::uint8_t>(start),
                                                     static_cast<std::uint8_t>(length)};
                                             }
                                         });
        // Too narrow for the notice in a few lines: its start, cut.
        if (lines > View::kMaxNoticeLines) {
            view.notice_pieces[0] = {0, static_cast<std::uint8_t>(width)};
            view.notice_lines = 1;
        } else {
            view.notice_lines = lines;
        }
        if (notice == NoticePlace::InWindow && size.rows > view.notice_lines) room -= view.notice_lines;
    }
    view.rows = std::clamp(std::min(room, total), 1, View::kMaxRows);
    if (room < size.rows) view.notice_row = view.rows;
    view.top = std::clamp(bottom - view.rows + 1, 0, total - view.rows);
    // Where the text below a typed line does not fit as well, the line wins.
    if (typing) view.top = std::min(view.top, cursor_line);

    for (int r = 0; r < Screen::kRows; ++r) {
        const int from = first[static_cast<std::size_t>(r)];
        if (first[static_cast<std::size_t>(r + 1)] <= view.top || from >= view.top + view.rows) continue;
        const int count = row_lines(screen, r, width, r == cursor_row ? cursor_column : -1, pieces.data());
        for (int k = 0; k < count; ++k) {
            const int line = from + k - view.top;
            if (line >= 0 && line < view.rows) {
                view.lines[static_cast<std::size_t>(line)] = pieces[static_cast<std::size_t>(k)];
            }
        }
    }

    view.cursor_shown = cursor_line >= view.top && cursor_line < view.top + view.rows;
    view.cursor_row = std::clamp(cursor_line - view.top, 0, view.rows - 1);
    view.cursor_column = std::clamp(cursor_column - cursor_start, 0, width - 1);
    return view;
}

}  // namespace tarbik
