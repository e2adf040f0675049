// The keys as a PC keyboard reports them: a character key gives its
// character code; a key without a character (cursor and function keys) gives
// 0 and then its scan code.
//
// The program's screens read keys in this form, one code at a time, and the
// main menu judges the second code of a two-part key by itself, so every
// terminal gives its keys in these codes: the ANSI terminal decodes its
// dialects into them (terminal/key_decoder.h), the Windows console maps its
// key events (platform/windows/console_keys.h).
#pragma once

#include <cstdint>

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

// The PC's codes for keys held with modifiers.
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

}  // namespace tarbik
