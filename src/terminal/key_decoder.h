// Decoding of terminal input bytes into PC keyboard codes (console/keys.h).
//
// The decoder is a pure object: it is fed bytes one at a time and told when
// no byte arrived within kEscapeTimeoutMs. It turns what terminals send into
// the codes a PC keyboard gives, so that nothing above the ANSI terminal ever
// sees an Escape sequence.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/keys.h"

namespace tarbik {

class KeyDecoder {
public:
    // How long a lone Escape waits for the rest of a sequence.
    static constexpr int kEscapeTimeoutMs = 40;

    // utf8: the terminal sends UTF-8, so a multi-byte character is one key.
    explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

    void set_utf8(bool utf8) { utf8_ = utf8; }

    // Takes one input byte. May complete zero or more keys.
    void feed(std::uint8_t byte);

    // No further byte came within kEscapeTimeoutMs: a lone Escape becomes the
    // Escape key (Escape O and Escape P become Alt+O and Alt+P), an unfinished
    // UTF-8 character one kNonAscii, and any other unfinished sequence is
    // dropped whole.
    void timeout();

    // True while an unfinished sequence is held, so the caller should call
    // timeout() if no byte follows soon.
    bool waiting() const { return pending_size_ != 0 || skip_ != Skip::None; }

    bool has_key() const { return out_size_ != 0; }
    std::uint8_t next_key() { return next().code; }  // requires has_key()
    TypedKey next();                                  // requires has_key()

    // Forgets everything held and every key not yet taken.
    void clear();

private:
    // What is being thrown away after the start of a sequence that is no key.
    enum class Skip : std::uint8_t {
        None,
        ToFinal,       // a control sequence too long to hold, up to its final byte
        String,        // an operating system command or device control string
        StringEscape,  // the same, just after an Escape that may begin its terminator
        Raw,           // skip_count_ more bytes of a mouse report, whatever they are
    };

    void emit(std::uint8_t code, char32_t character = 0);
    void emit_extended(std::uint8_t scan);
    // Emits the key a table gives for these bytes; false when none does.
    bool emit_row(std::string_view bytes, unsigned modifiers);
    std::string_view pending_bytes() const;
    void start(std::uint8_t byte);
    void continue_utf8(std::uint8_t byte);
    void continue_escape(std::uint8_t byte);
    void after_escape(std::uint8_t byte);
    void after_escape_p(std::uint8_t byte);
    void continue_bracket(std::uint8_t byte);
    void continue_escape_o(std::uint8_t byte);
    void continue_sequence(std::uint8_t byte);
    void end_sequence(std::uint8_t final);
    bool skip(std::uint8_t byte);
    bool append(std::uint8_t byte);
    void finish_sequence();
    void decode_pending();

    bool utf8_;
    // The sequence being received: it begins with Escape or a UTF-8 lead byte.
    std::array<std::uint8_t, 32> pending_{};
    std::uint8_t pending_size_ = 0;
    std::uint8_t utf8_remaining_ = 0;  // continuation bytes still due after a lead byte
    Skip skip_ = Skip::None;
    std::uint8_t skip_count_ = 0;
    bool last_cr_ = false;  // the last byte was a CR, so an LF right after it is dropped
    std::array<TypedKey, 16> out_{};
    std::uint8_t out_head_ = 0;
    std::uint8_t out_size_ = 0;
};

}  // namespace tarbik
