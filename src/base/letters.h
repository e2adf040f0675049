// Which letters outside ASCII a line takes where the platform has no
// wcwidth to ask: the letters of the Latin, Greek and Cyrillic alphabets,
// which every font of a console or a web page shows in one cell. Czech
// names ("Krcma" with its c caron) and most European ones are among them;
// signs, combining marks and the scripts of wider or joined letters are not.
#pragma once

namespace tarbik {

constexpr bool is_alphabet_letter(char32_t ch) {
    // Latin-1 letters, Latin Extended-A and -B; not the signs x and / among them.
    const bool latin = ch >= 0xC0 && ch <= 0x24F && ch != 0xD7 && ch != 0xF7;
    // The Greek capitals and small letters; 0x3A2 is unassigned.
    const bool greek = ch >= 0x391 && ch <= 0x3C9 && ch != 0x3A2;
    // The Cyrillic letters of Russian, Ukrainian, Belarusian, Serbian and Macedonian.
    const bool cyrillic = ch >= 0x400 && ch <= 0x45F;
    return latin || greek || cyrillic;
}

}  // namespace tarbik
