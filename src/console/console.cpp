#include "console/console.h"

#include "base/exit_status.h"
#include "base/number.h"
#include "base/utf8.h"

namespace tarbik {

Console::Console(Terminal& terminal, Clock& clock, FileSystem& files)
    : terminal_(terminal), clock_(clock), files_(files) {}

// --- Screen ---------------------------------------------------------------

void Console::set_text_color(int color) {
    check_break();
    // Only the low four bits count: 17 becomes 1, and kDefault (16) becomes 0.
    screen_.set_foreground(static_cast<std::uint8_t>(color & 0x0F));
}

void Console::set_text_background(int color) {
    check_break();
    screen_.set_background(static_cast<std::uint8_t>(color & 0x07));
}

void Console::clear_screen() {
    check_break();
    // Text written but not yet sent reaches the terminal before the clear
    // wipes it.
    if (unsent_text_ || held_size_ != 0) flush();
    // The size is asked here and later only on a Resized event; redraw_ makes the next flush show
    // everything, even with an unchanged version.
    if (!drawn_) {
        drawn_ = true;
        redraw_ = true;
        size_ = terminal_.size();
    }
    screen_.clear();
}

void Console::write_text(std::string_view text) {
    check_break();
    if (!drawn_) {
        // Before the first clear the text goes to wherever the terminal's
        // cursor stands, in the colours the terminal has.
        while (!text.empty()) {
            const Utf8Decoded decoded = utf8_decode(text);
            // Whatever is not printable ASCII, control characters included, goes out as one "?"
            // per decoded character: "člověk" becomes "?lov?k".
            const char ch = decoded.ch >= 0x20 && decoded.ch < 0x7F ? static_cast<char>(decoded.ch) : '?';
            hold_text({&ch, 1});
            text.remove_prefix(decoded.size);
        }
        return;
    }
    screen_.write(text);
    if (!text.empty()) unsent_text_ = true;
}

void Console::write_number(std::int32_t value) { write_text(decimal_text(value).view()); }

void Console::write_line(std::string_view text) {
    write_text(text);
    if (!drawn_) {
        hold_text("\r\n");
        return;
    }
    screen_.new_line();
}

void Console::hold_text(std::string_view text) {
    for (const char ch : text) {
        // A full buffer is sent to make room: of 300 bytes written to an empty one, 256 go out
        // here and 44 stay held.
        if (held_size_ == held_.size()) flush();
        held_[held_size_++] = ch;
    }
}

void Console::flush() {
    if (held_size_ != 0) {
        terminal_.write_text({held_.data(), held_size_});
        held_size_ = 0;
    }
    if (drawn_ && (redraw_ || screen_.version() != sent_version_)) {
        const View view = view_for(size_, screen_, typing_);
        // The comparison needs the view last shown, so view_ is replaced only afterwards; a
        // changed layout forces a full redraw.
        terminal_.show(screen_, view, redraw_ || !view.same_layout(view_));
        unsent_text_ = false;
        view_ = view;
        redraw_ = false;
        sent_version_ = screen_.version();
    }
}

// --- Keyboard -------------------------------------------------------------

void Console::check_break() {
    if (terminal_.break_pending()) act_on_break();
}

void Console::act_on_break() {
    terminal_.discard_input();
    if (drawn_) {
        screen_.write("^C");
        screen_.new_line();
    } else {
        hold_text("^C\r\n");
    }
    exit_program(kExitBreak);
}

TypedKey Console::next_key() {
    for (;;) {
        check_break();
        KeyEvent event = terminal_.next_event(0);
        if (event.kind == KeyEvent::Kind::Timeout) {
            flush();
            event = terminal_.next_event(-1);
        }
        switch (event.kind) {
            case KeyEvent::Kind::Key:
                return event.key;
            case KeyEvent::Kind::Timeout:
                break;
            case KeyEvent::Kind::Break:
                act_on_break();
            case KeyEvent::Kind::EndOfInput:
                exit_program(kExitFailed);  // the keyboard is gone: nobody can answer any more
            case KeyEvent::Kind::Resized:
                size_ = terminal_.size();
                redraw_ = true;
                break;
        }
    }
}

std::uint8_t Console::read_key() { return next_key().code; }

void Console::read_line() {
    editor_.start();
    typing_ = true;
    for (;;) {
        const auto width = [this](char32_t ch) { return terminal_.character_width(ch); };
        const LineEdit edit = editor_.feed(next_key(), width);
        switch (edit.action) {
            case LineEdit::Action::None:
                break;
            case LineEdit::Action::Echo:
                screen_.put(edit.character);
                break;
            case LineEdit::Action::Erase:
                for (std::size_t i = 0; i < edit.count; ++i) screen_.erase_back();
                break;
            case LineEdit::Action::Done:
                screen_.new_line();
                typing_ = false;
                return;
        }
    }
}

std::optional<std::int32_t> Console::read_number_line() {
    for (;;) {
        read_line();
        const NumberLine number = parse_number_line(editor_.line());
        // A line that is neither a number nor refused leads to another read.
        if (number.kind == NumberLine::Kind::Number) return number.value;
        if (number.kind == NumberLine::Kind::Refused) return std::nullopt;
    }
}

std::string_view Console::read_text_line(std::size_t limit) {
    read_line();
    return utf8_prefix(editor_.line(), limit);
}

// --- Time, chance, files, end ------------------------------------------------

void Console::delay_ms(int milliseconds) {
    // A Ctrl-Break already pressed is acted on with the screen's write
    // before the pause; one pressed during the pause waits, as any other,
    // for the next key read or screen write.
    check_break();
    flush();
    clock_.pause_ms(milliseconds);
}

TimeOfDay Console::randomize() {
    const TimeOfDay now = clock_.time_of_day();
    randomize(now);
    return now;
}

void Console::randomize(const TimeOfDay& time) { generator_.seed(seed_from_time(time)); }

SaveResult Console::close_text_file(const TextFile& file) {
    flush();
    // Refused before save_file is called, so a file already under that name keeps its text.
    if (file.overflowed()) return {FileError::TooLarge};
    return files_.save_file(file.name(), file.text());
}

void Console::exit_program(int status) {
    flush();
    throw ProgramExit{status};
}

void Console::finish() {
    flush();
    terminal_.restore();
}

}  // namespace tarbik
