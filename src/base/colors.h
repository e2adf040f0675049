// The 16 colours of a PC text screen, by number, as the screens and the
// sheet's layout name them.
#pragma once

#include <cstdint>

namespace tarbik {

// PC text colours: foreground 0..15, background 0..7.
namespace color {
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kBlue = 1;
inline constexpr std::uint8_t kLightGrey = 7;
inline constexpr std::uint8_t kLightBlue = 9;
inline constexpr std::uint8_t kLightGreen = 10;
inline constexpr std::uint8_t kLightCyan = 11;
inline constexpr std::uint8_t kLightRed = 12;
inline constexpr std::uint8_t kLightMagenta = 13;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;
// The terminal's own colour, in force until the program sets one.
inline constexpr std::uint8_t kDefault = 16;
}  // namespace color

}  // namespace tarbik
