// The command line's writer: what an echoed argument shows of its bytes.
#include "app/text_out.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/scratch_file.h"

namespace tarbik {
namespace {

// What `write` puts on a TextOut over a file, as the bytes read back.
template <typename Write>
std::string written(Write write) {
    std::FILE* file = testing::scratch_file();
    EXPECT_NE(file, nullptr);
    TextOut out(file);
    write(out);
    out.flush();
    EXPECT_FALSE(out.failed());
    return testing::read_and_close(file);
}

TEST(TextOut, AnArgumentShowsEveryControlCharacterAndEveryByteOfBadUtf8) {
    struct Case {
        std::string argument;
        std::string shown;
    };
    const Case cases[] = {
        {"denik.txt", "denik.txt"},
        // Printable UTF-8 as typed.
        {"\xc4\x8dlov\xc4\x9bk", "\xc4\x8dlov\xc4\x9bk"},
        {"\xd0\x94\xd1\x80\xd0\xb0\xd0\xba\xd0\xbe\xd0\xbd", "\xd0\x94\xd1\x80\xd0\xb0\xd0\xba\xd0\xbe\xd0\xbd"},
        {"\xe2\x82\xac \xf0\x9f\x8e\xb2", "\xe2\x82\xac \xf0\x9f\x8e\xb2"},
        // C0 and DEL.
        {"\x1b[2J\t\x7f", "\\x1b[2J\\x09\\x7f"},
        {std::string("a\0b", 3), "a\\x00b"},
        // C1: a byte of its own (no UTF-8), and in its UTF-8 form.
        {"a\x9b" "31m", "a\\x9b31m"},
        {"a\xc2\x9b" "31m", "a\\xc2\\x9b31m"},
        {"\xc2\x80\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9f\xc2\xa0"},
        // Bad UTF-8, byte by byte: a lead without its continuation, a lone
        // continuation, an over-long form, a surrogate, beyond U+10FFFF, a
        // character cut off at the end.
        {"\xc4" "a", "\\xc4a"},
        {"\x80", "\\x80"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"x\xe2\x82", "x\\xe2\\x82"},
        {"\xff\xfe", "\\xff\\xfe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written([&](TextOut& out) { out.write_argument(c.argument); }), c.shown) << c.shown;
    }
}

TEST(TextOut, AFileLineShowsEveryByteOutsidePrintableAsciiAndIsCutAfterItsLimit) {
    EXPECT_EQ(written([](TextOut& out) { out.write_file_line("Sila:        15 /1"); }), "Sila:        15 /1");
    EXPECT_EQ(written([](TextOut& out) { out.write_file_line("\xc4\x8d\x1b\x7f~"); }), "\\xc4\\x8d\\x1b\\x7f~");
    EXPECT_EQ(written([](TextOut& out) { out.write_file_line(std::string(kQuotedLineMax + 1, 'x')); }),
              std::string(kQuotedLineMax, 'x') + "...");
    EXPECT_EQ(written([](TextOut& out) { out.write_file_line(std::string(kQuotedLineMax, 'x')); }),
              std::string(kQuotedLineMax, 'x'));
}

}  // namespace
}  // namespace tarbik
