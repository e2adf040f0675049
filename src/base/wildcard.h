// Wildcards in a file name, for a platform whose shell leaves them to the
// program (Windows: `tarbik --overit *.txt` in cmd or PowerShell): "*" stands
// for any characters, none included, and "?" for one character, only in the
// last part of a path.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/utf8.h"

namespace tarbik {

constexpr bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Where the last part of a path starts: after its last "\", "/", or the
// colon of a drive ("C:*.txt").
constexpr std::size_t last_part_start(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos) return slash + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

constexpr char fold_ascii(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Whether the name (one part of a path, in UTF-8) matches the pattern: "?"
// is one character (one UTF-8 sequence), and ASCII letters match in either
// case; every other character matches itself. Greedy, going back only to
// the last "*" met: the time is at most the pattern's length times the
// name's, never exponential.
constexpr bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;  // the pattern after the last "*"
    std::size_t star_name = 0;                  // where the name stood when it was met
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_name = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += utf8_decode(name.substr(n)).size;
            continue;
        }
        if (p < pattern.size() && fold_ascii(pattern[p]) == fold_ascii(name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (star == std::string_view::npos) return false;
        // The last "*" takes one character more.
        star_name += utf8_decode(name.substr(star_name)).size;
        p = star;
        n = star_name;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace tarbik
