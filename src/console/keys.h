// Decoding of terminal input bytes into PC keyboard codes.
//
// The decoder is a pure object: it is fed bytes one at a time and told when
// no byte arrived within kEscapeTimeoutMs. It turns what terminals send into
// the codes a PC keyboard gives: a character key gives its character code;
// a key without a character (cursor and function keys) gives 0 and then its
// scan code.
//
// Why PC codes: the program's screens read keys as a PC keyboard reports
// them, one code at a time, a character or 0 followed by the scan code. So
// every terminal dialect is turned into that one form here, and nothing
// above the console ever sees an Escape sequence.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarbik {

namespace key {
inline constexpr std::uint8_t kExtended = 0;  // first code of a key without a character
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kBreak = 3;      // Ctrl-C, which stands for Ctrl-Break
inline constexpr std::uint8_t kNonAscii = 0xFF;  // any character outside 7-bit ASCII

// Scan codes, delivered after kExtended.
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace key

// The PC's codes for keys held with modifiers, for platforms whose keyboard
// events name the key and its modifiers rather than sending bytes.
// The scan code of the key whose plain scan code is `plain`, with Shift,
// Ctrl or Alt held: Ctrl wins over Alt, Alt over Shift.
std::uint8_t pc_scan_with_modifiers(std::uint8_t plain, bool shift, bool ctrl, bool alt);
// The scan code of Alt with the key of character ch (a letter, a digit, "-"
// or "="); 0 where the PC has none.
std::uint8_t pc_alt_scan(char ch);

// A key code with, for kNonAscii, the character typed: known when the key
// came as one well formed UTF-8 character, 0 otherwise (broken UTF-8, a
// terminal that does not send UTF-8). Every other code has character 0; a
// character key of 7-bit ASCII is its code.
struct TypedKey {
    std::uint8_t code = key::kExtended;
    char32_t character = 0;

    friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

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
