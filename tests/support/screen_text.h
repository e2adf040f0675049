// Reading the screen model in tests: row texts and colours.
#pragma once

#include <string>

#include "console/screen.h"
#include "base/utf8.h"

namespace tarbik::testing {

// A row's characters in UTF-8, blanks at the end dropped; the horizontal
// line as '-'.
inline std::string row_text(const Screen& screen, int row) {
    std::string text;
    for (int c = 0; c < Screen::kColumns; ++c) {
        const char32_t ch = screen.at(row, c).ch;
        text += ch == kHorizontalLine ? "-" : utf8_encode(ch).view();
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The whole screen, one line per row, trailing empty rows dropped.
inline std::string screen_text(const Screen& screen) {
    std::string text;
    int last = -1;
    for (int r = 0; r < Screen::kRows; ++r) {
        if (!row_text(screen, r).empty()) last = r;
    }
    for (int r = 0; r <= last; ++r) text += row_text(screen, r) + "\n";
    return text;
}

}  // namespace tarbik::testing
