/*
 * Checks how a line of text is read as a 32-bit whole number and how such a number is written back
 * as text. The table gives parse_number_line accepted, blank and refused lines; the last test
 * checks the text from decimal_text and then parses it again, so the two functions must agree.
 */
#include "base/number.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tarbik {
namespace {

constexpr auto kBlank = NumberLine::Kind::Blank;
constexpr auto kNumber = NumberLine::Kind::Number;
constexpr auto kRefused = NumberLine::Kind::Refused;

struct Case {
    std::string line;
    NumberLine expected;
};

class ParseNumberLine : public ::testing::TestWithParam<Case> {};

TEST_P(ParseNumberLine, GivesTheNumberOrRefuses) {
    // The quotes in the message make leading blanks and an empty line visible.
    EXPECT_EQ(parse_number_line(GetParam().line), GetParam().expected) << '"' << GetParam().line << '"';
}

// Decimal and hexadecimal have different limits. Decimal 2147483648 is refused, while $80000000 is
// read as a 32-bit pattern and gives -2147483648; $100000000 needs a 33rd bit and is refused. A
// blank ends the number, so "5 x" gives 5 but "7a" is refused. The lowest value is spelled
// -2147483647 - 1 because the literal 2147483648 does not fit a 32-bit int before the minus
// applies.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseNumberLine,
    ::testing::Values(
        // Accepted forms.
        Case{"7", {kNumber, 7}}, Case{"   7", {kNumber, 7}}, Case{"3 and more", {kNumber, 3}},
        Case{"+5", {kNumber, 5}}, Case{"-1", {kNumber, -1}}, Case{"0", {kNumber, 0}},
        Case{"007", {kNumber, 7}}, Case{"100", {kNumber, 100}}, Case{"\t7", {kNumber, 7}},
        Case{"2147483647", {kNumber, 2147483647}}, Case{"-2147483648", {kNumber, -2147483647 - 1}},
        Case{"$A", {kNumber, 10}}, Case{"$a", {kNumber, 10}}, Case{"$7fffffff", {kNumber, 2147483647}},
        Case{"$FFFFFFFF", {kNumber, -1}}, Case{"$80000000", {kNumber, -2147483647 - 1}},
        Case{"$00000007", {kNumber, 7}}, Case{"5 x", {kNumber, 5}},
        // A hexadecimal number is judged by its value: any count of leading zeros.
        Case{"$000000007", {kNumber, 7}}, Case{"$000000000000000000000000", {kNumber, 0}},
        Case{"$0000000000FFFFFFFF", {kNumber, -1}}, Case{"$0080000000", {kNumber, -2147483647 - 1}},
        // Nothing but blanks: another line is read.
        Case{"", {kBlank, 0}}, Case{"    ", {kBlank, 0}},
        // No whole number in an accepted form.
        Case{"abc", {kRefused, 0}}, Case{"-", {kRefused, 0}}, Case{"+", {kRefused, 0}},
        Case{"7a", {kRefused, 0}}, Case{"1.5", {kRefused, 0}}, Case{"--1", {kRefused, 0}},
        Case{"+-1", {kRefused, 0}}, Case{"-+1", {kRefused, 0}}, Case{"++1", {kRefused, 0}},
        Case{"2147483648", {kRefused, 0}}, Case{"-2147483649", {kRefused, 0}},
        Case{"99999999999999999999999", {kRefused, 0}}, Case{"$", {kRefused, 0}},
        Case{"$123456789", {kRefused, 0}}, Case{"$100000000", {kRefused, 0}},
        Case{"$000100000000", {kRefused, 0}}, Case{"$0G", {kRefused, 0}}, Case{"$G", {kRefused, 0}}, Case{"$-1", {kRefused, 0}},
        Case{"-$A", {kRefused, 0}}, Case{"0x10", {kRefused, 0}}, Case{"1e3", {kRefused, 0}}));

TEST(DecimalText, DigitsWithoutFillOrPlusAndAMinusBeforeANegative) {
    struct Row {
        std::int32_t value;
        std::string_view text;
    };
    for (const Row& row : {Row{0, "0"}, Row{7, "7"}, Row{-1, "-1"}, Row{100, "100"}, Row{-305, "-305"},
                           Row{2147483647, "2147483647"}, Row{-2147483647 - 1, "-2147483648"}}) {
        EXPECT_EQ(decimal_text(row.value).view(), row.text);
        // The round trip: -305 becomes "-305" and must parse as the number -305. The lowest value
        // matters most, as its positive counterpart does not exist in 32 bits.
        EXPECT_EQ(parse_number_line(decimal_text(row.value).view()), (NumberLine{kNumber, row.value}));
    }
}

}  // namespace
}  // namespace tarbik
