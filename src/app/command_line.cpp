#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <getopt.h>

#include <limits>
#include <system_error>

#include "app/argument_errors.h"
#include "app/check_command.h"
#include "app/usage.h"
#include "base/clock_time.h"
#include "base/number.h"
#include "platform/native_platform.h"
#include "rules/catalogue_names.h"
#include "rules/character.h"

namespace tarbik {

namespace {

// getopt_long's codes of the options that have no letter.
enum OptionCode : int {
    kNotAnOption = 1,  // an argument that is not an option ("-" in the option string)
    kHelpCode = 'h',
    // Starts above every character code, so none of these values can be mistaken for a letter, '?'
    // or ':' returned by getopt_long. The codes run on without a gap from here because Reading
    // uses the distance from kVersionCode as a bit number.
    kVersionCode = 256,
    kRaceCode,
    kProfessionCode,
    kCountCode,
    kTimeCode,
    kFormatCode,
    kSeparatorCode,
    kCheckCode,
};

constexpr std::array<option, 10> kOptions{{
    {"help", no_argument, nullptr, kHelpCode},
    {"version", no_argument, nullptr, kVersionCode},
    {"rasa", required_argument, nullptr, kRaceCode},
    {"povolani", required_argument, nullptr, kProfessionCode},
    {"pocet", required_argument, nullptr, kCountCode},
    {"cas", required_argument, nullptr, kTimeCode},
    {"format", required_argument, nullptr, kFormatCode},
    {"oddelovac", required_argument, nullptr, kSeparatorCode},
    {"overit", no_argument, nullptr, kCheckCode},
    {nullptr, 0, nullptr, 0},
}};
// The options of a roll.
constexpr std::array<int, 6> kRollCodes{kRaceCode, kProfessionCode, kCountCode, kTimeCode, kFormatCode,
                                        kSeparatorCode};

// "-": every argument in its place, the ones that are not options too, so
// that the order is the one given (POSIXLY_CORRECT or not); ":": a missing
// value told apart; "h": -h.
constexpr const char* kShortOptions = "-:h";

// The options' names as typed, "--rasa", by their place in kOptions.
struct OptionName {
    // The longest name, "--oddelovac", fills 11 of the 16 places. The names are built at compile
    // time, where writing past the end would be refused as an error.
    std::array<char, 16> chars{};
    std::size_t size = 0;
    std::string_view view() const { return {chars.data(), size}; }
};

constexpr OptionName long_name(std::size_t index) {
    OptionName name;
    name.chars[0] = '-';
    name.chars[1] = '-';
    name.size = 2;
    for (const char* ch = kOptions[index].name; *ch != '\0'; ++ch) name.chars[name.size++] = *ch;
    return name;
}

// One entry fewer than kOptions, since its end mark has a null name. The characters live as long
// as the program, so a view from option_name can be kept in a CommandLine after parsing.
constexpr std::array<OptionName, kOptions.size() - 1> kOptionNames = [] {
    std::array<OptionName, kOptions.size() - 1> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = long_name(i);
    return names;
}();

constexpr std::string_view option_name(int code) {
    for (std::size_t i = 0; i < kOptionNames.size(); ++i) {
        if (kOptions[i].val == code) return kOptionNames[i].view();
    }
    return {};
}

// The long option that `argument` names whole ("--rasa" or "--rasa=..."), or none.
const option* long_option(std::string_view argument) {
    if (!argument.starts_with("--")) return nullptr;
    // "--rasa=elf" is cut to "--rasa" and matches; "--ras" matches nothing, even though
    // getopt_long would take it.
    const std::string_view name = argument.substr(0, argument.find('='));
    for (std::size_t i = 0; i < kOptionNames.size(); ++i) {
        if (kOptionNames[i].view() == name) return &kOptions[i];
    }
    return nullptr;
}

// "/?" asks for the help on Windows, as its programs have it.
constexpr bool is_windows_help(std::string_view argument) {
    return !native::kUsageNotes.help_switch.empty() && argument == native::kUsageNotes.help_switch;
}

// Decimal digits only, as a number; one beyond 32 bits is held as the largest.
std::optional<std::int32_t> whole_number(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    return decimal_value(text);
}

bool is_drawn(std::string_view text) { return same_word(text, "nahodne"); }

// A list of codes as the menu numbers them, names, or "nahodne", separated
// by commas. Gives the first entry that is none of them, or an empty
// optional when all are good.
std::optional<std::string_view> read_list(std::string_view text, std::int32_t count,
                                          std::int32_t (*named)(std::string_view),
                                          std::vector<std::int32_t>& codes) {
    codes.clear();
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        // The code stays kDrawn for an entry that is neither a number nor a name but the word for
        // drawing. For races, "3,nahodne,8" gives 3, then kDrawn, then -1 since 8 is above 7, and
        // "8" is returned as the bad entry.
        std::int32_t code = kDrawn;
        if (const auto number = whole_number(entry)) {
            code = *number >= 1 && *number <= count ? *number : -1;
        } else if (!is_drawn(entry)) {
            code = named(entry);
            if (code == 0) code = -1;
        }
        // Relies on kDrawn not being negative. The entries before the bad one stay in `codes`, so
        // the list is of use only when nothing is returned.
        if (code < 0) return entry;
        codes.push_back(code);
        if (comma == std::string_view::npos) return std::nullopt;
        text.remove_prefix(comma + 1);
    }
}

std::optional<RollFormat> roll_format(std::string_view text) {
    if (text == "denik") return RollFormat::Sheet;
    if (text == "csv") return RollFormat::Csv;
    if (text == "json") return RollFormat::Json;
    if (text == "html") return RollFormat::Html;
    return std::nullopt;
}

// A separator of CSV: the character itself, or its name as the message of a
// wrong one gives it (carka, strednik, tabulator, and tab), in any case and
// with or without its Czech letters: a tab is hard to type where Tab
// completes names.
std::optional<char> csv_separator(std::string_view text) {
    if (text.size() == 1 && kCsvSeparators.find(text[0]) != std::string_view::npos) return text[0];
    struct Named {
        std::string_view name;
        char separator;
    };
    constexpr std::array<Named, 4> kNamed{{{"carka", ','}, {"strednik", ';'}, {"tabulator", '\t'}, {"tab", '\t'}}};
    for (const Named& named : kNamed) {
        if (same_word(text, named.name)) return named.separator;
    }
    return std::nullopt;
}

// The commands that options belong to.
enum class Command { None, Roll, Check };

// The line as read so far: the first error is kept, the options seen counted.
class Reading {
public:
    CommandLine line;
    bool answered = false;  // --help or --version seen: nothing else counts
    std::string_view count_text;  // --pocet as typed

    void fail(ArgumentError error, std::string_view argument) {
        // Later errors are dropped, so the order of the checks decides which message the user
        // sees: errors in single arguments come before those found once the whole line is read.
        if (line.error != ArgumentError::None) return;
        line.error = error;
        line.argument = argument;
    }
    // The first time the option is seen.
    bool first_time(int code) {
        // --rasa is 257 and gets bit 1, --overit is 263 and gets bit 7. -h has a code below
        // kVersionCode and would give a negative shift, so it must be answered before this is
        // called.
        const auto bit = 1u << (code - kVersionCode);
        if ((seen_ & bit) != 0) {
            fail(ArgumentError::Twice, option_name(code));
            return false;
        }
        seen_ |= bit;
        return true;
    }
    bool seen(int code) const { return (seen_ & (1u << (code - kVersionCode))) != 0; }

    // A roll's option or --overit: the one that comes after one of the other
    // command is an extra.
    void command(Command command, std::string_view name) {
        if (command_ == Command::None) command_ = command;
        if (command_ != command) fail(ArgumentError::Extra, name);
    }

private:
    std::uint32_t seen_ = 0;
    Command command_ = Command::None;  // the command of the first option seen
};

void read_value(Reading& reading, int code, std::string_view value) {
    RollRequest& roll = reading.line.roll;
    switch (code) {
        case kRaceCode:
            if (const auto wrong = read_list(value, kRaceCount, race_named, roll.races)) {
                reading.fail(ArgumentError::Race, *wrong);
            }
            break;
        case kProfessionCode:
            if (const auto wrong = read_list(value, kProfessionCount, profession_named, roll.professions)) {
                reading.fail(ArgumentError::Profession, *wrong);
            }
            break;
        case kCountCode: {
            const auto count = whole_number(value);
            if (!count || *count < 1 || *count > kMostCharacters) {
                reading.fail(ArgumentError::Count, value);
            } else {
                roll.count = *count;
                reading.count_text = value;
            }
            break;
        }
        case kTimeCode:
            roll.time = parse_clock_time(value);
            if (!roll.time) reading.fail(ArgumentError::Time, value);
            break;
        case kFormatCode:
            if (const auto format = roll_format(value)) {
                roll.format = *format;
            } else {
                reading.fail(ArgumentError::Format, value);
            }
            break;
        case kSeparatorCode:
            if (const auto separator = csv_separator(value)) {
                roll.separator = *separator;
            } else {
                reading.fail(ArgumentError::Separator, value);
            }
            break;
        default: break;
    }
}

// An argument that getopt_long did not take: which error it is.
void read_refused(Reading& reading, std::string_view argument) {
    const option* known = long_option(argument);
    if (known == nullptr) return reading.fail(ArgumentError::Unknown, argument);
    const std::string_view name = option_name(known->val);
    // --overit=x is longer than its name, so a value was given to an option that takes none. An
    // option that takes values would have accepted the part after the equals sign, so one refused
    // at its bare name, such as --rasa as the last argument, lacks its value.
    if (argument.size() > name.size()) return reading.fail(ArgumentError::ValueNotTaken, name);
    reading.fail(ArgumentError::NoValue, name);
}

void answer_with(Reading& reading, CommandLineRequest request) {
    if (reading.answered) return;
    reading.answered = true;
    reading.line.request = request;
}

// One option that getopt_long gave, `argument` the argument it stands in.
void read_option(Reading& reading, int code, int index, std::string_view argument) {
    if (code == '?' || code == ':') return read_refused(reading, argument);
    // getopt_long also takes a shortened name ("--ras") and letters run
    // together ("-hx"); Tarbik takes only whole names, one to an argument.
    const bool whole =
        index >= 0 ? long_option(argument) == &kOptions[static_cast<std::size_t>(index)] : argument == "-h";
    if (!whole) return reading.fail(ArgumentError::Unknown, argument);
    if (code == kHelpCode) return answer_with(reading, CommandLineRequest::Help);
    if (code == kVersionCode) return answer_with(reading, CommandLineRequest::Version);
    if (!reading.first_time(code)) return;
    reading.command(code == kCheckCode ? Command::Check : Command::Roll, option_name(code));
    read_value(reading, code, optarg == nullptr ? std::string_view() : std::string_view(optarg));
}

// Every argument through getopt_long; gives the ones that are not options,
// in their order, those after "--" too.
std::vector<std::string_view> read_options(Reading& reading, std::span<const char* const> arguments) {
    // getopt_long's own vector: the program's name, the arguments, a null.
    // It reads the texts and, with "-", leaves their order as it is.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>("tarbik"));
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size() - 1);

    std::vector<std::string_view> loose;
    opterr = 0;  // the messages are the program's own
    optind = 0;  // a new command line: every getopt_long starts again at 0
    for (;;) {
        // The argument about to be read; with --name value, the name.
        const int at = optind == 0 ? 1 : optind;
        int index = -1;
        const int code = getopt_long(argc, argv.data(), kShortOptions, kOptions.data(), &index);
        if (code == -1) break;
        if (code == kNotAnOption) {
            if (is_windows_help(optarg)) answer_with(reading, CommandLineRequest::Help);
            loose.push_back(optarg);
        } else {
            read_option(reading, code, index, argv[static_cast<std::size_t>(at)]);
        }
    }
    // After "--": the rest as it stands.
    for (int i = optind == 0 ? 1 : optind; i < argc; ++i) loose.push_back(argv[static_cast<std::size_t>(i)]);
    return loose;
}

// --overit and its files.
void read_check(Reading& reading, const std::vector<std::string_view>& loose) {
    CommandLine& line = reading.line;
    if (loose.empty()) reading.fail(ArgumentError::NoFile, option_name(kCheckCode));
    for (const std::string_view file : loose) line.files.push_back(file.data());
    line.request = CommandLineRequest::Check;
}

// How many characters the lists and --pocet roll.
void count_characters(Reading& reading) {
    RollRequest& roll = reading.line.roll;
    const std::size_t races = roll.races.size();
    const std::size_t professions = roll.professions.size();
    if (races > 1 && professions > 1 && races != professions) {
        return reading.fail(ArgumentError::ListLengths, option_name(kRaceCode));
    }
    const std::size_t entries = std::max(races, professions);
    if (entries > static_cast<std::size_t>(kMostCharacters)) {
        return reading.fail(ArgumentError::Count, option_name(races >= professions ? kRaceCode : kProfessionCode));
    }
    if (!reading.seen(kCountCode)) {
        roll.count = static_cast<std::int32_t>(entries);
    } else if (static_cast<std::size_t>(roll.count) % entries != 0) {
        reading.fail(ArgumentError::CountNotMultiple, reading.count_text);
    }
}

// The options of a roll: both names given, the lists agreeing, and a
// separator only for CSV.
void read_roll(Reading& reading) {
    CommandLine& line = reading.line;
    if (!reading.seen(kRaceCode)) reading.fail(ArgumentError::Missing, option_name(kRaceCode));
    if (!reading.seen(kProfessionCode)) reading.fail(ArgumentError::Missing, option_name(kProfessionCode));
    if (reading.seen(kSeparatorCode) && line.roll.format != RollFormat::Csv) {
        reading.fail(ArgumentError::Extra, option_name(kSeparatorCode));
    }
    if (line.error == ArgumentError::None) count_characters(reading);
    line.request = CommandLineRequest::Roll;
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
    Reading reading;
    if (arguments.empty()) return reading.line;
    const std::vector<std::string_view> loose = read_options(reading, arguments);
    CommandLine& line = reading.line;
    if (reading.answered) {
        line.error = ArgumentError::None;
        line.argument = {};
        return line;
    }
    if (reading.seen(kCheckCode)) {
        read_check(reading, loose);
    } else {
        if (!loose.empty()) reading.fail(ArgumentError::Unknown, loose.front());
        if (std::any_of(kRollCodes.begin(), kRollCodes.end(), [&](int code) { return reading.seen(code); })) {
            read_roll(reading);
        }
    }
    if (line.error != ArgumentError::None) {
        line.request = CommandLineRequest::Error;
        line.files.clear();
    }
    return line;
}

std::optional<int> answer_command_line(const CommandLine& line, Clock& clock, FileSystem& files, std::FILE* out,
                                       std::FILE* err) {
    switch (line.request) {
        case CommandLineRequest::Run: return std::nullopt;
        case CommandLineRequest::Help: return print_usage(out, err);
        case CommandLineRequest::Version: return print_version(out, err);
        case CommandLineRequest::Roll: return roll_characters(line.roll, clock, out, err);
        case CommandLineRequest::Check: return check_sheet_files(line.files, files, out, err);
        case CommandLineRequest::Error: break;
    }
    return report_argument_error(line, err);
}

std::optional<int> answer_command_line(int argc, const char* const* argv, Clock& clock, FileSystem& files,
                                       std::FILE* out, std::FILE* err) {
    // With argc at 0 the subtraction would wrap to a huge size, so anything below 2 becomes an
    // empty span.
    const std::span<const char* const> arguments =
        argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                 : std::span<const char* const>();
    return answer_command_line(parse_command_line(arguments), clock, files, out, err);
}

}  // namespace tarbik
