#include "console/console.h"

#include <algorithm>

#include "console/number.h"
#include "console/utf8.h"

namespace tarbik {

Console::Console(Terminal& terminal, Clock& clock, FileSystem& files)
    : terminal_(terminal),
      traits_(terminal.traits()),
      clock_(clock),
      files_(files),
      frame_(terminal),
      decoder_(traits_.utf8) {
    renderer_.set_traits(traits_);
}

// --- Screen ---------------------------------------------------------------

void Console::set_text_color(int color) {
    check_break();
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
    if (unsent_text_ || !frame_.empty()) flush();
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
            frame_.push(decoded.ch >= 0x20 && decoded.ch < 0x7F ? static_cast<char>(decoded.ch) : '?');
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
        frame_.append("\r\n");
        return;
    }
    screen_.new_line();
}

void Console::flush() {
    if (drawn_ && (redraw_ || screen_.version() != sent_version_)) {
        const View view = view_for(size_, screen_, typing_);
        const bool repaint = redraw_ || !view.same_layout(view_);
        if (traits_.draws_cells) {
            frame_.send();  // text sent before the first clear goes out first
            terminal_.draw_cells(screen_, view, repaint);
        } else {
            if (repaint) renderer_.invalidate();
            renderer_.render(screen_, view, frame_);
        }
        unsent_text_ = false;
        view_ = view;
        redraw_ = false;
        sent_version_ = screen_.version();
    }
    frame_.send();
}

void Terminal::draw_cells(const Screen&, const View&, bool) {}

int Terminal::character_width(char32_t ch) const { return ch >= 0x20 && ch < 0x7F ? 1 : -1; }

// --- Keyboard -------------------------------------------------------------

void Console::check_break() {
    if (terminal_.break_pending()) act_on_break();
}

void Console::act_on_break() {
    terminal_.discard_input();
    decoder_.clear();
    input_pos_ = input_size_ = 0;
    if (drawn_) {
        screen_.write("^C");
        screen_.new_line();
    } else {
        frame_.append("^C\r\n");
    }
    exit_program(255);
}

void Console::handle_event(InputStatus status) {
    switch (status) {
        case InputStatus::Data:
        case InputStatus::Timeout:
            break;
        case InputStatus::Break:
            act_on_break();
        case InputStatus::EndOfInput:
            // The keyboard is gone: nobody can answer any more.
            decoder_.timeout();
            if (!decoder_.has_key()) exit_program(1);
            break;
        case InputStatus::Resized:
            size_ = terminal_.size();
            redraw_ = true;
            break;
        case InputStatus::Resumed:
            // While stopped the terminal was given back with its attributes reset.
            size_ = terminal_.size();
            renderer_.forget_attributes();
            redraw_ = true;
            break;
    }
}

TypedKey Console::next_key() {
    for (;;) {
        check_break();
        if (decoder_.has_key()) return decoder_.next();
        if (input_pos_ < input_size_) {
            const std::uint8_t byte = input_[input_pos_++];
            if (traits_.pc_key_codes) return {byte};  // no character beyond ASCII comes this way
            decoder_.feed(byte);
            continue;
        }
        flush();
        const int timeout = decoder_.waiting() ? KeyDecoder::kEscapeTimeoutMs : -1;
        const InputResult result = terminal_.read_input(input_, timeout);
        if (result.status == InputStatus::Data) {
            input_pos_ = 0;
            input_size_ = std::min(result.count, input_.size());
            // A Ctrl-C among the bytes is Ctrl-Break: the keys before it are
            // waiting keys too, and are dropped with the rest.
            const auto end = input_.begin() + static_cast<std::ptrdiff_t>(input_size_);
            if (std::find(input_.begin(), end, key::kBreak) != end) act_on_break();
        } else if (result.status == InputStatus::Timeout) {
            decoder_.timeout();
        } else {
            handle_event(result.status);
        }
    }
}

std::uint8_t Console::read_key() { return next_key().code; }

void Console::read_line() {
    editor_.start();
    typing_ = true;
    for (;;) {
        const LineEdit edit = editor_.feed(next_key(), terminal_);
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
    // Ctrl-Break is acted on before the pause and at its end, so that one
    // pressed during the pause is not left behind for whoever reads the
    // keyboard next.
    check_break();
    flush();
    clock_.pause_ms(milliseconds);
    check_break();
}

void Console::randomize() { generator_.seed(seed_from_time(clock_.time_of_day())); }

void Console::create_text_file(TextFile& file, std::string_view name) { file.open(name); }

SaveResult Console::close_text_file(TextFile& file) {
    flush();
    if (file.overflowed()) return {SaveError::TooLarge};
    return files_.save_file(file.name(), file.bytes());
}

void Console::exit_program(int status) {
    flush();
    throw ProgramExit{status};
}

void Console::finish() {
    flush();
    if (drawn_) {
        renderer_.leave(view_, frame_);
        flush();
    }
    terminal_.restore();
}

}  // namespace tarbik
