// The scan codes that a PC keyboard sends after a 0 for its keys without a
// character: what every target that sees key codes holds them to.
#pragma once

#include <array>
#include <cstddef>

// Scan codes of the PC keyboard for keys without a character.
constexpr std::array<bool, 256> known_scan_codes() {
    std::array<bool, 256> known{};
    auto range = [&known](int from, int to) {
        for (int s = from; s <= to; ++s) known[static_cast<std::size_t>(s)] = true;
    };
    range(15, 15);    // Shift+Tab
    range(16, 25);    // Alt Q..P
    range(30, 38);    // Alt A..L
    range(44, 50);    // Alt Z..M
    range(59, 68);    // F1..F10
    for (int s : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) range(s, s);  // cursor and editing
    range(84, 113);   // Shift, Ctrl, Alt with F1..F10
    range(115, 119);  // Ctrl Left, Right, End, PgDn, Home
    range(120, 131);  // Alt 1..0, -, =
    range(132, 132);  // Ctrl PgUp
    range(133, 140);  // F11, F12 plain, Shift, Ctrl, Alt
    for (int s : {141, 145, 146, 147}) range(s, s);  // Ctrl Up, Down, Ins, Del
    for (int s : {151, 152, 153, 155, 157, 159, 160, 161, 162, 163}) range(s, s);  // Alt cursor keys
    return known;
}
inline constexpr std::array<bool, 256> kKnownScan = known_scan_codes();
