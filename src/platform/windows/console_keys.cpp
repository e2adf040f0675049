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
//   - A character outside 7-bit ASCII gives key::kNonAscii with the
//     character: a surrogate pair comes as two events, and the second gives
//     the character the two make; half a pair alone gives nothing. Whether a
//     line takes the character is the line editor's choice, not the key's.
//   - A dead key gives no character of its own (the console reports none);
//     the key after it carries the composed letter, which is typed as any
//     other. A character typed as Alt and its number on the keypad comes
//     with the release of Alt, the one release that types anything.
#include "platform/windows/console_keys.h"

#include <array>
#include <string_view>

#include "console/keys.h"

namespace tarbik::windows {

namespace {

// The keys without a character, by virtual key and plain scan code; the
// PC's codes with Shift, Ctrl and Alt come from the keyboard table that every
// platform shares.
struct ExtendedKey {
    std::uint16_t virtual_key;
    std::uint8_t scan;
};

constexpr std::array<ExtendedKey, 22> kExtendedKeys{{
    {vk::kUp, key::kUp},         {vk::kDown, key::kDown},         {vk::kLeft, key::kLeft},
    {vk::kRight, key::kRight},   {vk::kHome, key::kHome},         {vk::kEnd, key::kEnd},
    {vk::kPrior, key::kPageUp},  {vk::kNext, key::kPageDown},     {vk::kInsert, key::kInsert},
    {vk::kDelete, key::kDelete}, {vk::kF1 + 0, key::kF1 + 0},     {vk::kF1 + 1, key::kF1 + 1},
    {vk::kF1 + 2, key::kF1 + 2}, {vk::kF1 + 3, key::kF1 + 3},     {vk::kF1 + 4, key::kF1 + 4},
    {vk::kF1 + 5, key::kF1 + 5}, {vk::kF1 + 6, key::kF1 + 6},     {vk::kF1 + 7, key::kF1 + 7},
    {vk::kF1 + 8, key::kF1 + 8}, {vk::kF1 + 9, key::kF1 + 9},     {vk::kF1 + 10, key::kF11},
    {vk::kF1 + 11, key::kF12},
}};

// The character on the key of a virtual key, for its Alt code: letter and
// digit keys have their (capital) character as virtual key.
constexpr char alt_key_character(std::uint16_t virtual_key) {
    if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9')) {
        return static_cast<char>(virtual_key);
    }
    if (virtual_key == vk::kOemMinus) return '-';
    if (virtual_key == vk::kOemPlus) return '=';
    return 0;
}

constexpr KeyCodes character(std::uint8_t ch) { return {1, {ch, 0}}; }
constexpr KeyCodes extended(std::uint8_t scan) { return {2, {key::kExtended, scan}}; }
constexpr KeyCodes non_ascii(char32_t ch) { return {1, {key::kNonAscii, 0}, ch}; }

}  // namespace

KeyCodes ConsoleKeyMapper::map(const ConsoleKeyEvent& event) {
    // Alt released after its number on the keypad: the character typed.
    const bool alt_number = !event.down && event.virtual_key == vk::kMenu && event.ch != 0;
    if (!event.down && !alt_number) return {};
    const char16_t high = high_surrogate_;
    high_surrogate_ = 0;
    const bool ctrl = (event.control_state & (control::kLeftCtrl | control::kRightCtrl)) != 0;
    const bool alt = (event.control_state & (control::kLeftAlt | control::kRightAlt)) != 0;
    const bool shift = (event.control_state & control::kShift) != 0;
    const bool after_cr = last_cr_;
    last_cr_ = false;

    if (!alt_number) {
        if (event.virtual_key == vk::kEscape) return character(key::kEscape);
        for (const ExtendedKey& k : kExtendedKeys) {
            if (k.virtual_key == event.virtual_key) return extended(pc_scan_with_modifiers(k.scan, shift, ctrl, alt));
        }
        if (event.virtual_key == vk::kTab && shift && !ctrl && !alt) return extended(key::kShiftTab);
        if (alt && !(ctrl && event.ch != 0)) {
            const char on_key = alt_key_character(event.virtual_key);
            const std::uint8_t scan = ctrl || on_key == 0 ? 0 : pc_alt_scan(on_key);
            return scan != 0 ? extended(scan) : KeyCodes{};
        }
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
    if (ch >= 0xD800 && ch <= 0xDBFF) {
        high_surrogate_ = ch;
        return {};
    }
    if (ch >= 0xDC00 && ch <= 0xDFFF) {
        if (high == 0) return {};
        return non_ascii(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (ch - 0xDC00));
    }
    return non_ascii(ch);
}

}  // namespace tarbik::windows
