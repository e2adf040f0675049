#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <getopt.h>

#include <initializer_list>
#include <limits>
#include <system_error>

#include "app/check_command.h"
#include "app/credits.h"
#include "app/text_out.h"
#include "app/version.h"
#include "base/clock_time.h"
#include "base/letter_case.h"
#include "base/number.h"
#include "platform/native_platform.h"
#include "rules/catalogue_names.h"
#include "rules/character.h"

namespace tarbik {

namespace {

// The usage, around the lines that differ from one platform to another
// (native_platform.h): "/?" asks for it on Windows, whose console has no job
// control, whose program has no manual page, and where what ends it with
// status 1 is a console that is not there or has gone.
constexpr std::string_view kUsageCommands =
    "         tarbik --rasa R --povolani P [--pocet N] [--cas HH:MM:SS.hh]\n"
    "                [--format F] [--oddelovac Z]\n"
    "         tarbik --overit SOUBOR...\n"
    "\n"
    "Tarbik nahaze novou postavu na prvni urovni pro pravidla DrD a ukaze ji jako\n"
    "barevny osobni denik na textove obrazovce 80 x 25. Vyberes rasu (1 az 7)\n"
    "a povolani (1 az 5); postavu si muzes nechat nahazet znovu, kolikrat chces,\n"
    "nebo ji ulozit do textoveho souboru.\n"
    "\n"
    "S volbou --rasa nahaze postavy bez obrazovky na standardni vystup, tak jak by\n"
    "je ukazal program; s volbou --overit overi, co takto vypsal nebo ulozil.\n"
    "\n"
    "Volby:\n"
    "  -h, --help          vypise tuto napovedu a skonci\n"
    "  --version           vypise verzi programu a skonci\n"
    "  --rasa R            rasa postav: cislo 1 az 7 nebo nazev (hobit, kuduk,\n"
    "                      trpaslik, elf, clovek, barbar, kroll) v jakekoli\n"
    "                      velikosti pismen, i s hackem a carkou; seznam R1,R2,...\n"
    "                      postavy berou po rade; nahodne: kazde postave se\n"
    "                      losuje z jejiho casu\n"
    "  --povolani P        povolani postav: cislo 1 az 5 nebo nazev (valecnik,\n"
    "                      hranicar, alchymista, kouzelnik, zlodej); seznam\n"
    "                      a nahodne jako u rasy\n"
    "  --pocet N           kolik postav nahazet, 1 az 100000 (bez volby 1)\n"
    "  --cas HH:MM:SS.hh   cas dne, ze ktereho se generator nastavi jako v programu\n"
    "                      (bez volby ted); dalsi postavy maji casy rozhozene\n"
    "                      po dni podle nej, kazda jiny (sloupec cas)\n"
    "  --format F          denik: 27 radku exportu, mezi postavami konec stranky;\n"
    "                      csv: tabulka s radkem nazvu sloupcu; json: objekt\n"
    "                      na radek; html: denik k tisku, postava na stranku A4\n"
    "                      (bez volby denik)\n"
    "  --oddelovac Z       oddelovac sloupcu csv: carka (bez volby), strednik\n"
    "                      nebo tabulator\n"
    "  --overit SOUBOR...  overi deniky (i nekolik v souboru) a radky csv a json:\n"
    "                      zda odpovidaji pravidlum a ktery cas dne je da;\n"
    "                      soubor - je standardni vstup\n"
    "  --                  konec voleb: dalsi argumenty jsou soubory\n"
    "\n"
    "Priklady:\n"
    "  tarbik --rasa trpaslik --povolani 1 --pocet 10 > krcma.txt\n"
    "  tarbik --rasa elf --povolani kouzelnik --cas 18:30:05.25 --format csv\n"
    "  tarbik --rasa nahodne --povolani nahodne --pocet 6 --format csv\n"
    "  tarbik --rasa 3 --povolani 1 --pocet 3 --format html > deniky.html\n"
    "  tarbik --overit denik.txt\n"
    "\n"
    "Klavesy:\n"
    "  Enter          v hlavni nabidce: generovat postavu\n"
    "  Escape         v hlavni nabidce: konec programu\n"
    "  cislo, Enter   vyber rasy (1 az 7) a povolani (1 az 5)\n"
    "  E              u deniku: ulozit denik do textoveho souboru\n"
    "  N              u deniku: nahazet postavu znovu\n"
    "  jina klavesa   u deniku: konec programu\n"
    "  Ctrl-C         okamzity konec programu\n";
constexpr std::string_view kUsageExport =
    "\n"
    "Export: nazev souboru ma nejvyse 8 znaku (delsi se zkrati), pripona .txt se\n"
    "doplni. Soubor se ulozi vzhledem k aktualnimu adresari; existujici soubor\n"
    "stejneho jmena se prepise.\n"
    "\n"
    "Navratove hodnoty:\n"
    "  0    konec pres zaverecnou obrazovku; postavy vypsany; denik odpovida\n"
    "       pravidlum a hodiny ho mohou dat\n";
constexpr std::string_view kUsageStatuses =
    "       nebo vystup, ktery nelze zapsat; denik neodpovida pravidlum nebo\n"
    "       ho zadny cas dne neda\n"
    "  2    chybny argument na prikazovem radku; soubor neni denik nebo ho\n"
    "       nelze precist\n";

// --version: this line, then the farewell's credits line.
constexpr std::string_view kVersionLine = "tarbik " TARBIK_VERSION "\n";

constexpr std::string_view kHint = "Napovedu vypise: tarbik --help\n";

// getopt_long's codes of the options that have no letter.
enum OptionCode : int {
    kNotAnOption = 1,  // an argument that is not an option ("-" in the option string)
    kHelpCode = 'h',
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
// "-": every argument in its place, the ones that are not options too, so
// that the order is the one given (POSIXLY_CORRECT or not); ":": a missing
// value told apart; "h": -h.
constexpr const char* kShortOptions = "-:h";

// The options' names as typed, "--rasa", by their place in kOptions.
struct OptionName {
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

// Writes the whole text or reports on `err` that it could not.
int print(std::FILE* out_file, std::FILE* err_file, std::initializer_list<std::string_view> text) {
    TextOut out(out_file);
    TextOut err(err_file);
    for (const std::string_view part : text) out.write_text(part);
    return out.finish(0, err);
}

// Decimal digits only, as a number; one beyond 32 bits is held as the largest.
std::optional<std::int32_t> whole_number(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    return decimal_value(text);
}

bool is_drawn(std::string_view text) { return same_word(text, "nahodne") || same_word(text, "n\u00e1hodn\u011b"); }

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
        std::int32_t code = kDrawn;
        if (const auto number = whole_number(entry)) {
            code = *number >= 1 && *number <= count ? *number : -1;
        } else if (!is_drawn(entry)) {
            code = named(entry);
            if (code == 0) code = -1;
        }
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

// The line as read so far: the first error is kept, the options seen counted.
class Reading {
public:
    CommandLine line;
    bool answered = false;  // --help or --version seen: nothing else counts

    void fail(ArgumentError error, std::string_view argument) {
        if (line.error != ArgumentError::None) return;
        line.error = error;
        line.argument = argument;
    }
    // The first time the option is seen.
    bool first_time(int code) {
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
    // kind is an extra.
    void kind(bool check, std::string_view name) {
        if (kind_ == 0) kind_ = check ? 2 : 1;
        if (kind_ != (check ? 2 : 1)) fail(ArgumentError::Extra, name);
    }

private:
    std::uint32_t seen_ = 0;
    int kind_ = 0;  // 1 a roll, 2 a check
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
            if (value.size() == 1 && kCsvSeparators.find(value[0]) != std::string_view::npos) {
                roll.separator = value[0];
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
    if (argument.size() > name.size()) return reading.fail(ArgumentError::ValueNotTaken, name);
    reading.fail(ArgumentError::NoValue, name);
}

void answer_with(Reading& reading, CommandLineRequest request) {
    if (reading.answered) return;
    reading.answered = true;
    reading.line.request = request;
}

// The names of a catalogue in lower case, "hobit, kuduk, ...".
template <std::size_t N>
void put_names(TextOut& err, const std::array<CatalogueEntry, N>& catalogue) {
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) err.write_text(", ");
        for (const char ch : catalogue[i].sheet_name) {
            const char folded = lower_case(ch);
            err.write_text({&folded, 1});
        }
    }
}

int report(const CommandLine& line, std::FILE* err_file) {
    TextOut err(err_file);
    // Each message: the text before the argument, and after it.
    std::string_view before;
    std::string_view after;
    switch (line.error) {
        case ArgumentError::None:
        case ArgumentError::Unknown: before = "neznamy argument"; break;
        case ArgumentError::Extra: before = "nadbytecny argument"; break;
        case ArgumentError::NoValue: before = "chybi hodnota volby"; break;
        case ArgumentError::ValueNotTaken: before = "volba"; after = " nema hodnotu"; break;
        case ArgumentError::Twice: before = "volba"; after = " je zadana dvakrat"; break;
        case ArgumentError::Missing: before = "chybi volba"; break;
        case ArgumentError::Race: before = "neznama rasa"; after = " (cislo 1 az 7, nahodne nebo "; break;
        case ArgumentError::Profession: before = "nezname povolani"; after = " (cislo 1 az 5, nahodne nebo "; break;
        case ArgumentError::Count: before = "chybny pocet postav"; after = " (cislo 1 az 100000)"; break;
        case ArgumentError::Time: before = "chybny cas"; after = " (HH:MM:SS.hh, napriklad 18:30:05.25)"; break;
        case ArgumentError::Format: before = "neznamy format"; after = " (denik, csv, json nebo html)"; break;
        case ArgumentError::Separator:
            before = "chybny oddelovac";
            after = " (carka, strednik nebo tabulator)";
            break;
        case ArgumentError::NoFile: before = "chybi soubor za volbou"; break;
    }
    err.write_text("tarbik: ");
    err.write_text(before);
    err.write_text(" \"");
    err.write_argument(line.argument);
    err.write_text("\"");
    err.write_text(after);
    if (line.error == ArgumentError::Race) put_names(err, race_catalogue);
    if (line.error == ArgumentError::Profession) put_names(err, profession_catalogue);
    if (line.error == ArgumentError::Race || line.error == ArgumentError::Profession) err.write_text(")");
    err.write_text("\n");
    err.write_text(kHint);
    err.flush();
    return 2;
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
    Reading reading;
    if (arguments.empty()) return reading.line;
    // getopt_long's own vector: the program's name, the arguments, a null.
    // It reads the texts and, with "-", leaves their order as it is.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>("tarbik"));
    for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size() - 1);

    CommandLine& line = reading.line;
    std::vector<std::string_view> loose;  // the arguments that are not options, in order
    opterr = 0;  // the messages are the program's own
    optind = 0;  // a new command line: every getopt_long starts again at 0
    for (;;) {
        // The argument about to be read; with --name value, the name.
        const int at = optind == 0 ? 1 : optind;
        int index = -1;
        const int code = getopt_long(argc, argv.data(), kShortOptions, kOptions.data(), &index);
        if (code == -1) break;
        const std::string_view argument = argv[static_cast<std::size_t>(at)];
        if (code == kNotAnOption) {
            if (is_windows_help(optarg)) answer_with(reading, CommandLineRequest::Help);
            loose.push_back(optarg);
            continue;
        }
        if (code == '?' || code == ':') {
            read_refused(reading, argument);
            continue;
        }
        // getopt_long also takes a shortened name ("--ras") and letters run
        // together ("-hx"); Tarbik takes only whole names, one to an argument.
        const bool whole = index >= 0 ? long_option(argument) == &kOptions[static_cast<std::size_t>(index)]
                                      : argument == "-h";
        if (!whole) {
            reading.fail(ArgumentError::Unknown, argument);
            continue;
        }
        if (code == kHelpCode) {
            answer_with(reading, CommandLineRequest::Help);
        } else if (code == kVersionCode) {
            answer_with(reading, CommandLineRequest::Version);
        } else if (reading.first_time(code)) {
            reading.kind(code == kCheckCode, option_name(code));
            read_value(reading, code, optarg == nullptr ? std::string_view() : std::string_view(optarg));
        }
    }
    // After "--": the rest as it stands.
    for (int i = optind == 0 ? 1 : optind; i < argc; ++i) loose.push_back(argv[static_cast<std::size_t>(i)]);
    if (reading.answered) {
        line.error = ArgumentError::None;
        line.argument = {};
        return line;
    }

    const bool check = reading.seen(kCheckCode);
    const bool roll = reading.seen(kRaceCode) || reading.seen(kProfessionCode) || reading.seen(kCountCode) ||
                      reading.seen(kTimeCode) || reading.seen(kFormatCode) || reading.seen(kSeparatorCode);
    if (check) {
        if (loose.empty()) reading.fail(ArgumentError::NoFile, option_name(kCheckCode));
        for (const std::string_view file : loose) line.files.push_back(file.data());
        line.request = CommandLineRequest::Check;
    } else {
        if (!loose.empty()) reading.fail(ArgumentError::Unknown, loose.front());
        if (roll) {
            if (!reading.seen(kRaceCode)) reading.fail(ArgumentError::Missing, option_name(kRaceCode));
            if (!reading.seen(kProfessionCode)) reading.fail(ArgumentError::Missing, option_name(kProfessionCode));
            if (reading.seen(kSeparatorCode) && line.roll.format != RollFormat::Csv) {
                reading.fail(ArgumentError::Extra, option_name(kSeparatorCode));
            }
            line.request = CommandLineRequest::Roll;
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
        case CommandLineRequest::Help:
        {
            const native::UsageNotes& notes = native::kUsageNotes;
            return print(out, err,
                         {notes.usage_line, kUsageCommands, notes.suspend_key, kUsageExport, notes.exit_one,
                          kUsageStatuses, notes.exit_break, "\n", notes.details});
        }
        case CommandLineRequest::Version: return print(out, err, {kVersionLine, kFarewellCredits, "\n"});
        case CommandLineRequest::Roll: return roll_characters(line.roll, clock, out, err);
        case CommandLineRequest::Check: return check_sheet_files(line.files, files, out, err);
        case CommandLineRequest::Error: break;
    }
    return report(line, err);
}

std::optional<int> answer_command_line(int argc, const char* const* argv, Clock& clock, FileSystem& files,
                                       std::FILE* out, std::FILE* err) {
    const std::span<const char* const> arguments =
        argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                 : std::span<const char* const>();
    return answer_command_line(parse_command_line(arguments), clock, files, out, err);
}

}  // namespace tarbik
