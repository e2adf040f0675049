// Key events of the Windows console turned into the codes a PC keyboard
// gives, the same codes the console reads on every platform: a character key
// gives its character code, a key without a character 0 and then its scan
// code.
//
// The event's fields are taken as plain numbers, so the mapping is a pure
// function that builds and is tested anywhere; the terminal copies them out
// of each KEY_EVENT_RECORD.
#pragma once

#include <cstdint>

namespace tarbik::windows {

// The fields of a KEY_EVENT_RECORD that the mapping reads.
struct ConsoleKeyEvent {
    bool down = true;
    std::uint16_t virtual_key = 0;    // wVirtualKeyCode
    char16_t ch = 0;                  // uChar.UnicodeChar
    std::uint32_t control_state = 0;  // dwControlKeyState
};

// Virtual-key codes and control-key state bits, as the console reports them.
namespace vk {
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10;
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPrior = 0x21;  // Page Up
inline constexpr std::uint16_t kNext = 0x22;   // Page Down
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t kF1 = 0x70;   // F1..F12 are 0x70..0x7B
inline constexpr std::uint16_t kOemPlus = 0xBB;   // the "=" key
inline constexpr std::uint16_t kOemMinus = 0xBD;  // the "-" key
}  // namespace vk

namespace control {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
}  // namespace control

// The codes of one key press: none, a character, or 0 and a scan code. A
// character outside 7-bit ASCII is the one code key::kNonAscii, with the
// character itself beside it.
struct KeyCodes {
    std::uint8_t count = 0;
    std::uint8_t code[2] = {0, 0};
    char32_t character = 0;
};

class ConsoleKeyMapper {
public:
    // The codes of one event. Key releases, lone modifiers and keys the PC
    // has no code for give none.
    KeyCodes map(const ConsoleKeyEvent& event);

private:
    bool last_cr_ = false;  // the last key was Enter as CR, so an LF right after it is dropped
    char16_t high_surrogate_ = 0;  // the first half of a character outside the BMP, awaiting its second
};

}  // namespace tarbik::windows
