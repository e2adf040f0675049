#include "platform/windows/windows_terminal.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <exception>

#include "console/keys.h"
#include "base/letters.h"

namespace tarbik {

namespace {

// Everything the control handler (a thread of its own), the crash filter and
// the exit hooks touch is here, saved before any of them is installed.
struct Saved {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    DWORD in_mode = 0;
    DWORD out_mode = 0;
    UINT input_cp = 0;
    UINT output_cp = 0;
    CONSOLE_CURSOR_INFO cursor{};
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    bool buffer_changed = false;
    bool window_changed = false;
};

Saved g_saved;
volatile LONG g_taken = 0;  // the console is ours, not yet given back
volatile LONG g_break = 0;
HANDLE g_wake = nullptr;  // set by the control handler to end a wait for keys

// Gives the console back. Idempotent: the first caller does it.
void restore_console() {
    if (::InterlockedExchange(&g_taken, 0) == 0) return;
    const Saved& s = g_saved;
    ::SetConsoleMode(s.in, s.in_mode);
    ::SetConsoleMode(s.out, s.out_mode);
    ::SetConsoleCP(s.input_cp);
    ::SetConsoleOutputCP(s.output_cp);
    ::SetConsoleCursorInfo(s.out, &s.cursor);
    ::SetConsoleTextAttribute(s.out, s.buffer.wAttributes);
    // The window shrinks back before the buffer, which must hold it.
    if (s.window_changed) ::SetConsoleWindowInfo(s.out, TRUE, &s.buffer.srWindow);
    if (s.buffer_changed) ::SetConsoleScreenBufferSize(s.out, s.buffer.dwSize);
}

BOOL WINAPI on_control(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // Only noted: the program acts on it at its next key, write or pause.
            ::InterlockedExchange(&g_break, 1);
            if (g_wake != nullptr) ::SetEvent(g_wake);
            return TRUE;
        default:
            // The window is closing, or the user logs off: the system ends the
            // program once this returns.
            restore_console();
            return FALSE;
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    restore_console();
    return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int sig) {
    restore_console();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

[[noreturn]] void on_std_terminate() {
    restore_console();
    std::abort();
}

void on_exit_restore() { restore_console(); }

bool is_key_break(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
           record.Event.KeyEvent.uChar.UnicodeChar == 3;
}

}  // namespace

bool WindowsTerminal::has_console() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
           ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

WindowsTerminal::WindowsTerminal() {
    Saved& s = g_saved;
    s.in = ::GetStdHandle(STD_INPUT_HANDLE);
    s.out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    ::GetConsoleMode(s.in, &s.in_mode);
    ::GetConsoleMode(s.out, &s.out_mode);
    s.input_cp = ::GetConsoleCP();
    s.output_cp = ::GetConsoleOutputCP();
    ::GetConsoleCursorInfo(s.out, &s.cursor);
    ::GetConsoleScreenBufferInfo(s.out, &s.buffer);
    g_wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    cursor_shown_ = s.cursor.bVisible != 0;
    painter_.set_default_attributes(s.buffer.wAttributes & 0xFF);

    std::atexit(on_exit_restore);
    std::set_terminate(on_std_terminate);
    std::signal(SIGABRT, on_abort);
    ::SetUnhandledExceptionFilter(on_crash);
    ::SetConsoleCtrlHandler(on_control, TRUE);
    ::InterlockedExchange(&g_taken, 1);

    // Keys one by one, no echo; Ctrl-C as a key (Ctrl-Break still reaches the
    // handler); window size changes reported; no mouse.
    ::SetConsoleMode(s.in, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                               (s.in_mode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)));

    // At least 80 x 25 cells in the buffer and in the window, where they are
    // smaller and the screen allows it.
    const COORD size = s.buffer.dwSize;
    if (size.X < Screen::kColumns || size.Y < Screen::kRows) {
        const COORD wanted{std::max<SHORT>(size.X, Screen::kColumns), std::max<SHORT>(size.Y, Screen::kRows)};
        s.buffer_changed = ::SetConsoleScreenBufferSize(s.out, wanted) != 0;
    }
    CONSOLE_SCREEN_BUFFER_INFO now{};
    ::GetConsoleScreenBufferInfo(s.out, &now);
    const SMALL_RECT window = now.srWindow;
    if (window.Right - window.Left + 1 < Screen::kColumns || window.Bottom - window.Top + 1 < Screen::kRows) {
        SMALL_RECT wanted = window;
        wanted.Left = static_cast<SHORT>(std::max(0, std::min<int>(window.Left, now.dwSize.X - Screen::kColumns)));
        wanted.Top = static_cast<SHORT>(std::max(0, std::min<int>(window.Top, now.dwSize.Y - Screen::kRows)));
        wanted.Right = static_cast<SHORT>(std::max<int>(window.Right, wanted.Left + Screen::kColumns - 1));
        wanted.Bottom = static_cast<SHORT>(std::max<int>(window.Bottom, wanted.Top + Screen::kRows - 1));
        s.window_changed = ::SetConsoleWindowInfo(s.out, TRUE, &wanted) != 0;
    }
}

WindowsTerminal::~WindowsTerminal() { restore(); }

void WindowsTerminal::restore() { restore_console(); }

TerminalSize WindowsTerminal::size() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(g_saved.out, &info) == 0) return size_ = {};
    const SMALL_RECT& window = info.srWindow;
    size_ = windows::visible_size({window.Top, window.Left, window.Bottom, window.Right},
                                  info.dwMaximumWindowSize.X, info.dwMaximumWindowSize.Y);
    return size_;
}

int WindowsTerminal::character_width(char32_t ch) const { return is_alphabet_letter(ch) ? 1 : ascii_only_width(ch); }

KeyEvent WindowsTerminal::next_event(int timeout_ms) {
    if (typed_pos_ < typed_size_) return {KeyEvent::Kind::Key, typed_[typed_pos_++]};
    if (timeout_ms == 0) return {};
    return read_events(timeout_ms);
}

KeyEvent WindowsTerminal::read_events(int timeout_ms) {
    std::array<INPUT_RECORD, 64> records{};
    for (;;) {
        if (g_break != 0) return {KeyEvent::Kind::Break};
        if (resized_) {
            resized_ = false;
            return {KeyEvent::Kind::Resized};
        }
        DWORD pending = 0;
        if (::GetNumberOfConsoleInputEvents(g_saved.in, &pending) == 0) return {KeyEvent::Kind::EndOfInput};
        if (pending == 0) {
            // A window too small for the screen is looked at now and then:
            // not every console reports that it grew (Wine does not, nor
            // does a console whose window grows inside a larger buffer).
            const bool small = size_.columns < Screen::kColumns || size_.rows < Screen::kRows;
            DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
            if (small) wait = std::min<DWORD>(wait, kSmallWindowPollMs);
            const ULONGLONG started = ::GetTickCount64();
            const HANDLE waits[2] = {g_saved.in, g_wake};
            const DWORD woke = ::WaitForMultipleObjects(g_wake != nullptr ? 2 : 1, waits, FALSE, wait);
            if (woke == WAIT_FAILED) return {KeyEvent::Kind::EndOfInput};
            if (woke == WAIT_TIMEOUT) {
                const TerminalSize before = size_;
                if (small && size() != before) return {KeyEvent::Kind::Resized};
                if (timeout_ms >= 0) {
                    const auto waited = static_cast<int>(std::min<ULONGLONG>(::GetTickCount64() - started, timeout_ms));
                    timeout_ms -= waited;
                    if (timeout_ms <= 0) return {KeyEvent::Kind::Timeout};
                }
            }
            continue;
        }
        // Each event gives at most two codes.
        const DWORD room = static_cast<DWORD>(std::min<std::size_t>(records.size(), typed_.size() / 2));
        DWORD got = 0;
        if (::ReadConsoleInputW(g_saved.in, records.data(), std::min(pending, room), &got) == 0) {
            return {KeyEvent::Kind::EndOfInput};
        }
        typed_pos_ = typed_size_ = 0;
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                resized_ = true;
                continue;
            }
            if (record.EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            const windows::KeyCodes codes = mapper_.map(
                {key.bKeyDown != 0, key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                 key.dwControlKeyState});
            // A held key's repeats, as far as they fit.
            for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) {
                if (typed_size_ + codes.count > typed_.size()) break;
                for (std::uint8_t c = 0; c < codes.count; ++c) typed_[typed_size_++] = {codes.code[c], codes.character};
            }
        }
        // A Ctrl-C among the keys is Ctrl-Break: the keys before it are
        // waiting keys too, and are dropped with the rest.
        const auto end = typed_.begin() + static_cast<std::ptrdiff_t>(typed_size_);
        if (std::find(typed_.begin(), end, TypedKey{key::kBreak}) != end) return {KeyEvent::Kind::Break};
        if (typed_size_ > 0) return {KeyEvent::Kind::Key, typed_[typed_pos_++]};
    }
}

bool WindowsTerminal::break_pending() const {
    if (g_break != 0) return true;
    // Ctrl-C typed as a key while the program was busy counts at once, as
    // the handler's Ctrl-Break does.
    std::array<INPUT_RECORD, 64> records{};
    DWORD got = 0;
    if (::PeekConsoleInputW(g_saved.in, records.data(), static_cast<DWORD>(records.size()), &got) != 0 &&
        std::any_of(records.begin(), records.begin() + got, is_key_break)) {
        ::InterlockedExchange(&g_break, 1);
        return true;
    }
    return false;
}

void WindowsTerminal::discard_input() {
    ::FlushConsoleInputBuffer(g_saved.in);
    typed_pos_ = typed_size_ = 0;
    ::InterlockedExchange(&g_break, 0);
}

void WindowsTerminal::write_text(std::string_view text) {
    std::array<wchar_t, 512> wide{};
    while (!text.empty()) {
        const std::size_t n = std::min(text.size(), wide.size());
        for (std::size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
        DWORD written = 0;
        if (::WriteConsoleW(g_saved.out, wide.data(), static_cast<DWORD>(n), &written, nullptr) == 0) return;
        text.remove_prefix(n);
    }
}

void WindowsTerminal::show(const Screen& screen, const View& view, bool repaint) {
    const HANDLE out = g_saved.out;
    const windows::CellFrame frame = painter_.paint(screen, view, repaint);
    if (frame.erase) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(out, &info);
        const SMALL_RECT window = info.srWindow;
        origin_row_ = window.Top;
        origin_column_ = window.Left;
        const auto width = static_cast<DWORD>(window.Right - window.Left + 1);
        for (SHORT row = window.Top; row <= window.Bottom; ++row) {
            DWORD done = 0;
            ::FillConsoleOutputCharacterW(out, L' ', width, {window.Left, row}, &done);
            ::FillConsoleOutputAttribute(out, frame.erase_attributes, width, {window.Left, row}, &done);
        }
    }
    if (!frame.changed.empty()) {
        static std::array<CHAR_INFO, windows::CellPainter::Cells{}.size()> cells;
        const windows::CellPainter::Cells& painted = painter_.cells();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i].Char.UnicodeChar = static_cast<WCHAR>(painted[i].ch);
            cells[i].Attributes = painted[i].attributes;
        }
        SMALL_RECT region{static_cast<SHORT>(origin_column_ + frame.changed.left),
                          static_cast<SHORT>(origin_row_ + frame.changed.top),
                          static_cast<SHORT>(origin_column_ + frame.changed.right),
                          static_cast<SHORT>(origin_row_ + frame.changed.bottom)};
        ::WriteConsoleOutputW(out, cells.data(), {windows::CellPainter::kColumns, windows::CellPainter::kRows},
                              {static_cast<SHORT>(frame.changed.left), static_cast<SHORT>(frame.changed.top)},
                              &region);
    }
    if (frame.cursor_visible) {
        ::SetConsoleCursorPosition(out, {static_cast<SHORT>(origin_column_ + frame.cursor_column),
                                         static_cast<SHORT>(origin_row_ + frame.cursor_row)});
    }
    if (frame.cursor_visible != cursor_shown_) {
        CONSOLE_CURSOR_INFO cursor = g_saved.cursor;
        if (cursor.dwSize == 0) cursor.dwSize = 25;
        cursor.bVisible = frame.cursor_visible ? TRUE : FALSE;
        ::SetConsoleCursorInfo(out, &cursor);
        cursor_shown_ = frame.cursor_visible;
    }
}

}  // namespace tarbik
