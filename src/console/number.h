// Reading a whole number from a typed line.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarbik {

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

}  // namespace tarbik
