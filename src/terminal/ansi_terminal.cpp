#include "terminal/ansi_terminal.h"

#include <algorithm>

namespace tarbik {

int BytePort::character_width(char32_t ch) const { return ascii_only_width(ch); }

AnsiTerminal::AnsiTerminal(BytePort& port) : port_(port), frame_(port) {
    const TerminalTraits traits = port.traits();
    renderer_.set_traits(traits);
    decoder_.set_utf8(traits.utf8);
}

void AnsiTerminal::begin_output() {
    if (started_) return;
    started_ = true;
    port_.start_modes();
    frame_.append(kStartModes);
}

void AnsiTerminal::show(const Screen& screen, const View& view, bool repaint) {
    begin_output();
    if (repaint) renderer_.invalidate();
    renderer_.render(screen, view, frame_);
    frame_.send();
    view_ = view;
    shown_ = true;
}

void AnsiTerminal::write_text(std::string_view text) {
    begin_output();
    frame_.append(text);
    frame_.send();
}

void AnsiTerminal::restore() {
    if (shown_) {
        renderer_.leave(view_, frame_);
        frame_.send();
        shown_ = false;
    }
    port_.restore();
}

KeyEvent AnsiTerminal::next_event(int timeout_ms) {
    for (;;) {
        if (decoder_.has_key()) return {KeyEvent::Kind::Key, decoder_.next()};
        if (input_pos_ < input_size_) {
            decoder_.feed(input_[input_pos_++]);
            continue;
        }
        if (timeout_ms == 0) return {};
        // An unfinished sequence is decided after the Escape timeout, within
        // the wait asked for.
        const bool escape_wait =
            decoder_.waiting() && (timeout_ms < 0 || timeout_ms >= KeyDecoder::kEscapeTimeoutMs);
        const int wait = escape_wait ? KeyDecoder::kEscapeTimeoutMs : timeout_ms;
        const InputResult result = port_.read(input_, wait);
        switch (result.status) {
            case InputStatus::Data: {
                input_pos_ = 0;
                input_size_ = std::min(result.count, input_.size());
                // A Ctrl-C among the bytes is Ctrl-Break: the keys before it
                // are waiting keys too, and are dropped with the rest.
                const auto end = input_.begin() + static_cast<std::ptrdiff_t>(input_size_);
                if (std::find(input_.begin(), end, key::kBreak) != end) return {KeyEvent::Kind::Break};
                break;
            }
            case InputStatus::Timeout:
                if (!escape_wait) return {};
                decoder_.timeout();
                if (timeout_ms > 0) timeout_ms -= wait;
                break;
            case InputStatus::EndOfInput:
                // What is held is all there will be: an unfinished sequence
                // is decided now, and its key still comes first.
                decoder_.timeout();
                if (!decoder_.has_key()) return {KeyEvent::Kind::EndOfInput};
                break;
            case InputStatus::Break:
                return {KeyEvent::Kind::Break};
            case InputStatus::Resumed:
                // While stopped the terminal was given back with its attributes reset.
                renderer_.forget_attributes();
                return {KeyEvent::Kind::Resized};
            case InputStatus::Resized:
                return {KeyEvent::Kind::Resized};
        }
    }
}

void AnsiTerminal::discard_input() {
    port_.discard_input();
    decoder_.clear();
    input_pos_ = input_size_ = 0;
}

}  // namespace tarbik
