// The Windows console's key events turned into PC key codes
// (ConsoleKeyMapper), one mapper for the whole input.
//
// Input: events of 6 bytes each (a shorter tail is dropped): a byte whose
// low bit is "down" and whose bits 1..5 are the control state (right Alt,
// left Alt, right Ctrl, left Ctrl, Shift), the virtual key (one byte), and
// the character (two bytes, little end first) and a byte whose low bit, when
// set, makes the character a surrogate from the byte before it. Properties:
//   - an event gives no code, a character 1..126 other than LF, key::kNonAscii
//     with a Unicode scalar value outside ASCII beside it, or key::kExtended
//     followed by a scan code that a PC keyboard has;
//   - a key release gives nothing, but for the release of Alt that carries a
//     character typed by its number;
//   - a plain printable ASCII character of a key that has one, pressed
//     without Ctrl or Alt, is itself;
//   - a surrogate pair, each half pressed plainly one after the other (key
//     releases between them), is the one character the two make; half a pair
//     alone gives nothing.
#include <cstddef>
#include <cstdint>

#include "check.h"
#include "pc_scan_codes.h"
#include "console/keys.h"
#include "platform/windows/console_keys.h"

namespace {

namespace windows = tarbik::windows;
namespace vk = tarbik::windows::vk;

// The virtual keys the mapper knows by their key rather than by their
// character: Escape, Tab, the cursor and editing keys and F1..F12.
bool key_without_character(std::uint16_t virtual_key) {
    return virtual_key == vk::kEscape || virtual_key == vk::kTab ||
           (virtual_key >= vk::kPrior && virtual_key <= vk::kDown) || virtual_key == vk::kInsert ||
           virtual_key == vk::kDelete || (virtual_key >= vk::kF1 && virtual_key <= vk::kF1 + 11);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    windows::ConsoleKeyMapper mapper;
    // The high surrogate the mapper holds: none, one pressed plainly (its
    // value), or one it may hold from a key with Ctrl or Shift (kUnknown).
    constexpr char32_t kUnknown = 0x110000;
    char32_t pending_high = 0;
    for (std::size_t at = 0; at + 6 <= size; at += 6) {
        const std::uint8_t* e = data + at;
        windows::ConsoleKeyEvent event;
        event.down = (e[0] & 1) != 0;
        event.control_state = (e[0] >> 1) & 0x1F;
        event.virtual_key = e[1];
        event.ch = static_cast<char16_t>(e[2] | (e[3] << 8));
        if ((e[4] & 1) != 0) event.ch = static_cast<char16_t>(0xD800 | ((e[5] & 0x07) << 8) | e[3]);
        const windows::KeyCodes codes = mapper.map(event);

        FUZZ_REQUIRE(codes.count <= 2, "at most two codes: %u", codes.count);
        if (codes.count == 2) {
            FUZZ_REQUIRE(codes.code[0] == tarbik::key::kExtended && kKnownScan[codes.code[1]],
                         "0 and a scan code: %u %u", codes.code[0], codes.code[1]);
            FUZZ_REQUIRE(codes.character == 0, "no character beside a scan code");
        } else if (codes.count == 1) {
            const std::uint8_t code = codes.code[0];
            if (code == tarbik::key::kNonAscii) {
                const char32_t ch = codes.character;
                FUZZ_REQUIRE(ch >= 0x80 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF),
                             "a Unicode scalar value outside ASCII: %x", static_cast<unsigned>(ch));
            } else {
                FUZZ_REQUIRE(code >= 1 && code <= 126 && code != '\n', "a character code: %u", code);
                FUZZ_REQUIRE(codes.character == 0, "no character beside an ASCII code");
            }
        }

        const bool alt_number = !event.down && event.virtual_key == vk::kMenu && event.ch != 0;
        if (!event.down && !alt_number) FUZZ_REQUIRE(codes.count == 0, "a release gives nothing");

        const bool plain = event.down && (event.control_state & 0x0F) == 0 && event.virtual_key != vk::kMenu &&
                           !key_without_character(event.virtual_key);
        if (plain && event.ch >= 0x20 && event.ch <= 0x7E) {
            FUZZ_REQUIRE(codes.count == 1 && codes.code[0] == event.ch, "the character %x is itself",
                         static_cast<unsigned>(event.ch));
        }
        const bool high = event.ch >= 0xD800 && event.ch <= 0xDBFF;
        const bool low = event.ch >= 0xDC00 && event.ch <= 0xDFFF;
        if (plain && (high || low)) {
            if (low && pending_high == kUnknown) {
                // Whatever the mapper held.
            } else if (low && pending_high != 0) {
                const char32_t whole = 0x10000 + ((static_cast<char32_t>(pending_high) - 0xD800) << 10) +
                                       (static_cast<char32_t>(event.ch) - 0xDC00);
                FUZZ_REQUIRE(codes.count == 1 && codes.code[0] == tarbik::key::kNonAscii && codes.character == whole,
                             "a surrogate pair is its character %x", static_cast<unsigned>(whole));
            } else {
                FUZZ_REQUIRE(codes.count == 0, "half a surrogate pair gives nothing");
            }
        }
        // A release that types nothing leaves the half pair held.
        if (event.down || alt_number) pending_high = !high ? 0 : plain ? event.ch : kUnknown;
    }
    return 0;
}
