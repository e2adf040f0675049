// The editing rules of typed lines, apart from the screen and the keyboard:
// fed the key codes that KeyDecoder gives, it keeps the line and says what
// each key does to the echo at the cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarbik {

// What one key does to the echo of the line.
struct LineEdit {
    enum class Action : std::uint8_t {
        None,   // the key is not taken
        Echo,   // `character` is added at the cursor
        Erase,  // the last `count` characters are taken back
        Done,   // Enter: the line is complete
    };
    Action action = Action::None;
    std::uint8_t character = 0;
    std::size_t count = 0;

    friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

class LineEditor {
public:
    // The longest line taken.
    static constexpr std::size_t kMaxLine = 126;

    // An empty line, ready for its first key.
    void start() {
        size_ = 0;
        after_extended_ = false;
    }

    // Backspace takes back the last character, Escape all of them; printable
    // characters are taken up to kMaxLine; Enter ends the line. A key
    // without a character (0 and its scan code), control keys and keys
    // outside ASCII are not taken.
    LineEdit feed(std::uint8_t key);

    std::string_view line() const { return {line_.data(), size_}; }

private:
    std::array<char, kMaxLine> line_{};
    std::size_t size_ = 0;
    bool after_extended_ = false;  // the next code is the scan code of a key without a character
};

}  // namespace tarbik
