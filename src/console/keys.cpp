// The PC keyboard's codes for keys held with Shift, Ctrl or Alt: tables of
// what the PC gives, read by every terminal that turns its keys into them.
#include "console/keys.h"

#include <iterator>
#include <string_view>

namespace tarbik {

namespace {

// The keys whose scan code changes with Shift, Ctrl or Alt.
struct ModifiedScans {
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr ModifiedScans kModifiedScans[] = {
    {key::kUp, key::kUp, 141, 152},
    {key::kDown, key::kDown, 145, 160},
    {key::kLeft, key::kLeft, 115, 155},
    {key::kRight, key::kRight, 116, 157},
    {key::kHome, key::kHome, 119, 151},
    {key::kEnd, key::kEnd, 117, 159},
    {key::kPageUp, key::kPageUp, 132, 153},
    {key::kPageDown, key::kPageDown, 118, 161},
    {key::kInsert, key::kInsert, 146, 162},
    {key::kDelete, key::kDelete, 147, 163},
    {59, 84, 94, 104},  // F1
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},  // F10
    {key::kF11, 135, 137, 139},
    {key::kF12, 136, 138, 140},
};

// Alt with a character key: the rows of letter keys, then the digits, - and =.
constexpr std::string_view kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::uint8_t kLetterRowScans[] = {16, 30, 44};
constexpr std::string_view kDigitRow = "1234567890-=";
constexpr std::uint8_t kDigitRowScan = 120;

// Scan code of Alt with the key of character ch; 0 when the PC has none.
constexpr std::uint8_t alt_scan(std::uint8_t ch) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<std::uint8_t>(ch - 'A' + 'a');
    for (std::size_t r = 0; r < std::size(kLetterRows); ++r) {
        const std::size_t at = kLetterRows[r].find(static_cast<char>(ch));
        if (at != std::string_view::npos) return static_cast<std::uint8_t>(kLetterRowScans[r] + at);
    }
    const std::size_t at = kDigitRow.find(static_cast<char>(ch));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kDigitRowScan + at);
    return 0;
}

}  // namespace

std::uint8_t pc_scan_with_modifiers(std::uint8_t plain, bool shift, bool ctrl, bool alt) {
    for (const ModifiedScans& k : kModifiedScans) {
        if (k.plain != plain) continue;
        if (ctrl) return k.ctrl;
        if (alt) return k.alt;
        if (shift) return k.shift;
        return k.plain;
    }
    return plain;  // no other codes: Shift+Tab
}

std::uint8_t pc_alt_scan(char ch) { return alt_scan(static_cast<std::uint8_t>(ch)); }

}  // namespace tarbik
