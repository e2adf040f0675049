// The lines of a text read from a file, one at a time, without their line
// ends (CR LF or LF); a last line without a line end counts too, and a last
// line end ends the last line.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarbik {

class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}

    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        return true;
    }
    // What is not read yet.
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// The first line of a text, without its line end.
inline std::string_view first_line(std::string_view text) {
    std::string_view line;
    LineReader(text).next(line);
    return line;
}

}  // namespace tarbik
