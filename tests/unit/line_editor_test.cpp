#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "base/utf8.h"
#include "support/fakes.h"
#include "terminal/ansi_terminal.h"

namespace tarbik {
namespace {

using testing::FakePort;

// The keys as the decoder gives them for UTF-8 text: a byte of ASCII is its
// own code (0 stands for kExtended), a whole character outside ASCII is
// kNonAscii with that character, any other byte kNonAscii without one.
std::vector<TypedKey> typed_keys(std::string_view text) {
    std::vector<TypedKey> keys;
    while (!text.empty()) {
        const Utf8Decoded d = utf8_decode(text);
        if (d.valid && d.ch < 0x80) {
            keys.push_back({static_cast<std::uint8_t>(d.ch)});
        } else {
            keys.push_back({key::kNonAscii, d.valid ? d.ch : 0});
        }
        text.remove_prefix(d.size);
    }
    return keys;
}

// What the keys did, one mark per key: the echoed character, "<n" for n
// characters taken back, "|" for the end of the line, "." for a key not taken.
std::string trace(LineEditor& editor, const std::string& keys, const Terminal& terminal) {
    std::string marks;
    for (const TypedKey key : typed_keys(keys)) {
        const LineEdit edit = editor.feed(key, [&](char32_t ch) { return terminal.character_width(ch); });
        switch (edit.action) {
            case LineEdit::Action::None: marks += '.'; break;
            case LineEdit::Action::Echo: marks += utf8_encode(edit.character).view(); break;
            case LineEdit::Action::Erase: marks += "<" + std::to_string(edit.count); break;
            case LineEdit::Action::Done: marks += '|'; break;
        }
    }
    return marks;
}

struct EditCase {
    std::string keys;
    std::string marks;
    std::string line;
};

TEST(LineEditor, EachKeySaysWhatItDoesToTheEchoAndTheLine) {
    const std::string x126(126, 'x');
    const std::string extended{'\0'};
    std::string c126;
    for (int i = 0; i < 126; ++i) c126 += "č";
    const std::string c125 = c126.substr(2);
    const EditCase cases[] = {
        {"abc\r", "abc|", "abc"},
        {"", "", ""},
        {"ab\bc", "ab<1c", "ac"},
        {"\b\ba", "..a", "a"},
        {"abc\x1b", "abc<3", ""},
        {"\x1b" "a\x1b\x1b", ".a<1.", ""},
        {"a\b\b", "a<1.", ""},
        // A key without a character: 0 and its scan code, neither taken,
        // whatever the scan code looks like.
        {"a" + extended + "Kb", "a..b", "ab"},
        {extended + "\rc", "..c", "c"},
        {extended + extended + "d", "..d", "d"},
        {extended + "\x08" "e", "..e", "e"},
        // Control keys, Delete and a non-ASCII key of no known character are not taken.
        {"\t\x01\x1f\x7f\xff~ ", ".....~ ", "~ "},
        // At most 126 characters; room again after a Backspace.
        {x126 + "yz", x126 + "..", x126},
        {x126 + "y\bz", x126 + ".<1z", std::string(125, 'x') + "z"},
        // Letters outside ASCII that take one cell: one character each, kept
        // in UTF-8; Backspace and Escape take back characters, not bytes.
        {"Krčma\r", "Krčma|", "Krčma"},
        {"café", "café", "café"},
        {"abč\bd", "abč<1d", "abd"},
        {"čé\b\b\bx", "čé<1<1.x", "x"},
        {"ŘÍ\x1b" "e", "ŘÍ<2e", "e"},
        {c126 + "éx", c126 + "..", c126},
        {c126 + "\bé", c126 + "<1é", c125 + "é"},
        {x126 + "č", x126 + ".", x126},
        // Not taken: a double-width ideograph, a combining accent, a
        // character whose bytes broke off, a C1 control, a private-use one.
        {"a漢b", "a.b", "ab"},
        {"e\u0301x", "e.x", "ex"},
        {"\xc4" "a", ".a", "a"},
        {"\u0085\ue000y", "..y", "y"},
    };
    FakePort port;
    AnsiTerminal terminal(port);
    for (const EditCase& c : cases) {
        LineEditor editor;
        editor.start();
        EXPECT_EQ(trace(editor, c.keys, terminal), c.marks) << c.keys;
        EXPECT_EQ(editor.line(), c.line) << c.keys;
    }
}

TEST(LineEditor, OutsideAUtf8LocaleOnlyAsciiIsTaken) {
    // The bytes typed there are no UTF-8: a name would not be what was typed.
    FakePort port;
    port.traits_value.utf8 = false;
    AnsiTerminal terminal(port);
    LineEditor editor;
    editor.start();
    EXPECT_EQ(trace(editor, "Krčma\r", terminal), "Kr.ma|");
    EXPECT_EQ(editor.line(), "Krma");
}

TEST(LineEditor, LengthCountsCharacters) {
    FakePort port;
    AnsiTerminal terminal(port);
    LineEditor editor;
    editor.start();
    trace(editor, "ščř", terminal);
    EXPECT_EQ(editor.length(), 3U);
    EXPECT_EQ(editor.line().size(), 6U);
}

TEST(LineEditor, StartEmptiesTheLineAndForgetsAHalfReadKey) {
    FakePort port;
    AnsiTerminal terminal(port);
    LineEditor editor;
    editor.start();
    trace(editor, std::string("abč") + '\0', terminal);
    editor.start();
    EXPECT_EQ(editor.line(), "");
    EXPECT_EQ(editor.length(), 0U);
    EXPECT_EQ(trace(editor, "K", terminal), "K");  // not taken as the scan code
}

}  // namespace
}  // namespace tarbik
