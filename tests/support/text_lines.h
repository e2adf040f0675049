// Splitting a text that the program wrote into its lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarbik::testing {

// The lines of a text whose every line ends in CR LF, without their ends.
inline std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

}  // namespace tarbik::testing
