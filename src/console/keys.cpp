// Terminal input to PC keyboard codes.
//
// What the decoder understands, all turned into the same PC codes:
//   - CSI (Escape [) and SS3 (Escape O) cursor, editing and function keys of
//     xterm, screen and tmux, with xterm's modifier parameter "1;m" / "n;m"
//     (m = 1 + shift 1 + alt 2 + ctrl 4; with several, ctrl wins over alt and
//     alt over shift; shift alone on a cursor or editing key gives its plain
//     code, as on the PC);
//   - rxvt: Escape [ 7~ / 8~ for Home and End, Shift arrows Escape [ a..d,
//     Ctrl arrows Escape O a..d, the suffixes $ (shift), ^ (ctrl) and
//     @ (ctrl and shift) in place of ~, and the shifted function keys
//     Escape [ 25~..34~. rxvt, the Linux console and xterm's VT220 keyboard
//     all send those as F13..F20 for Shift+F3..Shift+F10; Shift+F1 and
//     Shift+F2 arrive as F11 and F12 (23~, 24~) and so are taken as those;
//   - the Linux console's F1..F5, Escape [ [ A..E, and its Shift+Tab,
//     Escape Tab;
//   - the application keypad, Escape O M (Enter), X (=) and j..y
//     (* + , - . / 0..9), as the characters of those keys.
//
// Choices where terminals and the PC do not line up:
//   - NUL (Ctrl-Space) gives nothing. The PC gives 0 and 3 for it, but a 3
//     read by itself is Ctrl-Break to the console.
//   - CR and LF each give Enter; an LF straight after a CR is dropped, so a
//     CR LF line end is one Enter.
//   - Escape followed by a letter, a digit, "-" or "=" is that key with Alt.
//     Escape followed by any other printable character is an Alt key the PC
//     has no code for: both bytes give nothing. Escape followed by a control
//     character, Delete or a non-ASCII byte is the Escape key, and the byte is
//     then taken by itself.
//   - Escape [ , Escape O, Escape P and Escape ] wait for more. When nothing
//     more comes, Escape O and Escape P are Alt+O and Alt+P like every other
//     letter; Escape [ and Escape ] give nothing. Escape P followed by a
//     printable character begins a device control string, Escape ] an
//     operating system command; both are dropped up to their end (BEL or
//     Escape \).
//   - A control sequence that is no key (mouse and focus reports, paste
//     markers, answers to queries, anything with parameters other than
//     digits and ";") gives nothing. One longer than the pending buffer is
//     thrown away up to its final byte. A sequence broken off by a byte that
//     cannot belong to it is dropped, and that byte is taken by itself.
#include "console/keys.h"

#include <string_view>

namespace tarbik {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBell = 0x07;

// Parameter (0x30..0x3F) and intermediate (0x20..0x2F) bytes of a sequence.
constexpr bool is_middle(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
constexpr bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool is_printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// Scan code of Alt with the key of character ch; 0 when the PC has none.
constexpr std::uint8_t alt_scan(std::uint8_t ch) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<std::uint8_t>(ch - 'A' + 'a');
    constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr std::uint8_t row_start[] = {16, 30, 44};
    for (std::size_t r = 0; r < 3; ++r) {
        const std::size_t at = rows[r].find(static_cast<char>(ch));
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(row_start[r] + at);
    }
    if (ch >= '1' && ch <= '9') return static_cast<std::uint8_t>(120 + (ch - '1'));
    if (ch == '0') return 129;
    if (ch == '-') return 130;
    if (ch == '=') return 131;
    return 0;
}

constexpr std::uint8_t kAltO = alt_scan('o');
constexpr std::uint8_t kAltP = alt_scan('p');

// Modifier bits as xterm counts them.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

// xterm's modifier parameter m is 1 + the bits; meta (8) has no PC meaning.
constexpr unsigned xterm_modifiers(unsigned m) { return m >= 2 ? (m - 1) & 7U : 0; }

// The scan codes of one key plain and with each modifier.
struct ScanCodes {
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes kUpCodes{key::kUp, key::kUp, 141, 152};
constexpr ScanCodes kDownCodes{key::kDown, key::kDown, 145, 160};
constexpr ScanCodes kLeftCodes{key::kLeft, key::kLeft, 115, 155};
constexpr ScanCodes kRightCodes{key::kRight, key::kRight, 116, 157};
constexpr ScanCodes kHomeCodes{key::kHome, key::kHome, 119, 151};
constexpr ScanCodes kEndCodes{key::kEnd, key::kEnd, 117, 159};
constexpr ScanCodes kPageUpCodes{key::kPageUp, key::kPageUp, 132, 153};
constexpr ScanCodes kPageDownCodes{key::kPageDown, key::kPageDown, 118, 161};
constexpr ScanCodes kInsertCodes{key::kInsert, key::kInsert, 146, 162};
constexpr ScanCodes kDeleteCodes{key::kDelete, key::kDelete, 147, 163};

// F1..F12, n from 1.
constexpr ScanCodes function_codes(unsigned n) {
    if (n == 11) return {key::kF11, 135, 137, 139};
    if (n == 12) return {key::kF12, 136, 138, 140};
    const auto i = static_cast<std::uint8_t>(n - 1);
    return {static_cast<std::uint8_t>(key::kF1 + i), static_cast<std::uint8_t>(84 + i),
            static_cast<std::uint8_t>(94 + i), static_cast<std::uint8_t>(104 + i)};
}

constexpr std::uint8_t pick(const ScanCodes& codes, unsigned modifiers) {
    if (modifiers & kCtrl) return codes.ctrl;
    if (modifiers & kAlt) return codes.alt;
    if (modifiers & kShift) return codes.shift;
    return codes.plain;
}

// What a complete sequence stands for.
struct Decoded {
    enum class Kind : std::uint8_t { Nothing, Character, Extended };
    Kind kind = Kind::Nothing;
    std::uint8_t code = 0;
};

constexpr Decoded character(std::uint8_t c) { return {Decoded::Kind::Character, c}; }
constexpr Decoded extended(std::uint8_t scan) { return {Decoded::Kind::Extended, scan}; }
constexpr Decoded extended(const ScanCodes& codes, unsigned modifiers) {
    return extended(pick(codes, modifiers));
}

// At most two numeric parameters; anything else (private markers,
// intermediates, sub-parameters) is no key.
struct Params {
    bool ok = true;
    unsigned count = 0;
    unsigned value[2] = {0, 0};
};

Params parse_params(const std::uint8_t* bytes, std::size_t size) {
    Params p;
    if (size == 0) return p;
    p.count = 1;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = bytes[i];
        if (b == ';') {
            if (p.count == 2) return {false, 0, {0, 0}};
            ++p.count;
        } else if (b >= '0' && b <= '9') {
            unsigned& v = p.value[p.count - 1];
            v = v * 10 + (b - '0');
            if (v > 9999) v = 9999;  // no key number comes near; keeps the sum bounded
        } else {
            return {false, 0, {0, 0}};
        }
    }
    return p;
}

// Modifiers of a cursor or function key that ends in a letter: "1;m" or,
// with a single parameter (Escape O 2 P), just "m".
unsigned letter_modifiers(const Params& p) {
    if (p.count == 2) return xterm_modifiers(p.value[1]);
    if (p.count == 1) return xterm_modifiers(p.value[0]);
    return 0;
}

// Escape [ n ~ and rxvt's Escape [ n $ / ^ / @.
Decoded decode_numbered(unsigned n, unsigned modifiers) {
    switch (n) {
        case 1: case 7: return extended(kHomeCodes, modifiers);
        case 2: return extended(kInsertCodes, modifiers);
        case 3: return extended(kDeleteCodes, modifiers);
        case 4: case 8: return extended(kEndCodes, modifiers);
        case 5: return extended(kPageUpCodes, modifiers);
        case 6: return extended(kPageDownCodes, modifiers);
        case 11: case 12: case 13: case 14: case 15:
            return extended(function_codes(n - 10), modifiers);
        case 17: case 18: case 19: case 20: case 21:
            return extended(function_codes(n - 11), modifiers);
        case 23: case 24:
            return extended(function_codes(n - 12), modifiers);
        // F13..F20: Shift+F3..Shift+F10.
        case 25: case 26:
            return extended(function_codes(n - 22), modifiers | kShift);
        case 28: case 29:
            return extended(function_codes(n - 23), modifiers | kShift);
        case 31: case 32: case 33: case 34:
            return extended(function_codes(n - 24), modifiers | kShift);
        default:
            return {};  // paste markers 200/201 among others
    }
}

// The keys that CSI and SS3 both end in the same letter: cursor keys, Home,
// End and F1..F4.
Decoded decode_letter_key(std::uint8_t final, const Params& p) {
    switch (final) {
        case 'A': return extended(kUpCodes, letter_modifiers(p));
        case 'B': return extended(kDownCodes, letter_modifiers(p));
        case 'C': return extended(kRightCodes, letter_modifiers(p));
        case 'D': return extended(kLeftCodes, letter_modifiers(p));
        case 'H': return extended(kHomeCodes, letter_modifiers(p));
        case 'F': return extended(kEndCodes, letter_modifiers(p));
        case 'P': case 'Q': case 'R': case 'S':
            return extended(function_codes(final - 'P' + 1U), letter_modifiers(p));
        default: return {};
    }
}

Decoded decode_csi(std::uint8_t final, const Params& p) {
    switch (final) {
        case 'A': case 'B': case 'C': case 'D': case 'H': case 'F': return decode_letter_key(final, p);
        case 'P': case 'Q': case 'R': case 'S':
            // "row;column R" is a cursor position report, not F3.
            if (p.count != 0 && p.value[0] > 1) return {};
            return decode_letter_key(final, p);
        case 'Z': return extended(key::kShiftTab);
        case 'a': return extended(kUpCodes, kShift);
        case 'b': return extended(kDownCodes, kShift);
        case 'c': return extended(kRightCodes, kShift);
        case 'd': return extended(kLeftCodes, kShift);
        case '~':
            if (p.count == 0) return {};
            return decode_numbered(p.value[0], p.count == 2 ? xterm_modifiers(p.value[1]) : 0);
        case '$': return decode_numbered(p.value[0], kShift);
        case '^': return decode_numbered(p.value[0], kCtrl);
        case '@': return decode_numbered(p.value[0], kCtrl | kShift);
        default: return {};
    }
}

Decoded decode_ss3(std::uint8_t final, const Params& p) {
    switch (final) {
        case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
        case 'P': case 'Q': case 'R': case 'S': return decode_letter_key(final, p);
        case 'a': return extended(kUpCodes, kCtrl);
        case 'b': return extended(kDownCodes, kCtrl);
        case 'c': return extended(kRightCodes, kCtrl);
        case 'd': return extended(kLeftCodes, kCtrl);
        case 'M': return character(key::kEnter);
        case 'I': return character(key::kTab);
        case 'X': return character('=');
        default:
            if (final >= 'j' && final <= 'y') {
                constexpr std::string_view keypad = "*+,-./0123456789";
                return character(static_cast<std::uint8_t>(keypad[final - 'j']));
            }
            return {};
    }
}

// Continuation bytes after a UTF-8 lead byte; 0 for a byte that leads nothing.
constexpr std::uint8_t utf8_continuations(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

// The first continuation byte is narrower for some leads, which rules out
// over-long forms, surrogates and code points above U+10FFFF.
constexpr bool fits_utf8(std::uint8_t lead, bool first, std::uint8_t b) {
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (first) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    return b >= low && b <= high;
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte) {
    const bool after_cr = last_cr_;
    last_cr_ = false;
    if (after_cr && byte == '\n') return;  // the LF of a CR LF (a CR leaves nothing pending)
    if (skip_ != Skip::None && skip(byte)) return;
    if (utf8_remaining_ != 0) {
        continue_utf8(byte);
    } else if (pending_size_ != 0) {
        continue_escape(byte);
    } else {
        start(byte);
    }
}

void KeyDecoder::timeout() {
    last_cr_ = false;
    skip_ = Skip::None;
    if (utf8_remaining_ != 0) {
        emit(key::kNonAscii);
    } else if (pending_size_ == 1) {
        emit(key::kEscape);
    } else if (pending_size_ == 2 && pending_[1] == 'O') {
        emit_extended(kAltO);
    } else if (pending_size_ == 2 && pending_[1] == 'P') {
        emit_extended(kAltP);
    }
    finish_sequence();
}

std::uint8_t KeyDecoder::next_key() {
    if (out_size_ == 0) return key::kExtended;
    const std::uint8_t code = out_[out_head_];
    out_head_ = static_cast<std::uint8_t>((out_head_ + 1) % out_.size());
    --out_size_;
    return code;
}

void KeyDecoder::clear() {
    finish_sequence();
    skip_ = Skip::None;
    skip_count_ = 0;
    last_cr_ = false;
    out_head_ = 0;
    out_size_ = 0;
}

void KeyDecoder::emit(std::uint8_t code) {
    if (out_size_ == out_.size()) return;  // nobody is taking keys: drop, never overrun
    out_[(out_head_ + out_size_) % out_.size()] = code;
    ++out_size_;
}

void KeyDecoder::emit_extended(std::uint8_t scan) {
    // Both codes or neither, so a 0 is never left without its scan code.
    if (out_.size() - out_size_ < 2) return;
    emit(key::kExtended);
    emit(scan);
}

// A byte outside any sequence.
void KeyDecoder::start(std::uint8_t byte) {
    if (byte == kEsc) {
        pending_[0] = byte;
        pending_size_ = 1;
    } else if (byte == '\r') {
        emit(key::kEnter);
        last_cr_ = true;
    } else if (byte == '\n') {
        emit(key::kEnter);
    } else if (byte == 0x7F || byte == 0x08) {
        emit(key::kBackspace);
    } else if (byte == 0) {
        // NUL: ignored (see the top of this file).
    } else if (byte < 0x80) {
        emit(byte);
    } else if (utf8_ && utf8_continuations(byte) != 0) {
        pending_[0] = byte;
        pending_size_ = 1;
        utf8_remaining_ = utf8_continuations(byte);
    } else {
        emit(key::kNonAscii);
    }
}

void KeyDecoder::continue_utf8(std::uint8_t byte) {
    if (fits_utf8(pending_[0], pending_size_ == 1, byte)) {
        ++pending_size_;
        if (--utf8_remaining_ == 0) {
            emit(key::kNonAscii);
            finish_sequence();
        }
        return;
    }
    // The character broke off: what came of it is one unknown character, and
    // the byte that broke it stands by itself.
    emit(key::kNonAscii);
    finish_sequence();
    start(byte);
}

// Returns true when the byte was thrown away.
bool KeyDecoder::skip(std::uint8_t byte) {
    switch (skip_) {
        case Skip::None:
            return false;
        case Skip::ToFinal:
            if (is_middle(byte)) return true;
            skip_ = Skip::None;
            return is_final(byte);  // anything else ends it too, and is taken by itself
        case Skip::String:
            if (byte == kBell) skip_ = Skip::None;
            if (byte == kEsc) skip_ = Skip::StringEscape;
            return true;
        case Skip::StringEscape:
            skip_ = Skip::None;
            if (byte == '\\') return true;
            // An Escape not followed by "\" ends the string and begins a sequence.
            pending_[0] = kEsc;
            pending_size_ = 1;
            return false;
        case Skip::Raw:
            if (--skip_count_ == 0) skip_ = Skip::None;
            return true;
    }
    return false;
}

bool KeyDecoder::append(std::uint8_t byte) {
    if (pending_size_ == pending_.size()) return false;
    pending_[pending_size_++] = byte;
    return true;
}

void KeyDecoder::finish_sequence() {
    pending_size_ = 0;
    utf8_remaining_ = 0;
}

// The byte after a lone Escape.
void KeyDecoder::after_escape(std::uint8_t byte) {
    if (byte == kEsc) {
        emit(key::kEscape);  // the second Escape starts anew
        return;
    }
    if (byte == '[' || byte == 'O' || byte == 'P') {
        append(byte);
        return;
    }
    finish_sequence();
    if (byte == ']') {
        skip_ = Skip::String;
    } else if (byte == '\t') {
        emit_extended(key::kShiftTab);  // the Linux console's Shift+Tab
    } else if (is_printable(byte)) {
        if (const std::uint8_t scan = alt_scan(byte); scan != 0) emit_extended(scan);
    } else {
        emit(key::kEscape);
        start(byte);
    }
}

void KeyDecoder::continue_escape(std::uint8_t byte) {
    if (pending_size_ == 1) {
        after_escape(byte);
        return;
    }
    const std::uint8_t intro = pending_[1];
    if (intro == 'P') {
        finish_sequence();
        if (is_printable(byte)) {
            skip_ = Skip::String;  // a device control string
        } else {
            emit_extended(kAltP);
            start(byte);
        }
        return;
    }
    if (intro == '[' && pending_size_ == 2 && byte == '[') {
        append(byte);  // the Linux console's F1..F5
        return;
    }
    if (intro == '[' && pending_size_ == 3 && pending_[2] == '[') {
        finish_sequence();
        if (byte >= 'A' && byte <= 'E') {
            emit_extended(function_codes(byte - 'A' + 1U).plain);
        } else if (!is_printable(byte)) {
            start(byte);
        }
        return;
    }
    // rxvt ends "Escape [ n" with "$" for shift, although "$" is no final byte.
    bool rxvt_shift = false;
    if (intro == '[' && byte == '$' && pending_size_ > 2) {
        rxvt_shift = true;
        for (std::size_t i = 2; i < pending_size_; ++i) {
            if (pending_[i] < '0' || pending_[i] > '9') rxvt_shift = false;
        }
    }
    if (is_middle(byte) && !rxvt_shift) {
        if (!append(byte)) {
            finish_sequence();
            skip_ = Skip::ToFinal;
        }
        return;
    }
    if (is_final(byte) || rxvt_shift) {
        if (append(byte)) decode_pending();  // else too long to be a key: dropped
        finish_sequence();
        return;
    }
    // A byte that cannot belong to the sequence breaks it off.
    if (intro == 'O' && pending_size_ == 2) emit_extended(kAltO);
    finish_sequence();
    start(byte);
}

// pending_ holds Escape, "[" or "O", the middle bytes and the final byte.
void KeyDecoder::decode_pending() {
    const std::uint8_t intro = pending_[1];
    const std::uint8_t final = pending_[pending_size_ - 1];
    if (intro == '[' && pending_size_ == 3 && final == 'M') {
        // An X10 mouse report: three raw bytes follow.
        skip_ = Skip::Raw;
        skip_count_ = 3;
        return;
    }
    const Params params = parse_params(pending_.data() + 2, pending_size_ - 3U);
    if (!params.ok) return;
    const Decoded d = intro == 'O' ? decode_ss3(final, params) : decode_csi(final, params);
    if (d.kind == Decoded::Kind::Character) emit(d.code);
    if (d.kind == Decoded::Kind::Extended) emit_extended(d.code);
}

}  // namespace tarbik
