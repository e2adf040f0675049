// UTF-8, as typed lines and file names carry it: the bytes of one
// character, the character at the front of a text, and counting in
// characters rather than bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarbik {

// The most bytes one character takes.
inline constexpr std::size_t kUtf8MaxBytes = 4;

// Continuation bytes after a UTF-8 lead byte; 0 for a byte that leads nothing.
constexpr std::uint8_t utf8_continuations(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return 0;
}

// Whether b may follow in a character begun by `lead`; the first
// continuation byte is narrower for some leads, which rules out over-long
// forms, surrogates and code points above U+10FFFF.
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

// A code point UTF-8 can carry: no surrogate, at most U+10FFFF.
constexpr bool is_unicode_scalar(char32_t ch) { return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF); }

// The bytes of one character.
struct Utf8Char {
    std::array<char, kUtf8MaxBytes> bytes{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// `ch` must be a Unicode scalar value.
constexpr Utf8Char utf8_encode(char32_t ch) {
    Utf8Char out;
    auto put = [&out](unsigned value) { out.bytes[out.size++] = static_cast<char>(value); };
    if (ch < 0x80) {
        put(ch);
    } else if (ch < 0x800) {
        put(0xC0 | (ch >> 6));
        put(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        put(0xE0 | (ch >> 12));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    } else {
        put(0xF0 | (ch >> 18));
        put(0x80 | ((ch >> 12) & 0x3F));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    }
    return out;
}

// The character at the front of a text and how many bytes it takes.
struct Utf8Decoded {
    char32_t ch = 0;
    std::size_t size = 0;
    bool valid = false;  // false: the first byte begins no well formed character
};

// `text` must not be empty. A byte that begins no well formed character is
// taken by itself, as not valid.
constexpr Utf8Decoded utf8_decode(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead < 0x80) return {lead, 1, true};
    const std::size_t continuations = utf8_continuations(lead);
    if (continuations == 0 || text.size() <= continuations) return {lead, 1, false};
    // The lead byte keeps 6 - continuations bits, each continuation byte 6.
    char32_t ch = lead & (0x3FU >> continuations);
    for (std::size_t i = 1; i <= continuations; ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (!fits_utf8(lead, i == 1, b)) return {lead, 1, false};
        ch = (ch << 6) | (b & 0x3FU);
    }
    return {ch, continuations + 1, true};
}

// The first `characters` characters of a well formed text (all of it when
// shorter).
constexpr std::string_view utf8_prefix(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    for (; characters != 0 && end < text.size(); --characters) end += utf8_decode(text.substr(end)).size;
    return text.substr(0, end);
}

}  // namespace tarbik
