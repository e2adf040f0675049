// The key decoder, fed terminal bytes with moments of silence between them.
//
// The input is read twice.
//
// As a raw stream: every byte is fed, except 0xFE, which stands for "no byte
// came within the Escape timeout". Properties:
//   - every code delivered is a character 1..126 other than LF, the non-ASCII
//     mark 0xFF, or 0 immediately followed by a scan code that a PC keyboard
//     has;
//   - a character comes beside a code only beside 0xFF, and is then a
//     Unicode scalar value outside ASCII;
//   - one byte completes at most two keys (the sequence it breaks off and
//     itself), a timeout at most one;
//   - after a timeout nothing is held, and the decoder goes on exactly as a
//     new one would (checked on the rest of the stream from the first
//     timeout on).
//
// As a recipe for well-formed pieces (characters, control keys, CSI and SS3
// sequences with any parameters, strings, UTF-8 characters, mouse reports,
// Alt keys, pieces cut short by a timeout), concatenated in any order: each
// piece must decode to what such a piece may give, on its own, so that no
// byte of a sequence ever comes out as a character and no piece disturbs the
// next; a whole UTF-8 character comes with its character, anything else with
// none.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "pc_scan_codes.h"
#include "terminal/key_decoder.h"

namespace {

using tarbik::KeyDecoder;
using Codes = std::vector<std::uint8_t>;

constexpr std::uint8_t kTimeoutMark = 0xFE;
constexpr std::uint8_t kEsc = 0x1B;


std::string hex(const Codes& codes) {
    std::string out;
    char buf[8];
    for (const std::uint8_t c : codes) {
        std::snprintf(buf, sizeof buf, "%d ", c);
        out += buf;
    }
    return out.empty() ? "(none)" : out;
}

// The codes completed so far; their characters go to `characters`.
Codes drain(KeyDecoder& d, std::u32string* characters = nullptr) {
    Codes codes;
    while (d.has_key()) {
        const tarbik::TypedKey key = d.next();
        const char32_t ch = key.character;
        FUZZ_REQUIRE(ch == 0 || (key.code == tarbik::key::kNonAscii && ch >= 0x80 && ch <= 0x10FFFF &&
                                 (ch < 0xD800 || ch > 0xDFFF)),
                     "code %d came with character U+%04X", key.code, static_cast<unsigned>(ch));
        codes.push_back(key.code);
        if (characters != nullptr) *characters += ch;
    }
    return codes;
}

// Checks the codes of one step and counts its keys.
int check_codes(const Codes& codes) {
    int keys = 0;
    for (std::size_t i = 0; i < codes.size(); ++i, ++keys) {
        const std::uint8_t c = codes[i];
        if (c == 0) {
            FUZZ_REQUIRE(i + 1 < codes.size(), "a 0 without its scan code: %s", hex(codes).c_str());
            FUZZ_REQUIRE(kKnownScan[codes[i + 1]], "unknown scan code %d", codes[i + 1]);
            ++i;
            continue;
        }
        FUZZ_REQUIRE(c == 0xFF || (c < 0x7F && c != '\n'), "code %d delivered", c);
    }
    return keys;
}

struct StreamRun {
    Codes out;
    std::size_t first_timeout = static_cast<std::size_t>(-1);
    std::size_t out_at_first_timeout = 0;
};

StreamRun run_stream(const std::uint8_t* data, std::size_t size, bool utf8) {
    StreamRun run;
    KeyDecoder d(utf8);
    for (std::size_t i = 0; i < size; ++i) {
        Codes codes;
        if (data[i] == kTimeoutMark) {
            d.timeout();
            codes = drain(d);
            FUZZ_REQUIRE(!d.waiting(), "still waiting after a timeout");
            FUZZ_REQUIRE(check_codes(codes) <= 1, "a timeout gave %s", hex(codes).c_str());
            if (run.first_timeout == static_cast<std::size_t>(-1)) {
                run.first_timeout = i;
                run.out_at_first_timeout = run.out.size() + codes.size();
            }
        } else {
            d.feed(data[i]);
            codes = drain(d);
            FUZZ_REQUIRE(check_codes(codes) <= 2, "byte %d gave %s", data[i], hex(codes).c_str());
        }
        run.out.insert(run.out.end(), codes.begin(), codes.end());
    }
    // Whatever is still held comes out, or is dropped, at the next silence.
    d.timeout();
    FUZZ_REQUIRE(!d.waiting(), "still waiting after the final timeout");
    const Codes rest = drain(d);
    FUZZ_REQUIRE(check_codes(rest) <= 1, "the final timeout gave %s", hex(rest).c_str());
    run.out.insert(run.out.end(), rest.begin(), rest.end());
    return run;
}

void check_stream(const std::uint8_t* data, std::size_t size, bool utf8) {
    const StreamRun run = run_stream(data, size, utf8);
    if (run.first_timeout == static_cast<std::size_t>(-1)) return;
    const StreamRun fresh = run_stream(data + run.first_timeout + 1, size - run.first_timeout - 1, utf8);
    const Codes tail(run.out.begin() + static_cast<std::ptrdiff_t>(run.out_at_first_timeout), run.out.end());
    FUZZ_REQUIRE(tail == fresh.out, "after a timeout: %s, a new decoder: %s", hex(tail).c_str(),
                 hex(fresh.out).c_str());
}

// --- Well-formed pieces ---------------------------------------------------

class Recipe {
public:
    Recipe(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned below(unsigned n) { return next() % n; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

enum class Allowed {
    Exactly,          // `expected` and nothing else
    NothingOrScan,    // no code, or one key without a character
    NothingScanOrKeypad,  // the same, or one character of the application keypad
    AltKey,           // one key without a character
    CutShort,         // nothing, Escape, Alt+O or Alt+P
};

struct Piece {
    std::string bytes;
    bool timeout_after = false;
    Allowed allowed = Allowed::Exactly;
    Codes expected;
    char32_t character = 0;  // the one character that comes beside the codes, if any
    bool ends_with_cr = false;
};

bool is_scan_key(const Codes& c) { return c.size() == 2 && c[0] == 0 && kKnownScan[c[1]]; }

bool fits(const Piece& piece, const Codes& got) {
    switch (piece.allowed) {
        case Allowed::Exactly: return got == piece.expected;
        case Allowed::NothingOrScan: return got.empty() || is_scan_key(got);
        case Allowed::NothingScanOrKeypad: {
            if (got.empty() || is_scan_key(got)) return true;
            const std::string keypad = "*+,-./0123456789=\r\t";
            return got.size() == 1 && keypad.find(static_cast<char>(got[0])) != std::string::npos;
        }
        case Allowed::AltKey: return is_scan_key(got);
        case Allowed::CutShort:
            return got.empty() || got == Codes{27} || got == Codes{0, 24} || got == Codes{0, 25};
    }
    return false;
}

void add_control(Piece& p, std::uint8_t b, bool after_cr) {
    p.bytes += static_cast<char>(b);
    if (b == 0) return;  // NUL gives nothing
    if (b == 0x7F || b == 0x08) {
        p.expected.push_back(8);
    } else if (b == '\r') {
        p.expected.push_back(13);
        p.ends_with_cr = true;
    } else if (b == '\n') {
        if (!after_cr) p.expected.push_back(13);
    } else {
        p.expected.push_back(b);
    }
}

std::uint8_t control_byte(Recipe& r) {
    constexpr std::uint8_t controls[] = {0, 1, 2, 3, 4, 7, 8, 9, 10, 12, 13, 17, 24, 26, 28, 31, 0x7F};
    return controls[r.below(sizeof controls)];
}

// Escape [ parameters intermediates final, every one of them a control
// sequence by ECMA-48, none of them a prefix of something longer.
std::string csi(Recipe& r) {
    std::string s = "\x1b[";
    const unsigned params = r.below(8) == 0 ? 20 + r.below(24) : r.below(7);
    bool digits_only = true;
    for (unsigned i = 0; i < params; ++i) {
        const char p = static_cast<char>(0x30 + r.below(16));
        if (p < '0' || p > '9') digits_only = false;
        s += p;
    }
    const unsigned intermediates = r.below(4) == 0 ? 1 + r.below(2) : 0;
    for (unsigned i = 0; i < intermediates; ++i) {
        char c = static_cast<char>(0x20 + r.below(16));
        // rxvt's "Escape [ n $" is a key ended by "$": not a prefix here.
        if (c == '$' && i == 0 && params > 0 && digits_only) c = '#';
        s += c;
    }
    char final = static_cast<char>(0x40 + r.below(63));
    // "Escape [ [" leads the Linux console's function keys, "Escape [ M" a
    // mouse report: both have pieces of their own.
    if (params == 0 && intermediates == 0 && (final == '[' || final == 'M')) final = 'A';
    s += final;
    return s;
}

std::string ss3(Recipe& r) {
    std::string s = "\x1bO";
    const unsigned params = r.below(4);
    for (unsigned i = 0; i < params; ++i) s += static_cast<char>(0x30 + r.below(16));
    if (r.below(6) == 0) s += static_cast<char>(0x20 + r.below(16));
    s += static_cast<char>(0x40 + r.below(63));
    return s;
}

std::string string_body(Recipe& r) {
    std::string body;
    const unsigned n = r.below(24);
    for (unsigned i = 0; i < n; ++i) {
        std::uint8_t b = r.next();
        if (b == 0x07 || b == kEsc) b = 'x';
        body += static_cast<char>(b);
    }
    body += r.below(2) ? "\x07" : "\x1b\\";
    return body;
}

std::string utf8_char(Recipe& r, char32_t* character = nullptr) {
    std::uint32_t cp = 0x80 + ((static_cast<std::uint32_t>(r.next()) << 16 |
                                static_cast<std::uint32_t>(r.next()) << 8 | r.next()) %
                               (0x110000 - 0x80));
    if (cp >= 0xD800 && cp <= 0xDFFF) cp -= 0x800;  // no surrogates
    if (character != nullptr) *character = cp;
    std::string s;
    if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

bool alt_has_scan(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '=';
}

Piece make_piece(Recipe& r, bool utf8, bool after_cr) {
    Piece p;
    switch (r.below(16)) {
        case 0:
        case 1: {
            const char c = static_cast<char>(0x20 + r.below(95));
            p.bytes = c;
            p.expected = {static_cast<std::uint8_t>(c)};
            break;
        }
        case 2: add_control(p, control_byte(r), after_cr); break;
        case 3: p.bytes = csi(r); p.allowed = Allowed::NothingOrScan; break;
        case 4: p.bytes = ss3(r); p.allowed = Allowed::NothingScanOrKeypad; break;
        case 5: {
            const char c = static_cast<char>(0x20 + r.below(95));
            p.bytes = std::string("\x1b[[") + c;
            if (c >= 'A' && c <= 'E') p.expected = {0, static_cast<std::uint8_t>(59 + (c - 'A'))};
            break;
        }
        case 6: p.bytes = "\x1b]" + string_body(r); break;
        case 7: {
            const char first = static_cast<char>(0x20 + r.below(95));
            p.bytes = std::string("\x1bP") + first + string_body(r);
            break;
        }
        case 8: {
            char c = static_cast<char>(0x20 + r.below(95));
            if (c == '[' || c == 'O' || c == 'P' || c == ']') c = 'q';
            p.bytes = std::string("\x1b") + c;
            if (alt_has_scan(c)) p.allowed = Allowed::AltKey;
            break;
        }
        case 9: {
            // An Escape followed by a control key: the Escape key, then that key.
            std::uint8_t b = control_byte(r);
            if (b == 0 || b == '\t' || b == '\n') b = '\r';
            p.bytes = "\x1b";
            p.expected = {27};
            add_control(p, b, false);
            break;
        }
        case 10: {
            // Silence right after what could begin a sequence.
            constexpr const char* starts[] = {"\x1b", "\x1bO", "\x1bP", "\x1b[", "\x1b]", "\x1b[["};
            const Codes gives[] = {{27}, {0, 24}, {0, 25}, {}, {}, {}};
            const unsigned k = r.below(6);
            p.bytes = starts[k];
            p.expected = gives[k];
            p.timeout_after = true;
            break;
        }
        case 11:
        case 12: {
            char32_t character = 0;
            p.bytes = utf8_char(r, &character);
            p.expected = utf8 ? Codes{0xFF} : Codes(p.bytes.size(), 0xFF);
            if (utf8) p.character = character;  // without UTF-8 the bytes are no known character
            break;
        }
        case 13: {
            // A UTF-8 character cut short by silence.
            const std::string whole = utf8_char(r);
            p.bytes = whole.substr(0, 1 + r.below(static_cast<unsigned>(whole.size() - 1)));
            p.expected = utf8 ? Codes{0xFF} : Codes(p.bytes.size(), 0xFF);
            p.timeout_after = true;
            break;
        }
        case 14: {
            // An X10 mouse report: three raw bytes, whatever they are.
            p.bytes = "\x1b[M";
            for (int i = 0; i < 3; ++i) p.bytes += static_cast<char>(r.next());
            break;
        }
        case 15: {
            // Any sequence or string cut short by silence.
            std::string whole;
            switch (r.below(4)) {
                case 0: whole = csi(r); break;
                case 1: whole = ss3(r); break;
                case 2: whole = "\x1b]" + string_body(r); break;
                default: whole = std::string("\x1bP") + static_cast<char>(0x20 + r.below(95)) + string_body(r);
            }
            p.bytes = whole.substr(0, 1 + r.below(static_cast<unsigned>(whole.size() - 1)));
            p.allowed = Allowed::CutShort;
            p.timeout_after = true;
            break;
        }
    }
    return p;
}

void check_pieces(const std::uint8_t* data, std::size_t size, bool utf8) {
    Recipe recipe(data, size);
    KeyDecoder d(utf8);
    bool after_cr = false;
    std::string so_far;
    while (!recipe.done()) {
        const Piece piece = make_piece(recipe, utf8, after_cr);
        Codes got;
        std::u32string characters;
        for (const char ch : piece.bytes) {
            d.feed(static_cast<std::uint8_t>(ch));
            const Codes codes = drain(d, &characters);
            got.insert(got.end(), codes.begin(), codes.end());
        }
        if (piece.timeout_after) {
            d.timeout();
            const Codes codes = drain(d, &characters);
            got.insert(got.end(), codes.begin(), codes.end());
        }
        std::string piece_hex;
        for (const char ch : piece.bytes) piece_hex += std::to_string(static_cast<std::uint8_t>(ch)) + " ";
        FUZZ_REQUIRE(fits(piece, got), "piece %s(utf8 %d) gave %s, expected %s", piece_hex.c_str(), utf8,
                     hex(got).c_str(), hex(piece.expected).c_str());
        FUZZ_REQUIRE(!d.waiting(), "still waiting after the whole piece %s", piece_hex.c_str());
        const std::u32string want_characters =
            piece.character != 0 ? std::u32string(1, piece.character) : std::u32string(got.size(), U'\0');
        FUZZ_REQUIRE(characters == want_characters, "piece %s(utf8 %d) gave the wrong characters",
                     piece_hex.c_str(), utf8);
        after_cr = piece.ends_with_cr && !piece.timeout_after;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const bool utf8 : {true, false}) {
        check_stream(data, size, utf8);
        check_pieces(data, size, utf8);
    }
    return 0;
}
