/*
 * Checks that console key events turn into the codes of a PC keyboard: one code for a character, a
 * 0 and a scan code for a function or cursor key, nothing for an event that types nothing. The
 * table gives each event to a mapper of its own, so its rows cannot affect each other. The tests
 * after it keep one mapper over a run of events, because a carriage return or the first half of a
 * surrogate pair changes what a later event gives. Where a character lies outside ASCII the code
 * is kNonAscii and the character itself is compared beside it.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/keys.h"
#include "base/letters.h"

namespace tarbik::windows {
namespace {

using Codes = std::vector<int>;

constexpr std::uint32_t kShift = control::kShift;
constexpr std::uint32_t kCtrl = control::kLeftCtrl;
constexpr std::uint32_t kRightCtrl = control::kRightCtrl;
constexpr std::uint32_t kAlt = control::kLeftAlt;
// Windows reports AltGr as right Alt together with left Ctrl. The rows with this state expect the
// typed character, such as '@', and neither an Alt scan code nor a control code.
constexpr std::uint32_t kAltGr = control::kRightAlt | control::kLeftCtrl;
// The key of "=" on a Czech keyboard, a dead key: the caron with Shift.
constexpr std::uint16_t kOemDeadKey = 0xBB;

// Copies only the first count entries, so what stands in the array after them is not compared. A
// count of 0 gives the empty list that the rows with {} expect.
Codes codes(const KeyCodes& k) {
    Codes out;
    for (int i = 0; i < k.count; ++i) out.push_back(k.code[i]);
    return out;
}

// The leading 0 marks the next code as a scan code: {72} would be the letter H, {0, 72} is a key
// without a character.
Codes ext(int scan) { return {0, scan}; }

// One row of the table. The name also becomes part of the test's name, so it must differ from the
// others in more than punctuation.
struct KeyCase {
    std::string name;
    ConsoleKeyEvent event;
    Codes expected;
    // Rows that leave this out expect 0, so they also check that an ASCII or extended key brings
    // no character along.
    char32_t character = 0;  // beside key::kNonAscii
};

// The table's tests run in the suite Table/ConsoleKeys, apart from the plain TESTs further down
// that use the same name.
class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

// The rows fix the order of the modifiers: Ctrl before Alt, Alt before Shift. F1 is 84 with Shift,
// 94 with Ctrl and 104 with Alt, ten codes for each block of F1 to F10; F11 and F12 have codes of
// their own from 133 to 140. A key release gives nothing, except that of Alt when it carries a
// character composed on the keypad.
TEST_P(ConsoleKeys, GiveThePcCodes) {
    const KeyCase& c = GetParam();
    ConsoleKeyMapper mapper;
    const KeyCodes got = mapper.map(c.event);
    EXPECT_EQ(codes(got), c.expected) << c.name;
    EXPECT_EQ(got.character, c.character) << c.name;
}

// Each event as a console reports it: down, virtual key, character, state.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleKeys,
    ::testing::Values(
        KeyCase{"letter", {true, 'A', u'a', 0}, {'a'}},
        KeyCase{"capital", {true, 'A', u'A', kShift}, {'A'}},
        KeyCase{"digit", {true, '7', u'7', 0}, {'7'}},
        KeyCase{"enter", {true, vk::kReturn, u'\r', 0}, {key::kEnter}},
        KeyCase{"ctrl enter types LF", {true, vk::kReturn, u'\n', kCtrl}, {key::kEnter}},
        KeyCase{"backspace", {true, 0x08, u'\b', 0}, {key::kBackspace}},
        KeyCase{"ctrl backspace types DEL", {true, 0x08, 0x7F, kCtrl}, {key::kBackspace}},
        KeyCase{"tab", {true, vk::kTab, u'\t', 0}, {key::kTab}},
        KeyCase{"shift tab", {true, vk::kTab, u'\t', kShift}, ext(key::kShiftTab)},
        KeyCase{"escape with its character", {true, vk::kEscape, 27, 0}, {key::kEscape}},
        KeyCase{"escape without a character", {true, vk::kEscape, 0, 0}, {key::kEscape}},
        KeyCase{"ctrl c is the break character", {true, 'C', 3, kCtrl}, {key::kBreak}},
        KeyCase{"ctrl a", {true, 'A', 1, kRightCtrl}, {1}},
        KeyCase{"F1", {true, vk::kF1, 0, 0}, ext(key::kF1)},
        KeyCase{"F10", {true, vk::kF1 + 9, 0, 0}, ext(68)},
        KeyCase{"F11", {true, vk::kF1 + 10, 0, 0}, ext(key::kF11)},
        KeyCase{"F12", {true, vk::kF1 + 11, 0, 0}, ext(key::kF12)},
        KeyCase{"shift F1", {true, vk::kF1, 0, kShift}, ext(84)},
        KeyCase{"ctrl F1", {true, vk::kF1, 0, kCtrl}, ext(94)},
        KeyCase{"alt F1", {true, vk::kF1, 0, kAlt}, ext(104)},
        KeyCase{"shift F12", {true, vk::kF1 + 11, 0, kShift}, ext(136)},
        KeyCase{"ctrl F11", {true, vk::kF1 + 10, 0, kCtrl}, ext(137)},
        KeyCase{"alt F12", {true, vk::kF1 + 11, 0, kAlt}, ext(140)},
        KeyCase{"up", {true, vk::kUp, 0, 0}, ext(key::kUp)},
        KeyCase{"shift up is up", {true, vk::kUp, 0, kShift}, ext(key::kUp)},
        KeyCase{"ctrl left", {true, vk::kLeft, 0, kCtrl}, ext(115)},
        KeyCase{"ctrl wins over alt", {true, vk::kLeft, 0, kCtrl | kAlt}, ext(115)},
        KeyCase{"alt right", {true, vk::kRight, 0, kAlt}, ext(157)},
        KeyCase{"alt wins over shift", {true, vk::kDown, 0, kAlt | kShift}, ext(160)},
        KeyCase{"home", {true, vk::kHome, 0, 0}, ext(key::kHome)},
        KeyCase{"end", {true, vk::kEnd, 0, 0}, ext(key::kEnd)},
        KeyCase{"ctrl end", {true, vk::kEnd, 0, kCtrl}, ext(117)},
        KeyCase{"page up", {true, vk::kPrior, 0, 0}, ext(key::kPageUp)},
        KeyCase{"ctrl page up", {true, vk::kPrior, 0, kCtrl}, ext(132)},
        KeyCase{"page down", {true, vk::kNext, 0, 0}, ext(key::kPageDown)},
        KeyCase{"insert", {true, vk::kInsert, 0, 0}, ext(key::kInsert)},
        KeyCase{"delete", {true, vk::kDelete, 0, 0}, ext(key::kDelete)},
        KeyCase{"alt delete", {true, vk::kDelete, 0, kAlt}, ext(163)},
        KeyCase{"alt x", {true, 'X', u'x', kAlt}, ext(45)},
        KeyCase{"alt q", {true, 'Q', u'q', kAlt}, ext(16)},
        KeyCase{"alt shift a", {true, 'A', u'A', kAlt | kShift}, ext(30)},
        KeyCase{"alt 1", {true, '1', u'1', kAlt}, ext(120)},
        KeyCase{"alt 0", {true, '0', u'0', kAlt}, ext(129)},
        KeyCase{"alt minus", {true, vk::kOemMinus, u'-', kAlt}, ext(130)},
        KeyCase{"alt equals", {true, vk::kOemPlus, u'=', kAlt}, ext(131)},
        KeyCase{"alt with another key gives nothing", {true, 0xBA, u';', kAlt}, {}},
        KeyCase{"altgr types its character", {true, 'V', u'@', kAltGr}, {'@'}},
        KeyCase{"ctrl alt letter without a character", {true, 'X', 0, kAltGr}, {}},
        KeyCase{"key up", {false, 'A', u'a', 0}, {}},
        KeyCase{"lone shift", {true, vk::kShift, 0, kShift}, {}},
        KeyCase{"lone ctrl", {true, vk::kControl, 0, kCtrl}, {}},
        KeyCase{"lone alt", {true, vk::kMenu, 0, kAlt}, {}},
        KeyCase{"a key the console did not identify", {true, 0, 0, 0}, {}},
        KeyCase{"ctrl space types NUL", {true, ' ', 0, kCtrl}, {}},
        KeyCase{"a character typed without a key", {true, 0, u'x', 0}, {'x'}},
        // A Czech keyboard: the letters with diacritics on the digit row.
        KeyCase{"c caron", {true, '4', u'\u010D', 0}, {key::kNonAscii}, U'\u010D'},
        KeyCase{"capital c caron", {true, '4', u'\u010C', kShift}, {key::kNonAscii}, U'\u010C'},
        KeyCase{"c caron typed without a key", {true, 0, u'\u010D', 0}, {key::kNonAscii}, U'\u010D'},
        KeyCase{"alt c caron is alt 4", {true, '4', u'\u010D', kAlt}, ext(123)},
        KeyCase{"alt shift c caron is alt 4", {true, '4', u'\u010C', kAlt | kShift}, ext(123)},
        KeyCase{"altgr d types d stroke", {true, 'D', u'\u0111', kAltGr}, {key::kNonAscii}, U'\u0111'},
        KeyCase{"altgr shift d types capital d stroke", {true, 'D', u'\u0110', kAltGr | kShift},
                {key::kNonAscii}, U'\u0110'},
        KeyCase{"altgr e types the euro sign", {true, 'E', u'\u20AC', kAltGr}, {key::kNonAscii}, U'\u20AC'},
        KeyCase{"altgr q types a backslash", {true, 'Q', u'\\', kAltGr}, {'\\'}},
        KeyCase{"a dead key gives nothing", {true, kOemDeadKey, 0, kShift}, {}},
        // Alt and 0269 on the keypad (c caron in code page 1250): the
        // numbers give nothing, the release of Alt the character.
        KeyCase{"alt with a keypad number", {true, 0x60, 0, kAlt}, {}},
        KeyCase{"alt released after its number", {false, vk::kMenu, u'\u010D', 0}, {key::kNonAscii}, U'\u010D'},
        KeyCase{"alt released after an ascii number", {false, vk::kMenu, u'@', 0}, {'@'}},
        KeyCase{"alt released alone", {false, vk::kMenu, 0, 0}, {}},
        KeyCase{"high surrogate alone gives nothing yet", {true, 0, 0xD83D, 0}, {}},
        KeyCase{"low surrogate alone", {true, 0, 0xDE00, 0}, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        std::string name;
        // GoogleTest takes only letters, digits and underscores here, so "ctrl c" becomes ctrl_c.
        // The cast is needed because isalnum is undefined for a negative char.
        for (const char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Only a line feed that follows a carriage return is dropped. The release of Return between the
// two must not make the mapper forget the first, and the two line feeds after "cd" must both
// count: three Enters in all.
TEST(ConsoleKeys, ALineFeedRightAfterACarriageReturnIsDropped) {
    // A pasted "ab\r\ncd\n" as the console reports it.
    ConsoleKeyMapper mapper;
    const ConsoleKeyEvent paste[] = {
        {true, 'A', u'a', 0},      {false, 'A', u'a', 0},     {true, 'B', u'b', 0},
        {true, vk::kReturn, u'\r', 0}, {false, vk::kReturn, u'\r', 0}, {true, vk::kReturn, u'\n', kCtrl},
        {true, 'C', u'c', 0},      {true, 'D', u'd', 0},      {true, vk::kReturn, u'\n', kCtrl},
        {true, vk::kReturn, u'\n', kCtrl},
    };
    // Codes of all events go into one list, so a dropped line feed simply leaves no entry between
    // Enter and 'c'.
    Codes got;
    for (const ConsoleKeyEvent& event : paste) {
        for (const int code : codes(mapper.map(event))) got.push_back(code);
    }
    EXPECT_EQ(got, (Codes{'a', 'b', key::kEnter, 'c', 'd', key::kEnter, key::kEnter}));
}

// Runs the events through the caller's mapper, so a half pair held from one event is still there
// for the next. Characters are appended to the caller's string, which must be cleared before
// another run is compared.
Codes typed(ConsoleKeyMapper& mapper, std::initializer_list<ConsoleKeyEvent> events, std::u32string& characters) {
    Codes got;
    for (const ConsoleKeyEvent& event : events) {
        const KeyCodes k = mapper.map(event);
        for (const int code : codes(k)) got.push_back(code);
        if (k.character != 0) characters += k.character;
    }
    return got;
}

// The halves combine as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The release of the first half
// comes before the second half is pressed and must not discard what is held.
TEST(ConsoleKeys, ASurrogatePairIsOneCharacter) {
    // U+1F600 pasted: each half as a key press and its release.
    ConsoleKeyMapper mapper;
    std::u32string characters;
    const Codes got = typed(mapper,
                            {{true, 0, 0xD83D, 0}, {false, 0, 0xD83D, 0}, {true, 0, 0xDE00, 0}, {false, 0, 0xDE00, 0}},
                            characters);
    EXPECT_EQ(got, Codes{key::kNonAscii});
    EXPECT_EQ(characters, U"\U0001F600");
    // Index 0 stays valid even if the check above failed and the string is empty: it is then the
    // terminating null.
    EXPECT_FALSE(is_alphabet_letter(characters[0])) << "a line does not take it: it may take two cells";

    // The first half followed by anything but the second is dropped.
    characters.clear();
    // The letter takes the place of the held half, so the second half finds nothing to join and
    // gives no code either.
    EXPECT_EQ(typed(mapper, {{true, 0, 0xD83D, 0}, {true, 'A', u'a', 0}, {true, 0, 0xDE00, 0}}, characters), Codes{'a'});
    EXPECT_EQ(characters, U"");
}

TEST(ConsoleKeys, ADeadKeyAndTheLetterAfterItGiveTheComposedLetter) {
    // Caron, then c, on a Czech keyboard: the console reports the dead key
    // with no character and the c key with the composed letter.
    ConsoleKeyMapper mapper;
    std::u32string characters;
    // Only the fifth event gives a code. The last one releases the key with a plain 'c', which
    // would show up as a second key if releases were mapped like presses.
    const Codes got = typed(mapper,
                            {{true, vk::kShift, 0, kShift}, {true, kOemDeadKey, 0, kShift},
                             {false, kOemDeadKey, 0, kShift}, {false, vk::kShift, 0, 0}, {true, 'C', u'\u010D', 0},
                             {false, 'C', u'c', 0}},
                            characters);
    EXPECT_EQ(got, Codes{key::kNonAscii});
    EXPECT_EQ(characters, U"\u010D");
}

}  // namespace
}  // namespace tarbik::windows
