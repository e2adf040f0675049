// Terminal input to PC keyboard codes.
//
// The file has two halves. The tables say which bytes each family of
// terminals sends for which key (console/keys.cpp has the codes the PC
// keyboard gives for it). The decoder after them only knows the syntax: it
// cuts the input into characters, UTF-8 characters, Escape sequences and
// strings, takes the modifiers out of a sequence and looks up what is left
// in the tables.
//
// How a sequence is looked up:
//   - xterm adds a modifier parameter m = 1 + shift 1 + alt 2 + ctrl 4 (meta
//     8 has no PC meaning): Escape [ n ; m ~ for the numbered keys, and
//     Escape [ 1 ; m X or Escape O m X for the keys ending in one of the
//     letters A B C D F H P Q R S. rxvt ends a numbered key with $ (shift),
//     ^ (ctrl) or @ (ctrl and shift) instead of ~. Without the modifier the
//     sequence is looked up as the key sends it plain: Escape [ n ~,
//     Escape [ X or Escape O X. Sequences ending in any other byte are
//     looked up as they are, their parameters ignored.
//   - A row may stand for a key with modifiers itself (rxvt's Shift and
//     Ctrl arrows, F13..F20). With several modifiers ctrl wins over alt and
//     alt over shift; shift alone on a cursor or editing key gives its plain
//     code, as on the PC.
//   - rxvt, the Linux console and xterm's VT220 keyboard all send F13..F20
//     for Shift+F3..Shift+F10; Shift+F1 and Shift+F2 arrive as F11 and F12
//     and so are taken as those.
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
//     then taken by itself (unless a table has the pair, as Escape Tab).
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
#include "terminal/key_decoder.h"

#include <algorithm>
#include <span>

#include "base/number.h"
#include "base/utf8.h"

namespace tarbik {

namespace {

// Modifier bits as xterm counts them.
constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

// The PC's scan code of the key with plain code `plain` and these modifiers.
std::uint8_t with_modifiers(std::uint8_t plain, unsigned modifiers) {
    return pc_scan_with_modifiers(plain, (modifiers & kShift) != 0, (modifiers & kCtrl) != 0,
                                  (modifiers & kAlt) != 0);
}

// ---------------------------------------------------------------------------
// What terminals send

// A key as a row names it: a character, or a key without one by its plain
// scan code.
struct Key {
    bool extended;
    std::uint8_t code;
};
constexpr Key character(std::uint8_t c) { return {false, c}; }
constexpr Key scan(std::uint8_t s) { return {true, s}; }
constexpr Key function_key(unsigned n) {  // F1..F12
    return scan(static_cast<std::uint8_t>(n <= 10 ? key::kF1 + n - 1 : key::kF11 + n - 11));
}

struct KeyRow {
    std::string_view bytes;      // without xterm's modifier parameter
    Key key;
    unsigned modifiers = 0;      // the modifiers the bytes stand for themselves
};

constexpr KeyRow kXterm[] = {
    {"\033[A", scan(key::kUp)},
    {"\033[B", scan(key::kDown)},
    {"\033[C", scan(key::kRight)},
    {"\033[D", scan(key::kLeft)},
    {"\033[H", scan(key::kHome)},
    {"\033[F", scan(key::kEnd)},
    {"\033[2~", scan(key::kInsert)},
    {"\033[3~", scan(key::kDelete)},
    {"\033[5~", scan(key::kPageUp)},
    {"\033[6~", scan(key::kPageDown)},
    {"\033OP", function_key(1)},
    {"\033OQ", function_key(2)},
    {"\033OR", function_key(3)},
    {"\033OS", function_key(4)},
    {"\033[15~", function_key(5)},
    {"\033[17~", function_key(6)},
    {"\033[18~", function_key(7)},
    {"\033[19~", function_key(8)},
    {"\033[20~", function_key(9)},
    {"\033[21~", function_key(10)},
    {"\033[23~", function_key(11)},
    {"\033[24~", function_key(12)},
    {"\033[Z", scan(key::kShiftTab)},
};

// Application cursor keys and the application keypad.
constexpr KeyRow kXtermApplication[] = {
    {"\033OA", scan(key::kUp)},
    {"\033OB", scan(key::kDown)},
    {"\033OC", scan(key::kRight)},
    {"\033OD", scan(key::kLeft)},
    {"\033OH", scan(key::kHome)},
    {"\033OF", scan(key::kEnd)},
    {"\033OM", character(key::kEnter)},
    {"\033OI", character(key::kTab)},
    {"\033OX", character('=')},
    {"\033Oj", character('*')},
    {"\033Ok", character('+')},
    {"\033Ol", character(',')},
    {"\033Om", character('-')},
    {"\033On", character('.')},
    {"\033Oo", character('/')},
    {"\033Op", character('0')},
    {"\033Oq", character('1')},
    {"\033Or", character('2')},
    {"\033Os", character('3')},
    {"\033Ot", character('4')},
    {"\033Ou", character('5')},
    {"\033Ov", character('6')},
    {"\033Ow", character('7')},
    {"\033Ox", character('8')},
    {"\033Oy", character('9')},
};

// F1..F4 with a modifier move from Escape O to Escape [ 1 ; m.
constexpr KeyRow kXtermModified[] = {
    {"\033[P", function_key(1)},
    {"\033[Q", function_key(2)},
    {"\033[R", function_key(3)},
    {"\033[S", function_key(4)},
};

constexpr KeyRow kRxvt[] = {
    {"\033[7~", scan(key::kHome)},
    {"\033[8~", scan(key::kEnd)},
    {"\033[11~", function_key(1)},
    {"\033[12~", function_key(2)},
    {"\033[13~", function_key(3)},
    {"\033[14~", function_key(4)},
    {"\033[a", scan(key::kUp), kShift},
    {"\033[b", scan(key::kDown), kShift},
    {"\033[c", scan(key::kRight), kShift},
    {"\033[d", scan(key::kLeft), kShift},
    {"\033Oa", scan(key::kUp), kCtrl},
    {"\033Ob", scan(key::kDown), kCtrl},
    {"\033Oc", scan(key::kRight), kCtrl},
    {"\033Od", scan(key::kLeft), kCtrl},
    {"\033[25~", function_key(3), kShift},  // F13
    {"\033[26~", function_key(4), kShift},
    {"\033[28~", function_key(5), kShift},
    {"\033[29~", function_key(6), kShift},
    {"\033[31~", function_key(7), kShift},
    {"\033[32~", function_key(8), kShift},
    {"\033[33~", function_key(9), kShift},
    {"\033[34~", function_key(10), kShift},  // F20
};

constexpr KeyRow kLinuxConsole[] = {
    {"\033[[A", function_key(1)},
    {"\033[[B", function_key(2)},
    {"\033[[C", function_key(3)},
    {"\033[[D", function_key(4)},
    {"\033[[E", function_key(5)},
    {"\033[1~", scan(key::kHome)},
    {"\033[4~", scan(key::kEnd)},
    {"\033\t", scan(key::kShiftTab)},
};

// screen and tmux send everything else as xterm does.
constexpr KeyRow kScreen[] = {
    {"\033[1~", scan(key::kHome)},
    {"\033[4~", scan(key::kEnd)},
};

constexpr std::span<const KeyRow> kDialects[] = {
    kXterm, kXtermApplication, kXtermModified, kRxvt, kLinuxConsole, kScreen,
};

// Where dialects share bytes, they mean the same key.
constexpr bool dialects_agree() {
    for (const auto& table : kDialects) {
        for (const KeyRow& row : table) {
            for (const auto& other_table : kDialects) {
                for (const KeyRow& other : other_table) {
                    if (row.bytes == other.bytes &&
                        (row.key.extended != other.key.extended || row.key.code != other.key.code ||
                         row.modifiers != other.modifiers)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}
static_assert(dialects_agree());

const KeyRow* find_row(std::string_view bytes) {
    for (const auto& table : kDialects) {
        for (const KeyRow& row : table) {
            if (row.bytes == bytes) return &row;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Syntax

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBell = 0x07;

// Parameter (0x30..0x3F) and intermediate (0x20..0x2F) bytes of a sequence.
constexpr bool is_middle(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
constexpr bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool is_printable(std::uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// The final bytes after which xterm's parameters are a modifier.
constexpr std::string_view kModifiedFinals = "ABCDFHPQRS";

// xterm's modifier parameter m is 1 + the bits; meta (8) has no PC meaning.
constexpr unsigned xterm_modifiers(unsigned m) { return m >= 2 ? (m - 1) & 7U : 0; }

// rxvt's final bytes in place of "~".
constexpr unsigned rxvt_modifiers(std::uint8_t final) {
    if (final == '$') return kShift;
    if (final == '^') return kCtrl;
    if (final == '@') return kCtrl | kShift;
    return 0;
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

// Modifiers of a key that ends in a letter: "1;m" or, with a single
// parameter (Escape O 2 P), just "m".
unsigned letter_modifiers(const Params& p) {
    if (p.count == 2) return xterm_modifiers(p.value[1]);
    if (p.count == 1) return xterm_modifiers(p.value[0]);
    return 0;
}

// The bytes of a sequence as its key sends them without a modifier.
class PlainBytes {
public:
    void add(std::uint8_t byte) { bytes_[size_++] = static_cast<char>(byte); }
    void add(std::string_view text) {
        for (const char ch : text) bytes_[size_++] = ch;
    }
    std::string_view view() const { return {bytes_.data(), size_}; }

private:
    std::array<char, 8> bytes_{};  // Escape, intro, at most 4 digits, final
    std::size_t size_ = 0;
};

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
        emit_extended(pc_alt_scan('o'));
    } else if (pending_size_ == 2 && pending_[1] == 'P') {
        emit_extended(pc_alt_scan('p'));
    }
    finish_sequence();
}

TypedKey KeyDecoder::next() {
    if (out_size_ == 0) return {};
    const TypedKey code = out_[out_head_];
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

void KeyDecoder::emit(std::uint8_t code, char32_t character) {
    if (out_size_ == out_.size()) return;  // nobody is taking keys: drop, never overrun
    out_[(out_head_ + out_size_) % out_.size()] = TypedKey{code, character};
    ++out_size_;
}

void KeyDecoder::emit_extended(std::uint8_t scan) {
    // Both codes or neither, so a 0 is never left without its scan code.
    if (out_.size() - out_size_ < 2) return;
    emit(key::kExtended);
    emit(scan);
}

bool KeyDecoder::emit_row(std::string_view bytes, unsigned modifiers) {
    const KeyRow* row = find_row(bytes);
    if (row == nullptr) return false;
    if (row->key.extended) {
        emit_extended(with_modifiers(row->key.code, row->modifiers | modifiers));
    } else {
        emit(row->key.code);
    }
    return true;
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
        pending_[pending_size_++] = byte;
        if (--utf8_remaining_ == 0) {
            emit(key::kNonAscii, utf8_decode(pending_bytes()).ch);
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

std::string_view KeyDecoder::pending_bytes() const {
    return {reinterpret_cast<const char*>(pending_.data()), pending_size_};
}

// The byte after a lone Escape.
void KeyDecoder::after_escape(std::uint8_t byte) {
    if (byte == '[' || byte == 'O' || byte == 'P') {
        append(byte);
        return;
    }
    append(byte);
    const bool pair_is_a_key = !is_printable(byte) && emit_row(pending_bytes(), 0);
    finish_sequence();
    if (pair_is_a_key) return;
    if (byte == ']') {
        skip_ = Skip::String;
    } else if (is_printable(byte)) {
        if (const std::uint8_t scan = pc_alt_scan(static_cast<char>(byte)); scan != 0) emit_extended(scan);
    } else {
        emit(key::kEscape);
        start(byte);  // a second Escape starts anew
    }
}

// A byte of a sequence begun by Escape, by the byte that opened it.
void KeyDecoder::continue_escape(std::uint8_t byte) {
    if (pending_size_ == 1) {
        after_escape(byte);
        return;
    }
    switch (pending_[1]) {
        case 'P': after_escape_p(byte); break;
        case '[': continue_bracket(byte); break;
        default: continue_escape_o(byte); break;
    }
}

// After "Escape P": a device control string, or Alt-P and the byte by itself.
void KeyDecoder::after_escape_p(std::uint8_t byte) {
    finish_sequence();
    if (is_printable(byte)) {
        skip_ = Skip::String;  // a device control string
    } else {
        emit_extended(pc_alt_scan('p'));
        start(byte);
    }
}

// After "Escape [": a control sequence, the Linux console's F1..F5
// ("Escape [ [ A") or rxvt's shifted keys, which end "Escape [ n" with "$",
// although "$" is no final byte.
void KeyDecoder::continue_bracket(std::uint8_t byte) {
    if (pending_size_ == 2 && byte == '[') {
        append(byte);
        return;
    }
    if (pending_size_ == 3 && pending_[2] == '[') {
        if (is_printable(byte)) {
            append(byte);
            emit_row(pending_bytes(), 0);
            finish_sequence();
        } else {
            finish_sequence();
            start(byte);
        }
        return;
    }
    if (byte == '$' && pending_size_ > 2 &&
        std::all_of(pending_.begin() + 2, pending_.begin() + pending_size_,
                    [](std::uint8_t held) { return held >= '0' && held <= '9'; })) {
        end_sequence(byte);
        return;
    }
    continue_sequence(byte);
}

// After "Escape O": a key of the application keypad's sequences, or Alt-O
// and the byte by itself.
void KeyDecoder::continue_escape_o(std::uint8_t byte) {
    if (pending_size_ == 2 && !is_middle(byte) && !is_final(byte)) {
        emit_extended(pc_alt_scan('o'));
        finish_sequence();
        start(byte);
        return;
    }
    continue_sequence(byte);
}

// The middle bytes of a sequence up to its final byte; a byte that cannot
// belong to it breaks it off and is taken by itself.
void KeyDecoder::continue_sequence(std::uint8_t byte) {
    if (is_middle(byte)) {
        if (!append(byte)) {
            finish_sequence();
            skip_ = Skip::ToFinal;
        }
        return;
    }
    if (is_final(byte)) {
        end_sequence(byte);
        return;
    }
    finish_sequence();
    start(byte);
}

void KeyDecoder::end_sequence(std::uint8_t final) {
    if (append(final)) decode_pending();  // else too long to be a key: dropped
    finish_sequence();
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
    PlainBytes plain;
    plain.add(kEsc);
    plain.add(intro);
    unsigned modifiers = 0;
    const unsigned rxvt = intro == '[' ? rxvt_modifiers(final) : 0;
    if (final == '~' || rxvt != 0) {
        plain.add(decimal_text(static_cast<std::int32_t>(params.value[0])).view());
        plain.add('~');
        modifiers = rxvt != 0 ? rxvt : params.count == 2 ? xterm_modifiers(params.value[1]) : 0;
    } else {
        if (kModifiedFinals.find(static_cast<char>(final)) != std::string_view::npos) {
            // "row;column R" is a cursor position report, not F3.
            const bool report = intro == '[' && final >= 'P' && params.count != 0 && params.value[0] > 1;
            if (report) return;
            modifiers = letter_modifiers(params);
        }
        plain.add(final);
    }
    emit_row(plain.view(), modifiers);
}

}  // namespace tarbik
