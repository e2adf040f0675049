// Letters in either case, for what is matched in any case (the names of
// races and professions on the command line, device names): the ASCII
// letters, folded here and nowhere else.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarbik {

constexpr char lower_case(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }
constexpr char upper_case(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// The same letters, in whatever case each is.
constexpr bool same_in_any_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower_case(a[i]) != lower_case(b[i])) return false;
    }
    return true;
}

}  // namespace tarbik
