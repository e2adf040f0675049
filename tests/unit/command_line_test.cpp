#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/clock_time.h"
#include "support/fakes.h"

namespace tarbik {
namespace {

using testing::FakeClock;

constexpr auto kRun = CommandLineRequest::Run;
constexpr auto kHelp = CommandLineRequest::Help;
constexpr auto kVersion = CommandLineRequest::Version;
constexpr auto kRoll = CommandLineRequest::Roll;
constexpr auto kCheck = CommandLineRequest::Check;
constexpr auto kError = CommandLineRequest::Error;
constexpr auto kNone = ArgumentError::None;
constexpr auto kUnknown = ArgumentError::Unknown;
constexpr auto kExtra = ArgumentError::Extra;

struct ParseCase {
    std::vector<const char*> arguments;
    CommandLineRequest request;
    ArgumentError error = ArgumentError::None;
    std::string named;  // the argument the error names
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, TellsWhatTheArgumentsAskFor) {
    const ParseCase& c = GetParam();
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.request, c.request);
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(std::string(line.argument), c.named);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLine,
    ::testing::Values(
        ParseCase{{}, kRun, kNone, ""}, ParseCase{{"--help"}, kHelp, kNone, ""}, ParseCase{{"-h"}, kHelp, kNone, ""},
        ParseCase{{"--version"}, kVersion, kNone, ""},
        // Near misses are not abbreviations or other spellings.
        ParseCase{{"--hel"}, kError, kUnknown, "--hel"}, ParseCase{{"-help"}, kError, kUnknown, "-help"},
        ParseCase{{"--HELP"}, kError, kUnknown, "--HELP"}, ParseCase{{"-v"}, kError, kUnknown, "-v"},
        ParseCase{{"-V"}, kError, kUnknown, "-V"}, ParseCase{{"--version="}, kError, kUnknown, "--version="},
        ParseCase{{"-"}, kError, kUnknown, "-"}, ParseCase{{"--"}, kError, kUnknown, "--"},
        ParseCase{{""}, kError, kUnknown, ""}, ParseCase{{"postava"}, kError, kUnknown, "postava"},
        ParseCase{{"--ras", "1"}, kError, kUnknown, "--ras"}, ParseCase{{"--RASA", "1"}, kError, kUnknown, "--RASA"},
        // The first argument that is not understood is named.
        ParseCase{{"--foo", "--help"}, kError, kUnknown, "--foo"},
        ParseCase{{"--help", "x"}, kError, kUnknown, "x"},
        // A known option takes nothing after it.
        ParseCase{{"--help", "--version"}, kError, kExtra, "--version"},
        ParseCase{{"-h", "-h"}, kError, kExtra, "-h"},
        ParseCase{{"--version", "--help", "x"}, kError, kExtra, "--help"},
        // A roll: --rasa and --povolani, each option once, with its value.
        ParseCase{{"--rasa", "1", "--povolani", "1"}, kRoll, kNone, ""},
        ParseCase{{"--povolani=5", "--format", "json", "--rasa=kroll", "--pocet", "7"}, kRoll, kNone, ""},
        ParseCase{{"--rasa", "1"}, kError, ArgumentError::Missing, "--povolani"},
        ParseCase{{"--povolani", "1", "--pocet", "2"}, kError, ArgumentError::Missing, "--rasa"},
        ParseCase{{"--rasa", "1", "--povolani"}, kError, ArgumentError::NoValue, "--povolani"},
        ParseCase{{"--rasa", "1", "--rasa=2", "--povolani", "1"}, kError, ArgumentError::Twice, "--rasa"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "x"}, kError, kUnknown, "x"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--help"}, kError, kExtra, "--help"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--overit", "a"}, kError, kExtra, "--overit"},
        ParseCase{{"--rasa", "0", "--povolani", "1"}, kError, ArgumentError::Race, "0"},
        ParseCase{{"--rasa", "8", "--povolani", "1"}, kError, ArgumentError::Race, "8"},
        ParseCase{{"--rasa", "+1", "--povolani", "1"}, kError, ArgumentError::Race, "+1"},
        ParseCase{{"--rasa", "hobiti", "--povolani", "1"}, kError, ArgumentError::Race, "hobiti"},
        ParseCase{{"--rasa=", "--povolani", "1"}, kError, ArgumentError::Race, ""},
        ParseCase{{"--rasa", "1", "--povolani", "6"}, kError, ArgumentError::Profession, "6"},
        ParseCase{{"--rasa", "1", "--povolani", "mag"}, kError, ArgumentError::Profession, "mag"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--pocet", "0"}, kError, ArgumentError::Count, "0"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--pocet", "100001"}, kError, ArgumentError::Count,
                  "100001"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--pocet", "99999999999999"}, kError, ArgumentError::Count,
                  "99999999999999"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--pocet", "-1"}, kError, ArgumentError::Count, "-1"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--pocet", "1e3"}, kError, ArgumentError::Count, "1e3"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--cas", "12:34:56"}, kError, ArgumentError::Time,
                  "12:34:56"},
        ParseCase{{"--rasa", "1", "--povolani", "1", "--format", "CSV"}, kError, ArgumentError::Format, "CSV"},
        // A check: --overit first, and every argument after it a file.
        ParseCase{{"--overit", "a.txt"}, kCheck, kNone, ""}, ParseCase{{"--overit", "--help", "--rasa"}, kCheck, kNone, ""},
        ParseCase{{"--overit"}, kError, ArgumentError::NoFile, "--overit"},
        ParseCase{{"--overit=a.txt"}, kError, kUnknown, "--overit=a.txt"},
        ParseCase{{"-?"}, kError, kUnknown, "-?"}));

// "/?" is the help of Windows programs; elsewhere it is an argument like any other.
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Windows, ParseCommandLine,
                         ::testing::Values(ParseCase{{"/?"}, kHelp, kNone, ""},
                                           ParseCase{{"/?", "x"}, kError, kUnknown, "x"},
                                           ParseCase{{"/?", "/?"}, kError, kExtra, "/?"},
                                           ParseCase{{"/h"}, kError, kUnknown, "/h"}));
#else
INSTANTIATE_TEST_SUITE_P(Posix, ParseCommandLine, ::testing::Values(ParseCase{{"/?"}, kError, kUnknown, "/?"}));
#endif

TEST(ParseCommandLine, ARollTakesNumbersOrNamesInAnyCaseAndItsDefaults) {
    struct Case {
        std::vector<const char*> arguments;
        std::int32_t race;
        std::int32_t profession;
        std::int32_t count;
        std::optional<TimeOfDay> time;
        RollFormat format;
    };
    const Case cases[] = {
        {{"--rasa", "1", "--povolani", "1"}, 1, 1, 1, std::nullopt, RollFormat::Sheet},
        {{"--rasa", "trpaslik", "--povolani", "VALECNIK"}, 3, 1, 1, std::nullopt, RollFormat::Sheet},
        {{"--povolani", "Zlodej", "--rasa", "kRoLl"}, 7, 5, 1, std::nullopt, RollFormat::Sheet},
        {{"--rasa", "07", "--povolani", "4", "--pocet", "100000"}, 7, 4, 100000, std::nullopt, RollFormat::Sheet},
        {{"--rasa=elf", "--povolani=kouzelnik", "--cas=23:59:59.99", "--format=csv"}, 4, 4, 1,
         TimeOfDay{23, 59, 59, 99}, RollFormat::Csv},
        {{"--rasa", "clovek", "--povolani", "hranicar", "--format", "json", "--cas", "00:00:00.00"}, 5, 2, 1,
         TimeOfDay{0, 0, 0, 0}, RollFormat::Json},
        {{"--rasa", "barbar", "--povolani", "alchymista", "--format", "denik"}, 6, 3, 1, std::nullopt,
         RollFormat::Sheet},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.arguments);
        ASSERT_EQ(line.request, kRoll) << c.arguments[1];
        EXPECT_EQ(line.roll.race, c.race);
        EXPECT_EQ(line.roll.profession, c.profession);
        EXPECT_EQ(line.roll.count, c.count);
        EXPECT_EQ(line.roll.time.has_value(), c.time.has_value());
        if (line.roll.time && c.time) {
            EXPECT_EQ(hundredth_of_day(*line.roll.time), hundredth_of_day(*c.time));
        }
        EXPECT_EQ(line.roll.format, c.format);
    }
}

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

Answer answer(std::vector<const char*> argv, Clock& clock) {
    argv.insert(argv.begin(), "tarbik");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_NE(out, nullptr);
    EXPECT_NE(err, nullptr);
    Answer a;
    a.status = answer_command_line(static_cast<int>(argv.size()), argv.data(), clock, out, err);
    a.out = contents(out);
    a.err = contents(err);
    return a;
}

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
    EXPECT_FALSE(answer_command_line(0, nullptr, clock, stdout, stderr).has_value());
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
                                   "\n  255 ",
                                   // The command-line uses, each with an example.
                                   "--rasa R", "--povolani P", "--pocet N", "--cas HH:MM:SS.hh", "--format F",
                                   "--overit SOUBOR", "\n  tarbik --rasa ", "--format csv\n",
                                   "\n  tarbik --overit "}) {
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
        // The roll's options.
        {{"--rasa", "gnom", "--povolani", "1"},
         "tarbik: neznama rasa \"gnom\" (cislo 1 az 7 nebo hobit, kuduk, trpaslik, elf, clovek, barbar, kroll)"},
        {{"--rasa", "1", "--povolani", "\x1b[31m"},
         "tarbik: nezname povolani \"\\x1b[31m\" (cislo 1 az 5 nebo valecnik, hranicar, alchymista, kouzelnik, "
         "zlodej)"},
        {{"--rasa", "1", "--povolani", "1", "--pocet", "0"}, "tarbik: chybny pocet postav \"0\" (cislo 1 az 100000)"},
        {{"--rasa", "1", "--povolani", "1", "--cas", "24:00:00.00"},
         "tarbik: chybny cas \"24:00:00.00\" (HH:MM:SS.hh, napriklad 18:30:05.25)"},
        {{"--rasa", "1", "--povolani", "1", "--format", "xml"}, "tarbik: neznamy format \"xml\" (denik, csv, json nebo html)"},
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
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    const char* argv[] = {"tarbik", "--help"};
    FakeClock clock;
    EXPECT_EQ(answer_command_line(2, argv, clock, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(contents(err), "tarbik: vystup nelze zapsat\n");
}

// The parts of a denik output between its form feeds.
std::vector<std::string> pages(const std::string& text) {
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
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

TEST(AnswerCommandLine, ARollWithoutATimeIsSeededFromTheClockOnce) {
    FakeClock clock;
    clock.now = {18, 30, 5, 25};
    const Answer now = answer({"--rasa", "3", "--povolani", "1"}, clock);
    EXPECT_EQ(clock.reads, 1);
    EXPECT_EQ(now.status, 0);
    EXPECT_EQ(now.err, "");
    EXPECT_EQ(now.out, answer({"--rasa", "3", "--povolani", "1", "--cas", "18:30:05.25"}).out);
    EXPECT_TRUE(now.out.starts_with("OSOBNI DENIK\r\n\r\nRasa a povolani: TRPASLIK VALECNIK\r\n"));
    EXPECT_EQ(count_of(now.out, "\r\n"), 27u);
    EXPECT_EQ(count_of(now.out, "\n"), 27u);
    // Given a time, the clock is not read.
    FakeClock unread;
    answer({"--rasa", "3", "--povolani", "1", "--cas", "01:02:03.04"}, unread);
    EXPECT_EQ(unread.reads, 0);
}

TEST(AnswerCommandLine, TheKthCharacterIsTheOneOfTheKthHundredthAfterMidnightToo) {
    const std::vector<const char*> pair{"--rasa", "elf", "--povolani", "zlodej"};
    const auto with = [&](std::vector<const char*> more) {
        std::vector<const char*> arguments = pair;
        arguments.insert(arguments.end(), more.begin(), more.end());
        const Answer a = answer(arguments);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.err, "");
        return a.out;
    };
    const std::vector<std::string> sheets = pages(with({"--pocet", "4", "--cas", "23:59:59.98"}));
    ASSERT_EQ(sheets.size(), 4u);
    const char* times[] = {"23:59:59.98", "23:59:59.99", "00:00:00.00", "00:00:00.01"};
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        EXPECT_EQ(sheets[k], with({"--cas", times[k]})) << times[k];
    }
    // The CSV and JSON rows name the same times, in order.
    const std::string csv = with({"--pocet", "4", "--cas", "23:59:59.98", "--format", "csv"});
    EXPECT_TRUE(csv.starts_with(
        "rasa,povolani,sila,sila_oprava,obratnost,obratnost_oprava,odolnost,odolnost_oprava,inteligence,"
        "inteligence_oprava,charisma,charisma_oprava,zivoty,magy,postreh_objekty,postreh_mechanismy,nosnost,"
        "pohyblivost,cas\r\n")) << csv;
    const std::string json = with({"--pocet", "4", "--cas", "23:59:59.98", "--format", "json"});
    EXPECT_EQ(count_of(csv, "\r\n"), 5u);
    EXPECT_EQ(count_of(json, "\n"), 4u);
    EXPECT_EQ(count_of(json, "\r"), 0u);
    std::size_t csv_at = 0;
    std::size_t json_at = 0;
    for (const char* time : times) {
        csv_at = csv.find(std::string(",") + time + "\r\n", csv_at);
        json_at = json.find(std::string("\"cas\":\"") + time + "\"}\n", json_at);
        EXPECT_NE(csv_at, std::string::npos) << time;
        EXPECT_NE(json_at, std::string::npos) << time;
    }
}

TEST(AnswerCommandLine, ARollThatCannotBeWrittenIsAFailure) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    const char* argv[] = {"tarbik", "--rasa", "1", "--povolani", "1", "--pocet", "100000"};
    FakeClock clock;
    EXPECT_EQ(answer_command_line(7, argv, clock, full, err), 1);
    std::fclose(full);
    EXPECT_EQ(contents(err), "tarbik: vystup nelze zapsat\n");
}

}  // namespace
}  // namespace tarbik
