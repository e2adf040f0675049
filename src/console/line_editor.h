// The editing rules of typed lines, apart from the screen and the keyboard:
// fed the keys that KeyDecoder gives, it keeps the line and says what each
// key does to the echo at the cursor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/keys.h"
#include "base/utf8.h"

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
    char32_t character = 0;
    std::size_t count = 0;

    friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

class LineEditor {
public:
    // The longest line taken, in characters.
    static constexpr std::size_t kMaxLine = 126;

    // An empty line, ready for its first key.
    void start() {
        size_ = 0;
        length_ = 0;
        after_extended_ = false;
    }

    // Backspace takes back the last character, Escape all of them; printable
    // characters are taken up to kMaxLine; Enter ends the line. A key
    // without a character (0 and its scan code) and control keys are not
    // taken. A character outside ASCII is taken when the terminal shows it
    // in one cell; a double-width character, a combining mark and one the
    // terminal cannot show or tell are not: `width` gives the cells a
    // character takes where the line is echoed, as
    // Terminal::character_width does.
    template <typename Width>
    LineEdit feed(TypedKey key, const Width& width) {
        return take(key, key.code == key::kNonAscii ? width(key.character) : 1);
    }

    // The line in UTF-8.
    std::string_view line() const { return {line_.data(), size_}; }
    // Its length in characters.
    std::size_t length() const { return length_; }

private:
    // `width`: the cells of key.character, for a key outside ASCII.
    LineEdit take(TypedKey key, int width);

    std::array<char, kMaxLine * kUtf8MaxBytes> line_{};
    std::size_t size_ = 0;    // bytes
    std::size_t length_ = 0;  // characters
    bool after_extended_ = false;  // the next code is the scan code of a key without a character
};

}  // namespace tarbik
