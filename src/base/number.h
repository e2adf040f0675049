// Whole numbers as the console writes and reads them: decimal text, and a
// number read from a typed line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarbik {

// The decimal digits of a 32-bit number, with no fill and no plus sign, and
// "-" before a negative one. The text is held in the object itself.
class DecimalText {
public:
    constexpr explicit DecimalText(std::int32_t value) {
        // The magnitude as unsigned, so that -2147483648 has one too.
        std::uint32_t rest = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        do {
            chars_[--start_] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0) chars_[--start_] = '-';
    }
    constexpr std::string_view view() const { return {chars_.data() + start_, chars_.size() - start_}; }

private:
    std::array<char, 11> chars_{};  // "-2147483648"
    std::size_t start_ = chars_.size();
};

constexpr DecimalText decimal_text(std::int32_t value) { return DecimalText(value); }

struct NumberLine {
    enum class Kind {
        Blank,    // nothing but blanks: reading goes on with a further line
        Number,   // a whole number; the rest of the line is dropped
        Refused,  // the line holds no whole number in an accepted form
    };
    Kind kind = Kind::Blank;
    std::int32_t value = 0;

    friend bool operator==(const NumberLine&, const NumberLine&) = default;
};

// The number is the first run of characters up to a blank or the line end,
// after blanks and control characters: an optional "+" or "-" and decimal
// digits in the signed 32-bit range, or "$" and one to eight hexadecimal
// digits (either case) taken as a 32-bit two's complement value.
NumberLine parse_number_line(std::string_view line);

// The value of decimal digits with an optional "-" before them, as a reader
// has already found them to be; one beyond 32 bits is held as the largest
// (or, negative, the smallest) there is.
std::int32_t decimal_value(std::string_view digits);

}  // namespace tarbik
