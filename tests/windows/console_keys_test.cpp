/*
 * Checks how ConsoleKeyMapper turns console key events into the codes the program reads: one code
 * for a character, a zero and a number for an extended key, or nothing. A table gives single
 * events, each to a fresh mapper, and compares the whole list of codes. The last test sends a
 * series of events through one mapper, because what a line feed gives depends on what came before
 * it.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "console/keys.h"

namespace tarbik::windows {
namespace {

using Codes = std::vector<int>;

constexpr std::uint32_t kShift = control::kShift;
constexpr std::uint32_t kCtrl = control::kLeftCtrl;
// The table's "ctrl a" row uses this one, so that both Ctrl keys are covered.
constexpr std::uint32_t kRightCtrl = control::kRightCtrl;
constexpr std::uint32_t kAlt = control::kLeftAlt;
// Windows reports AltGr as right Alt together with left Ctrl. The table expects such a key to type
// its character, '@' for V, where Alt alone with a letter gives an extended code.
constexpr std::uint32_t kAltGr = control::kRightAlt | control::kLeftCtrl;

// Copies just the first `count` entries, so whatever lies behind them in the array takes no part
// in a comparison; a count of 0 gives an empty list.
Codes codes(const KeyCodes& k) {
    Codes out;
    for (int i = 0; i < k.count; ++i) out.push_back(k.code[i]);
    return out;
}

// The leading zero tells a key number from a character: F10 is {0, 68}, while 68 alone would be
// the letter D.
Codes ext(int scan) { return {0, scan}; }

struct KeyCase {
    std::string name;
    ConsoleKeyEvent event;
    // Braces list the codes themselves, so {1} is the single code 1 and not a vector of that size;
    // {} means that the event must give nothing.
    Codes expected;
};

// The table's rows run under the suite name Table/ConsoleKeys, apart from the plain ConsoleKeys
// test at the end; a filter of "ConsoleKeys.*" picks only the latter.
class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, GiveThePcCodes) {
    const KeyCase& c = GetParam();
    // Made anew for each row, as a mapper remembers a carriage return: with a shared one, the line
    // feed of "ctrl enter types LF" would be dropped after the "enter" row.
    ConsoleKeyMapper mapper;
    EXPECT_EQ(codes(mapper.map(c.event)), c.expected) << c.name;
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
        KeyCase{"non-ascii", {true, 0, u'\u010D', 0}, {key::kNonAscii}},
        KeyCase{"high surrogate", {true, 0, 0xD83D, 0}, {key::kNonAscii}},
        KeyCase{"low surrogate", {true, 0, 0xDE00, 0}, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names and requires them
        // to be unique. "alt F1" becomes alt_F1, so two cases must differ in more than spaces or
        // punctuation.
        std::string name;
        // The cast keeps a negative char away from isalnum, which is undefined for it.
        for (const char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ConsoleKeys, ALineFeedRightAfterACarriageReturnIsDropped) {
    // A pasted "ab\r\ncd\n" as the console reports it.
    ConsoleKeyMapper mapper;
    // The release of Return stands between the carriage return and its line feed, so the mapper
    // has to remember the return across a key-up event.
    const ConsoleKeyEvent paste[] = {
        {true, 'A', u'a', 0},      {false, 'A', u'a', 0},     {true, 'B', u'b', 0},
        {true, vk::kReturn, u'\r', 0}, {false, vk::kReturn, u'\r', 0}, {true, vk::kReturn, u'\n', kCtrl},
        {true, 'C', u'c', 0},      {true, 'D', u'd', 0},      {true, vk::kReturn, u'\n', kCtrl},
        {true, vk::kReturn, u'\n', kCtrl},
    };
    Codes got;
    for (const ConsoleKeyEvent& event : paste) {
        // An event may give no code at all, so releases and the dropped line feed leave no trace
        // in the list.
        for (const int code : codes(mapper.map(event))) got.push_back(code);
    }
    // The return gives the first Enter and its line feed nothing. The two line feeds after 'd'
    // give an Enter each, since neither directly follows a return. The parentheses keep the macro
    // from splitting the list at its commas.
    EXPECT_EQ(got, (Codes{'a', 'b', key::kEnter, 'c', 'd', key::kEnter, key::kEnter}));
}

}  // namespace
}  // namespace tarbik::windows
