#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"

namespace tarbik {
namespace {

// What the keys did, one mark per key: the echoed character, "<n" for n
// characters taken back, "|" for the end of the line, "." for a key not taken.
std::string trace(LineEditor& editor, const std::string& keys) {
    std::string marks;
    for (const char ch : keys) {
        const LineEdit edit = editor.feed(static_cast<std::uint8_t>(ch));
        switch (edit.action) {
            case LineEdit::Action::None: marks += '.'; break;
            case LineEdit::Action::Echo: marks += static_cast<char>(edit.character); break;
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
        // Control keys, Delete and keys outside ASCII are not taken.
        {"\t\x01\x1f\x7f\xff~ ", ".....~ ", "~ "},
        // At most 126 characters; room again after a Backspace.
        {x126 + "yz", x126 + "..", x126},
        {x126 + "y\bz", x126 + ".<1z", std::string(125, 'x') + "z"},
    };
    for (const EditCase& c : cases) {
        LineEditor editor;
        editor.start();
        EXPECT_EQ(trace(editor, c.keys), c.marks) << c.keys;
        EXPECT_EQ(editor.line(), c.line) << c.keys;
    }
}

TEST(LineEditor, StartEmptiesTheLineAndForgetsAHalfReadKey) {
    LineEditor editor;
    editor.start();
    trace(editor, std::string("abc") + '\0');
    editor.start();
    EXPECT_EQ(editor.line(), "");
    EXPECT_EQ(trace(editor, "K"), "K");  // not taken as the scan code
}

}  // namespace
}  // namespace tarbik
