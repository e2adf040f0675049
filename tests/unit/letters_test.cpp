/*
 * Checks is_alphabet_letter against a table of strings, each with one verdict that must hold for
 * all its characters. The parameterised test walks a row character by character, and every row
 * runs as a test of its own.
 */
#include "base/letters.h"

#include <gtest/gtest.h>

#include <string>

namespace tarbik {
namespace {

struct LetterCase {
    const char* what;
    std::u32string characters;
    bool taken;
};

class Letters : public ::testing::TestWithParam<LetterCase> {};

TEST_P(Letters, AreTakenByAlphabet) {
    const LetterCase& c = GetParam();
    for (const char32_t ch : c.characters) {
        // A failed expectation does not stop the loop, so one run reports every wrong character of
        // the row. The cast makes the stream print a number: U+010D appears as U+10d.
        EXPECT_EQ(is_alphabet_letter(ch), c.taken) << c.what << ": U+" << std::hex << static_cast<unsigned>(ch);
    }
}

// Several refused rows sit right beside taken ones to pin the edges: U+024F is taken and U+0250 is
// not, U+03A3 is taken and U+03A2 is not. Tests are named by index because the descriptions hold
// spaces and commas, which a test name may not.
INSTANTIATE_TEST_SUITE_P(
    Table, Letters,
    ::testing::Values(
        LetterCase{"Czech", U"\u00E1\u010D\u010F\u00E9\u011B\u00ED\u0148\u00F3\u0159\u0161\u0165\u00FA\u016F\u00FD\u017E"
                            U"\u00C1\u010C\u010E\u00C9\u011A\u00CD\u0147\u00D3\u0158\u0160\u0164\u00DA\u016E\u00DD\u017D",
                   true},
        LetterCase{"Slovak, German, Polish, French", U"\u013E\u013A\u00F4\u00E4\u00DF\u00F6\u00FC\u0142\u0105\u0119\u00E7\u0153",
                   true},
        LetterCase{"Latin Extended-B, its first and last", U"\u0180\u01CD\u024F", true},
        LetterCase{"Greek", U"\u0391\u03A9\u03B1\u03C9\u03A3\u03C2", true},
        LetterCase{"Cyrillic", U"\u0410\u042F\u0430\u044F\u0416\u0436\u0401\u0451\u0404\u045F", true},
        LetterCase{"Latin-1 signs", U"\u00A0\u00A1\u00A7\u00B0\u00BF\u00D7\u00F7", false},
        LetterCase{"IPA, spacing accents, combining accents", U"\u0250\u02C7\u02D8\u030C\u0301", false},
        LetterCase{"Greek: unassigned, Coptic", U"\u03A2\u03E2", false},
        LetterCase{"Cyrillic beyond the modern letters", U"\u0460\u0482\u048A\u0500", false},
        LetterCase{"signs, wide and joined scripts", U"\u20AC\u2500\u05D0\u0627\u0915\u4E00\uAC00\uFF21\U0001F600", false},
        LetterCase{"ASCII is no concern of the rule", U"Aa0", false}),
    [](const ::testing::TestParamInfo<LetterCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace tarbik
