/*
 * Checks the command line from two sides: parse_command_line, which turns arguments into a
 * request, an error and the argument at fault, and answer_command_line, which acts on them and
 * writes to two streams. Parsing is checked by tables of cases. Answers go through the answer()
 * helpers, which supply a fake clock, files in memory and scratch streams and hand back the status
 * and both texts; rolled() adds that the run must succeed. Two tests call the batch times and the
 * draws directly. Many messages are compared byte for byte, so a change of wording has to be made
 * here too.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch_times.h"
#include "app/text_out.h"
#include "base/clock_time.h"
#include "sheet/sheet_check.h"
#include "support/fakes.h"
#include "support/scratch_file.h"
#include "support/text_lines.h"

namespace tarbik {
namespace {

using testing::FakeClock;
using testing::MemoryFileSystem;

// In the ParseCase rows only kError comes with an error other than kNone.
constexpr auto kRun = CommandLineRequest::Run;
constexpr auto kHelp = CommandLineRequest::Help;
constexpr auto kVersion = CommandLineRequest::Version;
constexpr auto kRoll = CommandLineRequest::Roll;
constexpr auto kCheck = CommandLineRequest::Check;
constexpr auto kError = CommandLineRequest::Error;
constexpr auto kNone = ArgumentError::None;
constexpr auto kUnknown = ArgumentError::Unknown;
constexpr auto kExtra = ArgumentError::Extra;

// The arguments come without the program's name. `named` is empty both when nothing is wrong and
// when the wrong argument is itself empty, as in "--rasa="; `error` tells the two apart.
struct ParseCase {
    std::vector<const char*> arguments;
    CommandLineRequest request;
    ArgumentError error = ArgumentError::None;
    std::string named;  // the argument the error names
};

// Each instantiation has a prefix, so these run as Arguments/ParseCommandLine and the like, apart
// from the plain TEST cases that use the same suite name.
class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

// All three fields are checked for good lines too: a request that succeeds must leave the error at
// None and name no argument.
TEST_P(ParseCommandLine, TellsWhatTheArgumentsAskFor) {
    const ParseCase& c = GetParam();
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(std::string(line.argument), c.named);
}

// The arguments of a roll, with more after them.
std::vector<const char*> roll(std::vector<const char*> more) {
    // Both values are valid, so a fault can come only from what is added.
    std::vector<const char*> arguments{"--rasa", "1", "--povolani", "1"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Help and version options yield in two places: as the value of the option before them, so "--rasa
// --help" is a wrong race, and after "--", where they are unknown arguments or, with --overit,
// file names. Where two values are wrong, the order decides: race 9 with profession 9 reports the
// race. Limits are tried one step outside: races 0 and 8, profession 6, counts 0 and 100001.
// "1,,3" and "1," hold an empty entry, so the name expected for them is "".
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLine,
    ::testing::Values(
        ParseCase{{}, kRun, kNone, ""}, ParseCase{{"--help"}, kHelp, kNone, ""}, ParseCase{{"-h"}, kHelp, kNone, ""},
        ParseCase{{"--version"}, kVersion, kNone, ""},
        // "--" ends the options: with nothing after it, the program runs.
        ParseCase{{"--"}, kRun, kNone, ""},
        // Near misses are not abbreviations or other spellings; -h stands alone.
        ParseCase{{"--hel"}, kError, kUnknown, "--hel"}, ParseCase{{"-help"}, kError, kUnknown, "-help"},
        ParseCase{{"-hh"}, kError, kUnknown, "-hh"}, ParseCase{{"--HELP"}, kError, kUnknown, "--HELP"},
        ParseCase{{"-v"}, kError, kUnknown, "-v"}, ParseCase{{"-V"}, kError, kUnknown, "-V"},
        ParseCase{{"-?"}, kError, kUnknown, "-?"}, ParseCase{{"---help"}, kError, kUnknown, "---help"},
        ParseCase{{"-"}, kError, kUnknown, "-"}, ParseCase{{""}, kError, kUnknown, ""},
        ParseCase{{"postava"}, kError, kUnknown, "postava"}, ParseCase{{"--", "--help"}, kError, kUnknown, "--help"},
        ParseCase{{"--ras", "1", "--povolani", "1"}, kError, kUnknown, "--ras"},
        ParseCase{{"--po", "1"}, kError, kUnknown, "--po"},
        ParseCase{{"--RASA", "1", "--povolani", "1"}, kError, kUnknown, "--RASA"},
        ParseCase{{"--version="}, kError, ArgumentError::ValueNotTaken, "--version"},
        ParseCase{{"--help=ano"}, kError, ArgumentError::ValueNotTaken, "--help"},
        // The first of --help, -h and --version answers wherever it stands,
        // whatever else the line holds.
        ParseCase{{"--foo", "--help"}, kHelp, kNone, ""}, ParseCase{{"--help", "x"}, kHelp, kNone, ""},
        ParseCase{{"--help", "--version"}, kHelp, kNone, ""}, ParseCase{{"-h", "-h"}, kHelp, kNone, ""},
        ParseCase{{"--version", "--help", "x"}, kVersion, kNone, ""},
        ParseCase{roll({"--help"}), kHelp, kNone, ""}, ParseCase{roll({"--pocet", "0", "-h"}), kHelp, kNone, ""},
        ParseCase{{"--overit", "a.txt", "--version"}, kVersion, kNone, ""},
        // ... but an option's value is the next argument, whatever it is.
        ParseCase{{"--rasa", "--help", "--povolani", "1"}, kError, ArgumentError::Race, "--help"},
        // A roll: --rasa and --povolani, each option once, with its value.
        ParseCase{roll({}), kRoll, kNone, ""}, ParseCase{roll({"--"}), kRoll, kNone, ""},
        ParseCase{{"--povolani=5", "--format", "json", "--rasa=kroll", "--pocet", "7"}, kRoll, kNone, ""},
        ParseCase{{"--rasa", "1"}, kError, ArgumentError::Missing, "--povolani"},
        ParseCase{{"--povolani", "1", "--pocet", "2"}, kError, ArgumentError::Missing, "--rasa"},
        ParseCase{{"--format", "csv"}, kError, ArgumentError::Missing, "--rasa"},
        ParseCase{{"--rasa", "1", "--povolani"}, kError, ArgumentError::NoValue, "--povolani"},
        ParseCase{{"--rasa", "1", "--rasa=2", "--povolani", "1"}, kError, ArgumentError::Twice, "--rasa"},
        ParseCase{roll({"x"}), kError, kUnknown, "x"}, ParseCase{roll({"--", "--pocet"}), kError, kUnknown, "--pocet"},
        ParseCase{roll({"--overit", "a"}), kError, kExtra, "--overit"},
        ParseCase{{"--overit", "a", "--rasa", "1"}, kError, kExtra, "--rasa"},
        // The first wrong argument is named.
        ParseCase{{"--rasa", "9", "--povolani", "9"}, kError, ArgumentError::Race, "9"},
        ParseCase{{"--rasa", "0", "--povolani", "1"}, kError, ArgumentError::Race, "0"},
        ParseCase{{"--rasa", "8", "--povolani", "1"}, kError, ArgumentError::Race, "8"},
        ParseCase{{"--rasa", "+1", "--povolani", "1"}, kError, ArgumentError::Race, "+1"},
        ParseCase{{"--rasa", "hobiti", "--povolani", "1"}, kError, ArgumentError::Race, "hobiti"},
        // A wrong letter is wrong with its accent or without.
        ParseCase{{"--rasa", "\xc4\x8dlov\xc4\x9bg", "--povolani", "1"}, kError, ArgumentError::Race,
                  "\xc4\x8dlov\xc4\x9bg"},
        ParseCase{{"--rasa", "clovak", "--povolani", "1"}, kError, ArgumentError::Race, "clovak"},
        ParseCase{{"--rasa", "\xc4\x8clove", "--povolani", "1"}, kError, ArgumentError::Race, "\xc4\x8clove"},
        ParseCase{{"--rasa", "clovek\xc3\xa1", "--povolani", "1"}, kError, ArgumentError::Race, "clovek\xc3\xa1"},
        ParseCase{{"--rasa", "hob\xc3\xbct", "--povolani", "1"}, kError, ArgumentError::Race, "hob\xc3\xbct"},
        ParseCase{{"--rasa", "1", "--povolani", "n\xc3\xa1hodn\xc3\xa1"}, kError, ArgumentError::Profession,
                  "n\xc3\xa1hodn\xc3\xa1"},
        ParseCase{{"--rasa=", "--povolani", "1"}, kError, ArgumentError::Race, ""},
        // A list names its wrong entry.
        ParseCase{{"--rasa", "1,,3", "--povolani", "1"}, kError, ArgumentError::Race, ""},
        ParseCase{{"--rasa", "1,gnom,3", "--povolani", "1"}, kError, ArgumentError::Race, "gnom"},
        ParseCase{{"--rasa", "1,", "--povolani", "1"}, kError, ArgumentError::Race, ""},
        ParseCase{{"--rasa", "1", "--povolani", "6"}, kError, ArgumentError::Profession, "6"},
        ParseCase{{"--rasa", "1", "--povolani", "mag"}, kError, ArgumentError::Profession, "mag"},
        ParseCase{{"--rasa", "1", "--povolani", "1;2"}, kError, ArgumentError::Profession, "1;2"},
        ParseCase{roll({"--pocet", "0"}), kError, ArgumentError::Count, "0"},
        ParseCase{roll({"--pocet", "100001"}), kError, ArgumentError::Count, "100001"},
        ParseCase{roll({"--pocet", "99999999999999"}), kError, ArgumentError::Count, "99999999999999"},
        ParseCase{roll({"--pocet", "-1"}), kError, ArgumentError::Count, "-1"},
        ParseCase{roll({"--pocet", "1e3"}), kError, ArgumentError::Count, "1e3"},
        // Lists of different lengths, and a count the list does not divide:
        // nothing dropped, no pair made up.
        ParseCase{{"--rasa", "3,4,5", "--povolani", "1,4"}, kError, ArgumentError::ListLengths, "--rasa"},
        ParseCase{{"--rasa", "3,4,5", "--povolani", "1,4", "--pocet", "6"}, kError, ArgumentError::ListLengths,
                  "--rasa"},
        ParseCase{{"--povolani", "1,4", "--rasa", "3,4,5", "--pocet", "6"}, kError, ArgumentError::ListLengths,
                  "--rasa"},
        ParseCase{{"--rasa", "3,4,5", "--povolani", "1", "--pocet", "2"}, kError, ArgumentError::CountNotMultiple,
                  "2"},
        ParseCase{{"--rasa", "3,4,5", "--povolani", "1,4,5", "--pocet", "4"}, kError,
                  ArgumentError::CountNotMultiple, "4"},
        ParseCase{{"--rasa", "1", "--povolani", "1,2", "--pocet=99999"}, kError, ArgumentError::CountNotMultiple,
                  "99999"},
        ParseCase{{"--rasa", "1", "--povolani", "1,2", "--pocet", "1"}, kError, ArgumentError::CountNotMultiple,
                  "1"},
        ParseCase{roll({"--cas", "12:34:56"}), kError, ArgumentError::Time, "12:34:56"},
        ParseCase{roll({"--format", "CSV"}), kError, ArgumentError::Format, "CSV"},
        // The separators of CSV, and only with CSV.
        ParseCase{roll({"--format", "csv", "--oddelovac", ";"}), kRoll, kNone, ""},
        ParseCase{roll({"--oddelovac=\t", "--format=csv"}), kRoll, kNone, ""},
        ParseCase{roll({"--format", "csv", "--oddelovac", "|"}), kError, ArgumentError::Separator, "|"},
        ParseCase{roll({"--format", "csv", "--oddelovac", ";;"}), kError, ArgumentError::Separator, ";;"},
        ParseCase{roll({"--format", "csv", "--oddelovac", ""}), kError, ArgumentError::Separator, ""},
        ParseCase{roll({"--format", "csv", "--oddelovac", "tabulatory"}), kError, ArgumentError::Separator,
                  "tabulatory"},
        ParseCase{roll({"--format", "csv", "--oddelovac", "ta"}), kError, ArgumentError::Separator, "ta"},
        ParseCase{roll({"--format", "csv", "--oddelovac", "mezera"}), kError, ArgumentError::Separator, "mezera"},
        ParseCase{roll({"--format", "csv", "--oddelovac", " "}), kError, ArgumentError::Separator, " "},
        ParseCase{roll({"--oddelovac", "tab"}), kError, kExtra, "--oddelovac"},
        ParseCase{roll({"--oddelovac", ";"}), kError, kExtra, "--oddelovac"},
        ParseCase{roll({"--format", "json", "--oddelovac", ","}), kError, kExtra, "--oddelovac"},
        // A check: --overit and files, "-" standard input, anywhere on the line.
        ParseCase{{"--overit", "a.txt"}, kCheck, kNone, ""}, ParseCase{{"a.txt", "--overit", "-"}, kCheck, kNone, ""},
        ParseCase{{"--overit", "--", "--help", "-h"}, kCheck, kNone, ""},
        ParseCase{{"--overit"}, kError, ArgumentError::NoFile, "--overit"},
        ParseCase{{"--overit", "--"}, kError, ArgumentError::NoFile, "--overit"},
        ParseCase{{"--overit", "--overit", "a"}, kError, ArgumentError::Twice, "--overit"},
        ParseCase{{"--overit=a.txt"}, kError, ArgumentError::ValueNotTaken, "--overit"},
        ParseCase{{"--overit", "a", "--barva"}, kError, kUnknown, "--barva"}));

// "/?" is the help of Windows programs; elsewhere it is an argument like any other.
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Windows, ParseCommandLine,
                         ::testing::Values(ParseCase{{"/?"}, kHelp, kNone, ""},
                                           ParseCase{{"/?", "x"}, kHelp, kNone, ""},
                                           ParseCase{{"x", "/?"}, kHelp, kNone, ""},
                                           ParseCase{{"/h"}, kError, kUnknown, "/h"}));
#else
// Just one of the two instantiations is compiled, so "/?" has one expected meaning on each
// platform.
INSTANTIATE_TEST_SUITE_P(Posix, ParseCommandLine, ::testing::Values(ParseCase{{"/?"}, kError, kUnknown, "/?"}));
#endif

TEST(ParseCommandLine, CheckTakesTheFilesInTheirOrder) {
    // Six arguments give four files: "--overit" and "--" drop out, and what follows "--" is a file
    // name even when it looks like an option.
    const std::vector<const char*> arguments{"a.txt", "--overit", "-", "--", "--rasa", "-h"};
    const CommandLine line = parse_command_line(arguments);
    ASSERT_EQ(line.request, kCheck);
    ASSERT_EQ(line.files.size(), 4u);
    const char* expected[] = {"a.txt", "-", "--rasa", "-h"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_STREQ(line.files[i], expected[i]);
    // A second reading starts afresh.
    EXPECT_EQ(parse_command_line(arguments).files.size(), 4u);
}

TEST(ParseCommandLine, ARollTakesNumbersNamesListsAndItsDefaults) {
    using Codes = std::vector<std::int32_t>;
    struct Case {
        std::vector<const char*> arguments;
        // The lists are kept as typed, not stretched to the count: race 2 with professions 1,2 and
        // a count of 100000 stays {2} and {1, 2}.
        Codes races;
        Codes professions;
        // What --pocet says, or without it the length of the longer list.
        std::int32_t count;
        std::optional<TimeOfDay> time;
        RollFormat format;
        char separator = ',';
    };
    // The rows fix the numbers behind the names: kuduk 2, trpaslik 3, elf 4, clovek 5, barbar 6,
    // kroll 7; valecnik 1, hranicar 2, alchymista 3, kouzelnik 4, zlodej 5. Some literals are
    // broken after an escape, as in "\x8d" "ar", because a hex escape takes all the hex digits
    // that follow, and 'a' is one.
    const Case cases[] = {
        {{"--rasa", "1", "--povolani", "1"}, {1}, {1}, 1, std::nullopt, RollFormat::Sheet},
        {{"--rasa", "trpaslik", "--povolani", "VALECNIK"}, {3}, {1}, 1, std::nullopt, RollFormat::Sheet},
        {{"--povolani", "Zlodej", "--rasa", "kRoLl"}, {7}, {5}, 1, std::nullopt, RollFormat::Sheet},
        // Czech letters, in UTF-8 and in any case.
        {{"--rasa", "\xc4\x8dlov\xc4\x9bk", "--povolani", "V\xc3\x81LE\xc4\x8cN\xc3\x8dK"}, {5}, {1}, 1,
         std::nullopt, RollFormat::Sheet},
        {{"--rasa", "TRPASL\xc3\x8dK", "--povolani", "hrani\xc4\x8d\xc3\xa1\xc5\x99"}, {3}, {2}, 1, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "Kud\xc5\xafk", "--povolani", "ZLOD\xc4\x9aJ,kouzeln\xc3\xadk"}, {2}, {5, 4}, 2, std::nullopt,
         RollFormat::Sheet},
        // A name in any mix of accents: its letters without them decide.
        {{"--rasa", "\xc4\x8cLOVEK", "--povolani", "VALE\xc4\x8cN\xc3\x8dK"}, {5}, {1}, 1, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "\xc4\x8clovek", "--povolani", "hrani\xc4\x8d" "ar"}, {5}, {2}, 1, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "clov\xc4\x9bk", "--povolani", "zlod\xc4\x9aj"}, {5}, {5}, 1, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "k\xc3\xba" "dUK", "--povolani", "\xc3\x81lchymist\xc3\xa1"}, {2}, {3}, 1, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "07", "--povolani", "4", "--pocet", "100000"}, {7}, {4}, 100000, std::nullopt, RollFormat::Sheet},
        {{"--rasa=elf", "--povolani=kouzelnik", "--cas=23:59:59.99", "--format=csv"}, {4}, {4}, 1,
         TimeOfDay{23, 59, 59, 99}, RollFormat::Csv},
        {{"--rasa", "clovek", "--povolani", "hranicar", "--format", "json", "--cas", "00:00:00.00"}, {5}, {2}, 1,
         TimeOfDay{0, 0, 0, 0}, RollFormat::Json},
        {{"--rasa", "barbar", "--povolani", "alchymista", "--format", "denik"}, {6}, {3}, 1, std::nullopt,
         RollFormat::Sheet},
        // Lists and draws: kDrawn is 0. Without --pocet, a character for
        // each entry; with it, a multiple of the list's length.
        {{"--rasa", "1,3,kroll", "--povolani", "nahodne"}, {1, 3, 7}, {0}, 3, std::nullopt, RollFormat::Sheet},
        {{"--rasa", "NAHODNE,elf,1,1", "--povolani", "1,n\xc3\xa1hodn\xc4\x9b,5,5"}, {0, 4, 1, 1}, {1, 0, 5, 5}, 4,
         std::nullopt, RollFormat::Sheet},
        {{"--rasa", "3,4,5", "--povolani", "1,4,5"}, {3, 4, 5}, {1, 4, 5}, 3, std::nullopt, RollFormat::Sheet},
        {{"--rasa", "3,4,5", "--povolani", "1,4,5", "--pocet", "6"}, {3, 4, 5}, {1, 4, 5}, 6, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "2", "--povolani", "1,2", "--pocet", "100000"}, {2}, {1, 2}, 100000, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "2,2,2,2,2", "--povolani", "3", "--pocet", "5"}, {2, 2, 2, 2, 2}, {3}, 5, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "nahodne", "--povolani", "nahodne", "--pocet", "7"}, {0}, {0}, 7, std::nullopt,
         RollFormat::Sheet},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", ";"}, {1}, {1}, 1, std::nullopt,
         RollFormat::Csv, ';'},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "\t"}, {1}, {1}, 1, std::nullopt,
         RollFormat::Csv, '\t'},
        // The separators by the names the message of a wrong one gives them.
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "tabulator"}, {1}, {1}, 1,
         std::nullopt, RollFormat::Csv, '\t'},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "tab"}, {1}, {1}, 1, std::nullopt,
         RollFormat::Csv, '\t'},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac=TAB"}, {1}, {1}, 1, std::nullopt,
         RollFormat::Csv, '\t'},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "strednik"}, {1}, {1}, 1,
         std::nullopt, RollFormat::Csv, ';'},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "st\xc5\x99" "edn\xc3\xad" "k"}, {1}, {1},
         1, std::nullopt, RollFormat::Csv, ';'},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "Carka"}, {1}, {1}, 1, std::nullopt,
         RollFormat::Csv, ','},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "\xc4\x8d\xc3\xa1rka"}, {1}, {1}, 1,
         std::nullopt, RollFormat::Csv, ','},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.arguments);
        // Stops the test here, as the roll is of interest only for this request. The messages use
        // arguments[1] and arguments[3], so a new row needs at least four arguments.
        ASSERT_EQ(line.request, kRoll) << c.arguments[1];
        EXPECT_EQ(line.roll.races, c.races) << c.arguments[1];
        EXPECT_EQ(line.roll.professions, c.professions) << c.arguments[3];
        EXPECT_EQ(line.roll.count, c.count);
        EXPECT_EQ(line.roll.time.has_value(), c.time.has_value());
        // The line before reports a time present on one side only; this one guards the
        // dereference. Times are compared as hundredths of the day, one number for four fields.
        if (line.roll.time && c.time) {
            EXPECT_EQ(hundredth_of_day(*line.roll.time), hundredth_of_day(*c.time));
        }
        EXPECT_EQ(line.roll.format, c.format);
        EXPECT_EQ(line.roll.separator, c.separator);
    }
}

// A list may hold no more entries than a run has characters.
TEST(ParseCommandLine, AListOfMoreEntriesThanARunTakesIsRefused) {
    for (const std::int32_t entries : {kMostCharacters, kMostCharacters + 1}) {
        // "1" and then entries - 1 times ",2" make exactly `entries` entries.
        std::string list = "1";
        for (std::int32_t i = 1; i < entries; ++i) list += ",2";
        // c_str() is taken once the list is complete, since growing the string could move its
        // text.
        const std::vector<const char*> arguments{"--rasa", "elf", "--povolani", list.c_str()};
        const CommandLine line = parse_command_line(arguments);
        if (entries <= kMostCharacters) {
            EXPECT_EQ(line.request, kRoll);
            // Without --pocet the list's length becomes the count, here the largest one allowed.
            EXPECT_EQ(line.roll.count, entries);
        } else {
            EXPECT_EQ(line.request, kError);
            EXPECT_EQ(line.error, ArgumentError::Count);
            // The option is named, not its long value, unlike a wrong entry, which is named
            // itself.
            EXPECT_EQ(line.argument, "--povolani");
        }
    }
}

// What answer_command_line writes on each stream, and its result.
struct Answer {
    // Empty when the command line leaves nothing to answer and the program is to run.
    std::optional<int> status;
    std::string out;
    std::string err;
};


// Puts the program's name in front, so that cases list just what a user types, and gives both
// streams as scratch files, read back and closed after the call. `clock` and `files` stay the
// caller's, who can look at them afterwards.
Answer answer(std::vector<const char*> argv, Clock& clock, FileSystem& files) {
    argv.insert(argv.begin(), "tarbik");
    std::FILE* out = testing::scratch_file();
    std::FILE* err = testing::scratch_file();
    EXPECT_NE(out, nullptr);
    EXPECT_NE(err, nullptr);
    Answer a;
    a.status = answer_command_line(static_cast<int>(argv.size()), argv.data(), clock, files, out, err);
    a.out = testing::read_and_close(out);
    a.err = testing::read_and_close(err);
    return a;
}

// With an empty file system, for lines that read no file.
Answer answer(std::vector<const char*> argv, Clock& clock) {
    MemoryFileSystem files;
    return answer(std::move(argv), clock, files);
}

// A new clock for each call, so no earlier run has read from it or changed it.
Answer answer(std::vector<const char*> argv) {
    FakeClock clock;
    return answer(std::move(argv), clock);
}

TEST(AnswerCommandLine, NoArgumentsRunTheProgramAndPrintNothing) {
    FakeClock clock;
    const Answer a = answer({}, clock);
    EXPECT_FALSE(a.status.has_value());
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, "");
    // A system that starts the program with no name at all.
    MemoryFileSystem files;
    // With argc 0 there is no argv to read, so a null pointer must do.
    EXPECT_FALSE(answer_command_line(0, nullptr, clock, files, stdout, stderr).has_value());
}

TEST(AnswerCommandLine, VersionIsTheNameAndVersionThenTheCredits) {
    const Answer a = answer({"--version"});
    EXPECT_EQ(a.status, 0);
    // The whole text is compared, so a change of version or credits must be made here too.
    EXPECT_EQ(a.out, "tarbik 2.0b\nTarbik v.2.0b - autori projektu Tarbik, 2026\n");
    EXPECT_EQ(a.err, "");
}

// What the usage says of the platform it describes, and what it must not say.
#if defined(_WIN32)
constexpr const char* kHelpOptions[] = {"--help", "-h", "/?"};
// Both branches define the same four names, so the test that uses them is the same on each
// platform. The blank in "man " below keeps that needle from matching inside a word that goes on
// after those letters.
constexpr const char* kUsageLine = "Pouziti: tarbik [-h | --help | /? | --version]\n";
constexpr const char* kPlatformNeedles[] = {"Ctrl-Break", "konzole Windows", "README.txt"};
constexpr const char* kOtherPlatformNeedles[] = {"Ctrl-Z", "fg", "man ", "terminal"};
#else
constexpr const char* kHelpOptions[] = {"--help", "-h"};
constexpr const char* kUsageLine = "Pouziti: tarbik [-h | --help | --version]\n";
constexpr const char* kPlatformNeedles[] = {"Ctrl-Z", "prikaz fg", "terminal", "man 6 tarbik"};
// These must be absent: here "/?" is no option, and the usage must not offer it.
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
                                   "\n  255 ",
                                   // The command-line uses, each with an example.
                                   "--rasa R", "--povolani P", "--pocet N", "--cas HH:MM:SS.hh", "--format F",
                                   "--overit SOUBOR", "--oddelovac Z", "\n  --  ", "\n  tarbik --rasa ", "--format csv\n",
                                   "tarbik --rasa nahodne --povolani nahodne --pocet 6 --format csv\n",
                                   "\n  tarbik --overit "}) {
            // Needles such as "\n  0 " and "\n  --  " take in the line break and the indent, so
            // they match an entry at the start of a line and not the same characters inside a
            // sentence.
            EXPECT_NE(a.out.find(needle), std::string::npos) << needle;
        }
        for (const char* needle : kPlatformNeedles) EXPECT_NE(a.out.find(needle), std::string::npos) << needle;
        for (const char* needle : kOtherPlatformNeedles) EXPECT_EQ(a.out.find(needle), std::string::npos) << needle;
        // Printable ASCII only (no diacritics, no control sequences), in
        // lines that fit an 80-column terminal.
        std::size_t column = 0;
        // `column` counts the characters since the last line feed and must stay below 80, so a
        // line has at most 79.
        for (const char ch : a.out) {
            if (ch == '\n') {
                column = 0;
                continue;
            }
            // A byte from 0x80 up fails whether char is signed, when it is negative, or unsigned,
            // when it is above 0x7e. The casts print it as a number from 0 to 255.
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "byte " << static_cast<int>(static_cast<unsigned char>(ch));
            EXPECT_LT(++column, 80u);
        }
    }
}

// The errors share one shape: status 2, nothing on standard output, and on standard error two
// lines, the message and the hint. `first_line` holds the message without its line end.
TEST(AnswerCommandLine, AnErrorNamesTheArgumentAndHintsAtHelpOnStandardError) {
    struct Case {
        std::vector<const char*> arguments;
        std::string first_line;
    };
    // ESC, tab and DEL come out as \x and two hex digits, while the printable "[2J" between them
    // stays. Lists of 3 and 2 entries are refused even with a count of 6, a multiple of both.
    // 100000 is 7 * 14285 + 5, so seven professions do not divide it. Of a list, the one wrong
    // entry is quoted and not the whole value. A literal is broken before "et" because 'e' would
    // be read as part of the hex escape.
    const Case cases[] = {
        {{"--foo"}, "tarbik: neznamy argument \"--foo\""},
        {{"postava", "x"}, "tarbik: neznamy argument \"postava\""},
        {{""}, "tarbik: neznamy argument \"\""},
        {{"--rasa", "1", "--povolani", "1", "--overit", "a"}, "tarbik: nadbytecny argument \"--overit\""},
        {{"--overit=a"}, "tarbik: volba \"--overit\" nema hodnotu"},
        // Control characters are shown, not sent to the terminal; other
        // bytes (UTF-8 letters) are kept.
        {{"\x1b[2J\t\x7f"}, "tarbik: neznamy argument \"\\x1b[2J\\x09\\x7f\""},
        {{"-\xc3\xa1"}, "tarbik: neznamy argument \"-\xc3\xa1\""},
        // The roll's options.
        {{"--rasa", "gnom", "--povolani", "1"},
         "tarbik: neznama rasa \"gnom\" (cislo 1 az 7, nahodne nebo hobit, kuduk, trpaslik, elf, clovek, barbar, kroll)"},
        {{"--rasa", "1", "--povolani", "\x1b[31m"},
         "tarbik: nezname povolani \"\\x1b[31m\" (cislo 1 az 5, nahodne nebo valecnik, hranicar, alchymista, kouzelnik, "
         "zlodej)"},
        {{"--rasa", "1", "--povolani", "1", "--pocet", "0"}, "tarbik: chybny pocet postav \"0\" (cislo 1 az 100000)"},
        {{"--rasa", "1", "--povolani", "1", "--cas", "24:00:00.00"},
         "tarbik: chybny cas \"24:00:00.00\" (HH:MM:SS.hh, napriklad 18:30:05.25)"},
        {{"--rasa", "1", "--povolani", "1", "--format", "xml"}, "tarbik: neznamy format \"xml\" (denik, csv, json nebo html)"},
        {{"--rasa", "1", "--povolani", "1", "--format", "csv", "--oddelovac", "|"},
         "tarbik: chybny oddelovac \"|\" (carka, strednik nebo tabulator)"},
        {{"--rasa", "1", "--povolani", "1", "--oddelovac", ";"}, "tarbik: nadbytecny argument \"--oddelovac\""},
        // Lists that do not agree name both lengths; a count, its list's length.
        {{"--rasa", "3,4,5", "--povolani", "1,4", "--pocet", "6"},
         "tarbik: seznamy ras (delka 3) a povolani (delka 2) nejsou stejne dlouhe"},
        {{"--rasa", "3,4,5", "--povolani", "1", "--pocet", "2"},
         "tarbik: pocet postav \"2\" neni nasobkem delky seznamu (3)"},
        {{"--rasa", "1", "--povolani", "1,2,3,4,5,1,2", "--pocet", "100000"},
         "tarbik: pocet postav \"100000\" neni nasobkem delky seznamu (7)"},
        // A list's wrong entry, with its Czech letters as typed.
        {{"--rasa", "elf,sk\xc5\x99" "et", "--povolani", "1"},
         "tarbik: neznama rasa \"sk\xc5\x99" "et\" (cislo 1 az 7, nahodne nebo hobit, kuduk, trpaslik, elf, clovek, "
         "barbar, kroll)"},
        {{"--rasa", "1"}, "tarbik: chybi volba \"--povolani\""},
        {{"--rasa", "1", "--povolani"}, "tarbik: chybi hodnota volby \"--povolani\""},
        {{"--pocet", "1", "--pocet", "2"}, "tarbik: volba \"--pocet\" je zadana dvakrat"},
        {{"--overit"}, "tarbik: chybi soubor za volbou \"--overit\""},
    };
    for (const Case& c : cases) {
        const Answer a = answer(c.arguments);
        EXPECT_EQ(a.status, 2) << c.first_line;
        EXPECT_EQ(a.out, "") << c.first_line;
        EXPECT_EQ(a.err, c.first_line + "\nNapovedu vypise: tarbik --help\n");
    }
}

TEST(AnswerCommandLine, AnOutputThatCannotBeWrittenIsAFailure) {
    // /dev/full opens like a file but fails writes for want of space. The help may fit in the
    // stream's buffer, and then the failure shows only when the buffer is flushed, so a status of
    // 1 needs the flush to be checked as well.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    std::FILE* err = testing::scratch_file();
    ASSERT_NE(err, nullptr);
    const char* argv[] = {"tarbik", "--help"};
    FakeClock clock;
    MemoryFileSystem files;
    EXPECT_EQ(answer_command_line(2, argv, clock, files, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(testing::read_and_close(err), "tarbik: vystup nelze zapsat\n");
}

// The parts of a denik output between its form feeds.
std::vector<std::string> pages(const std::string& text) {
    // Starts with one part, so n form feeds give n + 1 parts; a form feed at the end would give an
    // empty last one.
    std::vector<std::string> parts(1);
    for (const char ch : text) {
        if (ch == '\f') {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    return parts;
}

std::size_t count_of(const std::string& text, std::string_view needle) {
    std::size_t count = 0;
    // Steps on by one from each match, so overlapping matches count too.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

TEST(AnswerCommandLine, ARollWithoutATimeIsSeededFromTheClockOnce) {
    FakeClock clock;
    // The same time as the --cas of the comparison below, so the two outputs must be equal byte
    // for byte.
    clock.now = {18, 30, 5, 25};
    const Answer now = answer({"--rasa", "3", "--povolani", "1"}, clock);
    // A second read could give another time, and the output would then not be that of a single
    // --cas.
    EXPECT_EQ(clock.reads, 1);
    EXPECT_EQ(now.status, 0);
    EXPECT_EQ(now.err, "");
    EXPECT_EQ(now.out, answer({"--rasa", "3", "--povolani", "1", "--cas", "18:30:05.25"}).out);
    EXPECT_TRUE(now.out.starts_with("OSOBNI DENIK\r\n\r\nRasa a povolani: TRPASLIK VALECNIK\r\n"));
    // Equal counts of CR LF and of LF mean that no LF stands without its CR.
    EXPECT_EQ(count_of(now.out, "\r\n"), 27u);
    EXPECT_EQ(count_of(now.out, "\n"), 27u);
    // Given a time, the clock is not read.
    FakeClock unread;
    // The output is of no interest here; only the count of clock reads is.
    answer({"--rasa", "3", "--povolani", "1", "--cas", "01:02:03.04"}, unread);
    EXPECT_EQ(unread.reads, 0);
}

// The fields of a CSV line.
std::vector<std::string> fields(const std::string& line, char separator) {
    // Splits at every separator, with no regard for quotes; empty fields are kept, so "a;;b" has
    // three.
    std::vector<std::string> parts(1);
    for (const char ch : line) {
        if (ch == separator) {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    return parts;
}

// For rolls that must succeed: a failure is reported here, and the output is returned all the same
// for the caller to compare.
std::string rolled(std::vector<const char*> arguments) {
    const Answer a = answer(std::move(arguments));
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.err, "");
    return a.out;
}

TEST(AnswerCommandLine, ListsRollTheirEntriesPairedInTurn) {
    struct Case {
        std::vector<const char*> arguments;
        std::vector<std::string> pairs;  // each row's race and profession
    };
    // Each character takes the next entry of both lists, starting again at the end: with three
    // entries, characters 4 to 6 repeat the pairs of 1 to 3. A list of one entry goes with every
    // entry of the other.
    const Case cases[] = {
        {{"--rasa", "3,4,5", "--povolani", "1,4,5"},
         {"TRPASLIK;VALECNIK", "ELF;KOUZELNIK", "CLOVEK;ZLODEJ"}},
        {{"--rasa", "3,4,5", "--povolani", "1,4,5", "--pocet", "6"},
         {"TRPASLIK;VALECNIK", "ELF;KOUZELNIK", "CLOVEK;ZLODEJ", "TRPASLIK;VALECNIK", "ELF;KOUZELNIK",
          "CLOVEK;ZLODEJ"}},
        {{"--rasa", "kroll", "--povolani", "2,3"}, {"KROLL;HRANICAR", "KROLL;ALCHYMISTA"}},
        {{"--rasa", "\xc4\x8cLOVEK,hobit", "--povolani", "hrani\xc4\x8d" "ar", "--pocet", "4"},
         {"CLOVEK;HRANICAR", "HOBIT;HRANICAR", "CLOVEK;HRANICAR", "HOBIT;HRANICAR"}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> arguments = c.arguments;
        // The fixed time keeps the clock out of the result, and "strednik" makes ';' the separator
        // that fields() splits at below.
        for (const char* more : {"--cas", "18:30:05.25", "--format", "csv", "--oddelovac", "strednik"}) {
            arguments.push_back(more);
        }
        const std::vector<std::string> lines = testing::crlf_lines(rolled(arguments));
        // The header makes one line more than there are pairs, so pair k is in lines[k + 1]. The
        // test stops on another count because the loop indexes by it.
        ASSERT_EQ(lines.size(), c.pairs.size() + 1) << c.arguments[1];
        for (std::size_t k = 0; k < c.pairs.size(); ++k) {
            const std::vector<std::string> row = fields(lines[k + 1], ';');
            ASSERT_GE(row.size(), 2u);
            EXPECT_EQ(row[0] + ";" + row[1], c.pairs[k]) << c.arguments[1] << " row " << k + 1;
        }
    }
}

TEST(AnswerCommandLine, ASeparatorByItsNameIsTheCharacter) {
    const std::vector<const char*> roll{"--rasa", "1,2", "--povolani", "3", "--cas", "01:02:03.04", "--format", "csv"};
    // Repeats one roll with nothing changed but the separator; with the fixed --cas the outputs
    // can differ in it alone.
    const auto with = [&](const char* separator) {
        std::vector<const char*> arguments = roll;
        arguments.push_back("--oddelovac");
        arguments.push_back(separator);
        return rolled(arguments);
    };
    EXPECT_EQ(with("tab"), with("\t"));
    EXPECT_EQ(with("tabulator"), with("\t"));
    EXPECT_EQ(with("strednik"), with(";"));
    EXPECT_EQ(with("carka"), with(","));
    // The comma is also the separator when none is given.
    EXPECT_EQ(with("carka"), rolled(roll));
    // Without this the equalities above would hold even if each separator asked for were ignored.
    EXPECT_NE(with("tab").find("rasa\tpovolani\t"), std::string::npos);
}

TEST(AnswerCommandLine, EachCharacterOfARunIsTheOneItsTimeGives) {
    const std::string start = "18:30:05.25";
    // Two races and one profession over six characters: ELF and TRPASLIK by turns, each with
    // ZLODEJ, three times.
    const std::string run = rolled({"--rasa", "elf,trpaslik", "--povolani", "zlodej", "--pocet", "6", "--cas",
                                    start.c_str(), "--format", "csv", "--oddelovac", ";"});
    const std::vector<std::string> lines = testing::crlf_lines(run);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0],
              "rasa;povolani;sila;sila_oprava;obratnost;obratnost_oprava;odolnost;odolnost_oprava;inteligence;"
              "inteligence_oprava;charisma;charisma_oprava;zivoty;magy;velikost;postreh_objekty;postreh_mechanismy;"
              "nosnost;pohyblivost;cas");
    // The same --cas, the same run; the sheets are the rows' characters.
    EXPECT_EQ(run, rolled({"--rasa", "4,3", "--povolani", "5", "--pocet", "6", "--cas", start.c_str(), "--format",
                           "csv", "--oddelovac", ";"}));
    // Without --format the run comes as sheets with a form feed between them, in the order of the
    // CSV rows, so sheets[k - 1] belongs to lines[k].
    const std::vector<std::string> sheets =
        pages(rolled({"--rasa", "elf,trpaslik", "--povolani", "zlodej", "--pocet", "6", "--cas", start.c_str()}));
    // A form feed after the last sheet as well would make seven parts.
    ASSERT_EQ(sheets.size(), 6u);
    std::vector<std::string> times;
    // Starts after the header, so odd lines hold the list's first race.
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> row = fields(lines[k], ';');
        ASSERT_EQ(row.size(), 20u) << lines[k];
        EXPECT_EQ(row[0], k % 2 == 1 ? "ELF" : "TRPASLIK");
        const std::string& time = row.back();
        // Copied for the checks after the loop: `time` refers into `row`, which ends with each
        // round.
        times.push_back(time);
        // Rolled alone at its time, the character is this one.
        const std::string alone = rolled({"--rasa", row[0].c_str(), "--povolani", row[1].c_str(), "--cas",
                                          time.c_str(), "--format", "csv", "--oddelovac", ";"});
        EXPECT_EQ(testing::crlf_lines(alone).at(1), lines[k]);
        EXPECT_EQ(sheets[k - 1], rolled({"--rasa", row[0].c_str(), "--povolani", row[1].c_str(), "--cas",
                                         time.c_str()}));
    }
    // The first at the start time, the others spread over the day.
    EXPECT_EQ(times[0], start);
    for (std::size_t k = 1; k < times.size(); ++k) {
        // Compares neighbours only; that no time recurs anywhere in a run is checked in the first
        // BatchTimes test below.
        EXPECT_NE(times[k], times[k - 1]);
        // The first five characters are the hour and minute, here "18:30".
        EXPECT_NE(times[k].substr(0, 5), start.substr(0, 5)) << "a time in the start's minute: " << times[k];
    }
    // JSON names the same times.
    const std::string json = rolled({"--rasa", "elf,trpaslik", "--povolani", "zlodej", "--pocet", "6", "--cas",
                                     start.c_str(), "--format", "json"});
    // One object to a line, ended by LF alone, and no header: six characters, six lines.
    EXPECT_EQ(count_of(json, "\n"), 6u);
    EXPECT_EQ(count_of(json, "\r"), 0u);
    // Each search starts from the match before, so the times must come in the order of the rows.
    // The brace and line feed in the needle require the time to be the last field of its line.
    std::size_t at = 0;
    for (const std::string& time : times) {
        at = json.find("\"cas\":\"" + time + "\"}\n", at);
        EXPECT_NE(at, std::string::npos) << time;
    }
}

TEST(BatchTimes, NoTimeComesTwiceInTheLongestRun) {
    // The first hundredth of the day, then 18:30:05.25, which is (18 * 3600 + 30 * 60 + 5) * 100 +
    // 25 = 6660525, then the last hundredth, from which a step forward has to wrap round to stay
    // in range.
    for (const std::int32_t start : {0, 6'660'525, kHundredthsPerDay - 1}) {
        BatchTimes times(start);
        // A flag for each hundredth of the day, 8640000 of them.
        std::vector<bool> seen(static_cast<std::size_t>(kHundredthsPerDay));
        // The first call gives the start itself, so with the loop from 1 a run takes
        // kMostCharacters times in all.
        EXPECT_EQ(times.next(), start);
        seen[static_cast<std::size_t>(start)] = true;
        for (std::int32_t k = 1; k < kMostCharacters; ++k) {
            const std::int32_t time = times.next();
            // The range comes first because the time is an index into `seen` just below; ASSERT
            // stops before a wrong one is used.
            ASSERT_GE(time, 0);
            ASSERT_LT(time, kHundredthsPerDay);
            ASSERT_FALSE(seen[static_cast<std::size_t>(time)]) << "character " << k;
            seen[static_cast<std::size_t>(time)] = true;
        }
    }
}

TEST(BatchTimes, ADrawIsEvenOverTheDay) {
    std::array<std::int32_t, kRaceCount> races{};
    std::array<std::int32_t, kProfessionCount> professions{};
    // Goes through every hundredth of the day once, so nothing is random here and the counts are
    // the same in each run.
    for (std::int32_t t = 0; t < kHundredthsPerDay; ++t) {
        // Drawn codes run from 1 and the array from 0, hence the - 1. A code outside 1 to
        // kRaceCount would miss the array.
        ++races[static_cast<std::size_t>(drawn_race(t) - 1)];
        ++professions[static_cast<std::size_t>(drawn_profession(t) - 1)];
    }
    // Within 0.2 % of an even share (some 12 standard deviations of a fair draw).
    for (const std::int32_t n : races) EXPECT_NEAR(n, kHundredthsPerDay / kRaceCount, kHundredthsPerDay / 500 / 7);
    // In whole numbers: a profession's share is 8640000 / 5 = 1728000, give or take 17280 / 5 =
    // 3456; a race's, above, is 1234285, give or take 2468.
    for (const std::int32_t n : professions) {
        EXPECT_NEAR(n, kHundredthsPerDay / kProfessionCount, kHundredthsPerDay / 500 / 5);
    }
}

TEST(AnswerCommandLine, ARollThatCannotBeWrittenIsAFailure) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    std::FILE* err = testing::scratch_file();
    ASSERT_NE(err, nullptr);
    // A run this long does not fit in a usual stream buffer, so writing fails in the middle of the
    // rolls and not just at the final flush, as it may for the help. The message must still come
    // just once.
    const char* argv[] = {"tarbik", "--rasa", "1", "--povolani", "1", "--pocet", "100000"};
    FakeClock clock;
    MemoryFileSystem files;
    // 7 is the number of entries in argv, the program's name included.
    EXPECT_EQ(answer_command_line(7, argv, clock, files, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(testing::read_and_close(err), "tarbik: vystup nelze zapsat\n");
}

// --overit reads through the file system: a file it cannot read is named
// with the reason in words on standard error, status 2, and the files after
// it are still answered.
TEST(AnswerCommandLine, ACheckSaysInWordsWhyAFileCannotBeRead) {
    FakeClock clock;
    MemoryFileSystem files;
    const Answer rolled = answer({"--rasa", "3", "--povolani", "1", "--cas", "12:34:56.78"}, clock, files);
    // A real sheet, made by the program itself, to stand after each unreadable file and show that
    // the check goes on.
    files.files["denik.txt"] = rolled.out;
    // One byte past the limit, and below it a file exactly at the limit: the first is refused by
    // its size, the second by its contents.
    files.files["velky.txt"] = std::string(kSheetTextMax + 1, 'x');
    files.files["presne.txt"] = std::string(kSheetTextMax, 'x');
    // Where a number stands beside the error, only that of FileError::Other reaches the message:
    // 1234 is shown, while 40, 13 and 5 are not.
    files.unreadable["roura"] = {FileError::NotAFile};
    files.unreadable["adresar"] = {FileError::IsADirectory};
    files.unreadable["smycka"] = {FileError::LinkLoop, 40};
    files.unreadable["zakazany.txt"] = {FileError::AccessDenied, 13};
    files.unreadable["vadny.txt"] = {FileError::IoError, 5};
    files.unreadable["jiny.txt"] = {FileError::Other, 1234};
    struct Case {
        const char* name;
        std::string reason;
        const char* shown = nullptr;  // the name as the message shows it, when not as it is
    };
    // In the last name the byte 9B alone is not UTF-8 and C2 9B is the control U+009B; both come
    // out as \x escapes, while C4 8D, a letter, is kept. "2J" stands in a literal of its own
    // because the hex escape before it would take in the 2.
    const Case cases[] = {
        {"zadny.txt", "soubor neexistuje"},
        {"roura", "neni to obycejny soubor"},
        {"adresar", "je to adresar"},
        {"smycka", "symbolicke odkazy v ceste tvori smycku"},
        {"zakazany.txt", "pristup odepren"},
        {"vadny.txt", "chyba cteni z disku"},
        // Only an error the program has no words for is given by its number.
        {"jiny.txt", "chyba cislo 1234"},
        // The name as the user typed it, with nothing in it that acts on a
        // terminal: a C1 control, as a byte and in UTF-8.
        {"a\x9b" "2J\xc2\x9b" "2J\xc4\x8d.txt", "soubor neexistuje", "a\\x9b2J\\xc2\\x9b2J\xc4\x8d.txt"},
    };
    for (const Case& c : cases) {
        // The status is 2 although the second file is right: one file that cannot be read decides
        // for the whole line.
        const Answer a = answer({"--overit", c.name, "denik.txt"}, clock, files);
        EXPECT_EQ(a.status, 2) << c.name;
        EXPECT_EQ(a.err, std::string("tarbik: soubor \"") + (c.shown ? c.shown : c.name) + "\" nelze precist: " +
                             c.reason + "\n");
        EXPECT_TRUE(a.out.starts_with("denik.txt: odpovida pravidlum a hodiny ho mohou dat: poprve v ")) << a.out;
    }
    // A file larger than any sheet is answered as no sheet, from its size;
    // one of the largest size a sheet may have is read and checked.
    const Answer large = answer({"--overit", "velky.txt", "presne.txt"}, clock, files);
    // Both are answers about the files' contents or size, not failures to read, so they go to
    // standard output and standard error stays empty.
    EXPECT_EQ(large.status, 2);
    EXPECT_EQ(large.err, "");
    // The second file is a single line of 'x' without a line end; the message quotes its first
    // kQuotedLineMax characters and puts "..." for the rest.
    EXPECT_EQ(large.out,
              "velky.txt: neni osobni denik z exportu, soubor ma vic nez 4096 bajtu\n"
              "presne.txt: neni osobni denik z exportu, radek 1 \"" + std::string(kQuotedLineMax, 'x') +
                  "...\" nema tvar exportu\n");
}

// Where the shell leaves wildcards to the program (Windows), a file operand
// of --overit with wildcards is every file it matches, in the order of their
// names; one that matches none is said so, status 2, and the operands after
// it are answered. Option values are never patterns; a shell that expands
// them itself (POSIX) leaves a pattern a name as it stands.
TEST(AnswerCommandLine, ACheckTakesTheFilesAPatternMatches) {
    FakeClock clock;
    MemoryFileSystem files;
    const Answer rolled = answer({"--rasa", "3", "--povolani", "1", "--cas", "12:34:56.78"}, clock, files);
    // Put in before a.txt, though the answers are expected as a.txt, b.txt.
    files.files["b.txt"] = rolled.out;
    files.files["a.txt"] = rolled.out;
    // If "*.txt" took this file in, its answer would add a name and fail the comparison below.
    files.files["a.csv"] = "x";
    const std::string ok = ": odpovida pravidlum a hodiny ho mohou dat: ";
    struct Case {
        std::vector<const char*> arguments;
        bool expands;
        int status;
        std::vector<std::string> answered;  // the names answered on standard output, in order
        std::string err;
    };
    // "?.TXT" matches a.txt and b.txt, so upper and lower case are alike in a match; b.txt,
    // matched and also named, is answered twice. "*.json" matches nothing, yet a.txt after it is
    // answered. With expansion off, "*.txt" is a plain name, and no such file exists.
    for (const Case& c : std::vector<Case>{
             {{"--overit", "*.txt"}, true, 0, {"a.txt", "b.txt"}, ""},
             {{"--overit", "?.TXT", "b.txt"}, true, 0, {"a.txt", "b.txt", "b.txt"}, ""},
             {{"--overit", "*.json", "a.txt"}, true, 2, {"a.txt"},
              "tarbik: zadny soubor neodpovida vzoru \"*.json\"\n"},
             {{"--overit", "*.txt"}, false, 2, {}, "tarbik: soubor \"*.txt\" nelze precist: soubor neexistuje\n"},
         }) {
        // The files are the same for each case; only this switch and the arguments change.
        files.expands_wildcards = c.expands;
        const Answer a = answer(c.arguments, clock, files);
        const std::string what = std::string(c.arguments[1]) + (c.expands ? ", expanded" : "");
        EXPECT_EQ(a.status, c.status) << what;
        EXPECT_EQ(a.err, c.err) << what;
        std::vector<std::string> answered;
        // Takes the output line by line: the name is what stands before the first ": ", and each
        // line must also carry the answer of a sheet that fits the rules.
        for (std::size_t at = 0; at < a.out.size();) {
            const std::size_t end = a.out.find('\n', at);
            const std::string line = a.out.substr(at, end - at);
            answered.push_back(line.substr(0, line.find(": ")));
            EXPECT_NE(line.find(ok), std::string::npos) << what << ": " << line;
            // A last line without its line feed ends the loop too; npos + 1 would wrap to 0 and
            // begin again.
            at = end == std::string::npos ? a.out.size() : end + 1;
        }
        EXPECT_EQ(answered, c.answered) << what;
    }
    // A value of an option is a value, whatever it holds.
    files.expands_wildcards = true;
    // Expansion is on and there are files for "*" to match, yet the race is refused as "*" itself.
    const Answer race = answer({"--rasa", "*", "--povolani", "1"}, clock, files);
    EXPECT_EQ(race.status, 2);
    EXPECT_TRUE(race.err.starts_with("tarbik: neznama rasa \"*\"")) << race.err;
}

}  // namespace
}  // namespace tarbik
