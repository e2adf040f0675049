// The console gives each key its virtual-key code, the character it types
// and the state of Shift, Ctrl and Alt. Keys without a character are found
// by their virtual key, not by the scan code the event carries: the PC codes
// of F11, F12 and of the Shift, Ctrl and Alt forms differ from the key's own
// scan code, and a console may report none at all.
//
// Choices, the same as the terminal decoder makes on POSIX:
//   - Ctrl wins over Alt and Alt over Shift; Shift alone on a cursor or
//     editing key gives its plain code, as on the PC.
//   - Alt with a letter, a digit, "-" or "=" is that key's Alt code; Alt with
//     any other character key gives nothing. Ctrl and Alt together with a
//     character is AltGr on European layouts: the character it types.
//   - CR and LF each give Enter (Ctrl+Enter types LF); an LF straight after
//     a CR is dropped, so a pasted CR LF line end is one Enter. DEL
//     (Ctrl+Backspace) gives Backspace, NUL nothing.
//   - Escape is known by its virtual key: some consoles give it no character.
//   - A character outside 7-bit ASCII gives key::kNonAscii once; the second
//     half of a surrogate pair gives nothing.
#include "platform/windows/console_keys.h"

#include <array>
#include <string_view>

#include "console/keys.h"

namespace tarbik::windows {

namespace {

// The scan codes of one key plain and with each modifier.
struct ScanCodes {
    std::uint16_t virtual_key;
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanCodes, 22> kExtendedKeys{{
    {vk::kUp, key::kUp, key::kUp, 141, 152},
    {vk::kDown, key::kDown, key::kDown, 145, 160},
    {vk::kLeft, key::kLeft, key::kLeft, 115, 155},
    {vk::kRight, key::kRight, key::kRight, 116, 157},
    {vk::kHome, key::kHome, key::kHome, 119, 151},
    {vk::kEnd, key::kEnd, key::kEnd, 117, 159},
    {vk::kPrior, key::kPageUp, key::kPageUp, 132, 153},
    {vk::kNext, key::kPageDown, key::kPageDown, 118, 161},
    {vk::kInsert, key::kInsert, key::kInsert, 146, 162},
    {vk::kDelete, key::kDelete, key::kDelete, 147, 163},
    {vk::kF1 + 0, key::kF1 + 0, 84, 94, 104},
    {vk::kF1 + 1, key::kF1 + 1, 85, 95, 105},
    {vk::kF1 + 2, key::kF1 + 2, 86, 96, 106},
    {vk::kF1 + 3, key::kF1 + 3, 87, 97, 107},
    {vk::kF1 + 4, key::kF1 + 4, 88, 98, 108},
    {vk::kF1 + 5, key::kF1 + 5, 89, 99, 109},
    {vk::kF1 + 6, key::kF1 + 6, 90, 100, 110},
    {vk::kF1 + 7, key::kF1 + 7, 91, 101, 111},
    {vk::kF1 + 8, key::kF1 + 8, 92, 102, 112},
    {vk::kF1 + 9, key::kF1 + 9, 93, 103, 113},
    {vk::kF1 + 10, key::kF11, 135, 137, 139},
    {vk::kF1 + 11, key::kF12, 136, 138, 140},
}};

// Scan code of Alt with the key of virtual key vk; 0 when the PC has none.
// Letter and digit keys have their character as virtual key.
constexpr std::uint8_t alt_scan(std::uint16_t virtual_key) {
    constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr std::uint8_t row_start[] = {16, 30, 44};
    if (virtual_key >= 'A' && virtual_key <= 'Z') {
        for (std::size_t r = 0; r < 3; ++r) {
            const std::size_t at = rows[r].find(static_cast<char>(virtual_key));
            if (at != std::string_view::npos) return static_cast<std::uint8_t>(row_start[r] + at);
        }
    }
    if (virtual_key >= '1' && virtual_key <= '9') return static_cast<std::uint8_t>(120 + (virtual_key - '1'));
    if (virtual_key == '0') return 129;
    if (virtual_key == vk::kOemMinus) return 130;
    if (virtual_key == vk::kOemPlus) return 131;
    return 0;
}

constexpr KeyCodes character(std::uint8_t ch) { return {1, {ch, 0}}; }
constexpr KeyCodes extended(std::uint8_t scan) { return {2, {key::kExtended, scan}}; }

}  // namespace

KeyCodes ConsoleKeyMapper::map(const ConsoleKeyEvent& event) {
    if (!event.down) return {};
    const bool ctrl = (event.control_state & (control::kLeftCtrl | control::kRightCtrl)) != 0;
    const bool alt = (event.control_state & (control::kLeftAlt | control::kRightAlt)) != 0;
    const bool shift = (event.control_state & control::kShift) != 0;
    const bool after_cr = last_cr_;
    last_cr_ = false;

    if (event.virtual_key == vk::kEscape) return character(key::kEscape);
    for (const ScanCodes& codes : kExtendedKeys) {
        if (codes.virtual_key != event.virtual_key) continue;
        if (ctrl) return extended(codes.ctrl);
        if (alt) return extended(codes.alt);
        return extended(shift ? codes.shift : codes.plain);
    }
    if (event.virtual_key == vk::kTab && shift && !ctrl && !alt) return extended(key::kShiftTab);
    if (alt && !(ctrl && event.ch != 0)) {
        const std::uint8_t scan = ctrl ? 0 : alt_scan(event.virtual_key);
        return scan != 0 ? extended(scan) : KeyCodes{};
    }

    const char16_t ch = event.ch;
    if (ch == 0) return {};
    if (ch == u'\r') {
        last_cr_ = true;
        return character(key::kEnter);
    }
    if (ch == u'\n') return after_cr ? KeyCodes{} : character(key::kEnter);
    if (ch == 0x7F) return character(key::kBackspace);
    if (ch < 0x80) return character(static_cast<std::uint8_t>(ch));
    if (ch >= 0xDC00 && ch <= 0xDFFF) return {};  // the second half of a surrogate pair
    return character(key::kNonAscii);
}

}  // namespace tarbik::windows
