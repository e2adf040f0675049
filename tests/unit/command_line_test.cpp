#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tarbik {
namespace {

constexpr auto kRun = CommandLineRequest::Run;
constexpr auto kHelp = CommandLineRequest::Help;
constexpr auto kVersion = CommandLineRequest::Version;
constexpr auto kUnknown = CommandLineRequest::Unknown;
constexpr auto kExtra = CommandLineRequest::Extra;

struct ParseCase {
    std::vector<const char*> arguments;
    CommandLineRequest request;
    std::string named;  // the argument the error names
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, TellsWhatTheArgumentsAskFor) {
    const ParseCase& c = GetParam();
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(std::string(line.argument), c.named);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLine,
    ::testing::Values(
        ParseCase{{}, kRun, ""}, ParseCase{{"--help"}, kHelp, ""}, ParseCase{{"-h"}, kHelp, ""},
        ParseCase{{"--version"}, kVersion, ""},
        // Near misses are not abbreviations or other spellings.
        ParseCase{{"--hel"}, kUnknown, "--hel"}, ParseCase{{"-help"}, kUnknown, "-help"},
        ParseCase{{"--HELP"}, kUnknown, "--HELP"}, ParseCase{{"-v"}, kUnknown, "-v"},
        ParseCase{{"-V"}, kUnknown, "-V"}, ParseCase{{"--version="}, kUnknown, "--version="},
        ParseCase{{"-"}, kUnknown, "-"}, ParseCase{{"--"}, kUnknown, "--"}, ParseCase{{""}, kUnknown, ""},
        ParseCase{{"postava"}, kUnknown, "postava"},
        // The first argument that is not understood is named.
        ParseCase{{"--foo", "--help"}, kUnknown, "--foo"}, ParseCase{{"--help", "x"}, kUnknown, "x"},
        // A known option takes nothing after it.
        ParseCase{{"--help", "--version"}, kExtra, "--version"}, ParseCase{{"-h", "-h"}, kExtra, "-h"},
        ParseCase{{"--version", "--help", "x"}, kExtra, "--help"}, ParseCase{{"-?"}, kUnknown, "-?"}));

// "/?" is the help of Windows programs; elsewhere it is an argument like any other.
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Windows, ParseCommandLine,
                         ::testing::Values(ParseCase{{"/?"}, kHelp, ""}, ParseCase{{"/?", "x"}, kUnknown, "x"},
                                           ParseCase{{"/?", "/?"}, kExtra, "/?"},
                                           ParseCase{{"/h"}, kUnknown, "/h"}));
#else
INSTANTIATE_TEST_SUITE_P(Posix, ParseCommandLine, ::testing::Values(ParseCase{{"/?"}, kUnknown, "/?"}));
#endif

// What answer_command_line writes on each stream, and its result.
struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text += static_cast<char>(ch);
    std::fclose(file);
    return text;
}

Answer answer(std::vector<const char*> argv) {
    argv.insert(argv.begin(), "tarbik");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_NE(out, nullptr);
    EXPECT_NE(err, nullptr);
    Answer a;
    a.status = answer_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
    a.out = contents(out);
    a.err = contents(err);
    return a;
}

TEST(AnswerCommandLine, NoArgumentsRunTheProgramAndPrintNothing) {
    const Answer a = answer({});
    EXPECT_FALSE(a.status.has_value());
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, "");
    // A system that starts the program with no name at all.
    EXPECT_FALSE(answer_command_line(0, nullptr, stdout, stderr).has_value());
}

TEST(AnswerCommandLine, VersionIsTheNameAndVersionThenTheCredits) {
    const Answer a = answer({"--version"});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, "tarbik 2.0b\nTarbik v.2.0b - autori projektu Tarbik, 2026\n");
    EXPECT_EQ(a.err, "");
}

// What the usage says of the platform it describes, and what it must not say.
#if defined(_WIN32)
constexpr const char* kHelpOptions[] = {"--help", "-h", "/?"};
constexpr const char* kUsageLine = "Pouziti: tarbik [--help | /? | --version]\n";
constexpr const char* kPlatformNeedles[] = {"Ctrl-Break", "konzole Windows", "README.txt"};
constexpr const char* kOtherPlatformNeedles[] = {"Ctrl-Z", "fg", "man ", "terminal"};
#else
constexpr const char* kHelpOptions[] = {"--help", "-h"};
constexpr const char* kUsageLine = "Pouziti: tarbik [--help | --version]\n";
constexpr const char* kPlatformNeedles[] = {"Ctrl-Z", "prikaz fg", "terminal", "man 6 tarbik"};
constexpr const char* kOtherPlatformNeedles[] = {"/?", "Windows", "README"};
#endif

TEST(AnswerCommandLine, HelpIsAPlainCzechUsageOnStandardOutput) {
    for (const char* option : kHelpOptions) {
        const Answer a = answer({option});
        EXPECT_EQ(a.status, 0) << option;
        EXPECT_EQ(a.err, "") << option;
        EXPECT_TRUE(a.out.starts_with(kUsageLine)) << a.out;
        EXPECT_TRUE(a.out.ends_with("\n"));
        // The keys, the export file and every exit status are named.
        for (const char* needle : {"Enter", "Escape", "Ctrl-C", "8 znaku", ".txt", "\n  0 ", "\n  1 ", "\n  2 ",
                                   "\n  255 "}) {
            EXPECT_NE(a.out.find(needle), std::string::npos) << needle;
        }
        for (const char* needle : kPlatformNeedles) EXPECT_NE(a.out.find(needle), std::string::npos) << needle;
        for (const char* needle : kOtherPlatformNeedles) EXPECT_EQ(a.out.find(needle), std::string::npos) << needle;
        // Printable ASCII only (no diacritics, no control sequences), in
        // lines that fit an 80-column terminal.
        std::size_t column = 0;
        for (const char ch : a.out) {
            if (ch == '\n') {
                column = 0;
                continue;
            }
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "byte " << static_cast<int>(static_cast<unsigned char>(ch));
            EXPECT_LT(++column, 80u);
        }
    }
}

TEST(AnswerCommandLine, AnErrorNamesTheArgumentAndHintsAtHelpOnStandardError) {
    struct Case {
        std::vector<const char*> arguments;
        std::string first_line;
    };
    const Case cases[] = {
        {{"--foo"}, "tarbik: neznamy argument \"--foo\""},
        {{"postava", "x"}, "tarbik: neznamy argument \"postava\""},
        {{""}, "tarbik: neznamy argument \"\""},
        {{"--help", "--version"}, "tarbik: nadbytecny argument \"--version\""},
        // Control characters are shown, not sent to the terminal; other
        // bytes (UTF-8 letters) are kept.
        {{"\x1b[2J\t\x7f"}, "tarbik: neznamy argument \"\\x1b[2J\\x09\\x7f\""},
        {{"-\xc3\xa1"}, "tarbik: neznamy argument \"-\xc3\xa1\""},
    };
    for (const Case& c : cases) {
        const Answer a = answer(c.arguments);
        EXPECT_EQ(a.status, 2) << c.first_line;
        EXPECT_EQ(a.out, "") << c.first_line;
        EXPECT_EQ(a.err, c.first_line + "\nNapovedu vypise: tarbik --help\n");
    }
}

TEST(AnswerCommandLine, AnOutputThatCannotBeWrittenIsAFailure) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    const char* argv[] = {"tarbik", "--help"};
    EXPECT_EQ(answer_command_line(2, argv, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(contents(err), "tarbik: vystup nelze zapsat\n");
}

}  // namespace
}  // namespace tarbik
