#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <system_error>

#include "app/check_command.h"
#include "app/program.h"
#include "app/text_out.h"
#include "app/version.h"
#include "console/clock_time.h"
#include "rules/character.h"

namespace tarbik {

namespace {

// The lines of the usage that differ on Windows: "/?" asks for it too, the
// console there has no job control, the program no manual page, and what
// ends it with status 1 is a console that is not there or has gone.
#if defined(_WIN32)
#define TARBIK_USAGE_LINE "Pouziti: tarbik [--help | /? | --version]\n"
#define TARBIK_SUSPEND_KEY ""
#define TARBIK_EXIT_1 "  1    konec vstupu z klavesnice nebo zadna konzole Windows pro obrazovku,\n"
#define TARBIK_EXIT_255 "  255  konec klavesou Ctrl-C nebo Ctrl-Break\n"
#define TARBIK_DETAILS "Podrobnosti: README.txt vedle tarbik.exe\n"
#else
#define TARBIK_USAGE_LINE "Pouziti: tarbik [--help | --version]\n"
#define TARBIK_SUSPEND_KEY "  Ctrl-Z         pozastaveni; prikaz fg program vrati\n"
#define TARBIK_EXIT_1 "  1    konec vstupu z klavesnice, terminal, ktery neumi posouvat kurzor,\n"
#define TARBIK_EXIT_255 "  255  konec klavesou Ctrl-C\n"
#define TARBIK_DETAILS "Podrobnosti: man 6 tarbik\n"
#endif

constexpr std::string_view kUsage =
    TARBIK_USAGE_LINE
    "         tarbik --rasa R --povolani P [--pocet N] [--cas HH:MM:SS.hh]\n"
    "                [--format F]\n"
    "         tarbik --overit SOUBOR...\n"
    "\n"
    "Tarbik nahaze novou postavu na prvni urovni pro pravidla DrD a ukaze ji jako\n"
    "barevny osobni denik na textove obrazovce 80 x 25. Vyberes rasu (1 az 7)\n"
    "a povolani (1 az 5); postavu si muzes nechat nahazet znovu, kolikrat chces,\n"
    "nebo ji ulozit do textoveho souboru.\n"
    "\n"
    "S volbou --rasa nahaze postavy bez obrazovky na standardni vystup, tak jak by\n"
    "je ukazal program; s volbou --overit overi exportovane deniky.\n"
    "\n"
    "Volby:\n"
    "  -h, --help          vypise tuto napovedu a skonci\n"
    "  --version           vypise verzi programu a skonci\n"
    "  --rasa R            rasa postav: cislo 1 az 7 nebo nazev (hobit, kuduk,\n"
    "                      trpaslik, elf, clovek, barbar, kroll)\n"
    "  --povolani P        povolani postav: cislo 1 az 5 nebo nazev (valecnik,\n"
    "                      hranicar, alchymista, kouzelnik, zlodej)\n"
    "  --pocet N           kolik postav nahazet, 1 az 100000 (bez volby 1)\n"
    "  --cas HH:MM:SS.hh   cas dne, ze ktereho se generator nastavi jako v programu\n"
    "                      (bez volby ted); kazda dalsi postava o setinu pozdeji\n"
    "  --format F          denik: 27 radku exportu, mezi postavami konec stranky;\n"
    "                      csv: tabulka s radkem nazvu sloupcu; json: objekt\n"
    "                      na radek; html: denik k tisku, postava na stranku A4\n"
    "                      (bez volby denik)\n"
    "  --overit SOUBOR...  overi exportovane deniky: zda odpovidaji pravidlum\n"
    "                      a v jakem case dne je hodiny mohou dat\n"
    "\n"
    "Priklady:\n"
    "  tarbik --rasa trpaslik --povolani 1 --pocet 10 > krcma.txt\n"
    "  tarbik --rasa elf --povolani kouzelnik --cas 18:30:05.25 --format csv\n"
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
    "  Ctrl-C         okamzity konec programu\n"
    TARBIK_SUSPEND_KEY
    "\n"
    "Export: nazev souboru ma nejvyse 8 znaku (delsi se zkrati), pripona .txt se\n"
    "doplni. Soubor se ulozi vzhledem k aktualnimu adresari; existujici soubor\n"
    "stejneho jmena se prepise.\n"
    "\n"
    "Navratove hodnoty:\n"
    "  0    konec pres zaverecnou obrazovku; postavy vypsany; denik odpovida\n"
    "       pravidlum a hodiny ho mohou dat\n"
    TARBIK_EXIT_1
    "       nebo vystup, ktery nelze zapsat; denik neodpovida pravidlum nebo\n"
    "       ho zadny cas dne neda\n"
    "  2    chybny argument na prikazovem radku; soubor neni denik nebo ho\n"
    "       nelze precist\n"
    TARBIK_EXIT_255
    "\n"
    TARBIK_DETAILS;

// --version: this line, then the farewell's credits line.
constexpr std::string_view kVersionLine = "tarbik " TARBIK_VERSION "\n";

constexpr std::string_view kHint = "Napovedu vypise: tarbik --help\n";

constexpr std::string_view kRaceOption = "--rasa";
constexpr std::string_view kProfessionOption = "--povolani";
constexpr std::string_view kCountOption = "--pocet";
constexpr std::string_view kTimeOption = "--cas";
constexpr std::string_view kFormatOption = "--format";
constexpr std::string_view kCheckOption = "--overit";

bool is_help(std::string_view argument) {
#if defined(_WIN32)
    if (argument == "/?") return true;
#endif
    return argument == "--help" || argument == "-h";
}
bool is_version(std::string_view argument) { return argument == "--version"; }

// Writes the whole text or reports on `err` that it could not.
int print(std::FILE* out, std::FILE* err, std::initializer_list<std::string_view> text) {
    bool written = true;
    for (const std::string_view part : text) written = written && put(out, part);
    if (written && std::fflush(out) == 0) return 0;
    put(err, "tarbik: vystup nelze zapsat\n");
    return 1;
}

// Decimal digits only, as a number; one beyond 32 bits is held as the largest.
std::optional<std::int32_t> whole_number(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<std::int32_t>::max();
    }
    return value;
}

char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A code as the menu numbers it, or its name as the catalogue spells it, in
// any case; 0 for neither.
template <std::size_t N>
std::int32_t catalogue_code(std::string_view text, const std::array<CatalogueEntry, N>& catalogue) {
    if (const auto number = whole_number(text)) {
        return *number >= 1 && *number <= static_cast<std::int32_t>(N) ? *number : 0;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (same_letters(text, catalogue[i].sheet_name)) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

std::optional<RollFormat> roll_format(std::string_view text) {
    if (text == "denik") return RollFormat::Sheet;
    if (text == "csv") return RollFormat::Csv;
    if (text == "json") return RollFormat::Json;
    if (text == "html") return RollFormat::Html;
    return std::nullopt;
}

CommandLine error(ArgumentError error, std::string_view argument) {
    CommandLine line;
    line.request = CommandLineRequest::Error;
    line.error = error;
    line.argument = argument;
    return line;
}

// The options of a roll, each once, as "--name value" or "--name=value".
CommandLine parse_roll(std::span<const char* const> arguments) {
    CommandLine line;
    line.request = CommandLineRequest::Roll;
    RollRequest& roll = line.roll;
    std::array<bool, 5> seen{};
    constexpr std::array<std::string_view, 5> kOptions{kRaceOption, kProfessionOption, kCountOption,
                                                       kTimeOption, kFormatOption};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::size_t option = 0;
        while (option < kOptions.size() && kOptions[option] != name) ++option;
        if (option == kOptions.size()) {
            const bool known = is_help(argument) || is_version(argument) || argument == kCheckOption;
            return error(known ? ArgumentError::Extra : ArgumentError::Unknown, argument);
        }
        if (seen[option]) return error(ArgumentError::Twice, kOptions[option]);
        seen[option] = true;
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return error(ArgumentError::NoValue, kOptions[option]);
        }

        const std::string_view what = kOptions[option];
        if (what == kRaceOption) {
            roll.race = catalogue_code(value, race_catalogue);
            if (roll.race == 0) return error(ArgumentError::Race, value);
        } else if (what == kProfessionOption) {
            roll.profession = catalogue_code(value, profession_catalogue);
            if (roll.profession == 0) return error(ArgumentError::Profession, value);
        } else if (what == kCountOption) {
            const auto count = whole_number(value);
            if (!count || *count < 1 || *count > kMostCharacters) return error(ArgumentError::Count, value);
            roll.count = *count;
        } else if (what == kTimeOption) {
            roll.time = parse_clock_time(value);
            if (!roll.time) return error(ArgumentError::Time, value);
        } else {
            const auto format = roll_format(value);
            if (!format) return error(ArgumentError::Format, value);
            roll.format = *format;
        }
    }
    if (!seen[0]) return error(ArgumentError::Missing, kRaceOption);
    if (!seen[1]) return error(ArgumentError::Missing, kProfessionOption);
    return line;
}

// The names of a catalogue in lower case, "hobit, kuduk, ...".
template <std::size_t N>
void put_names(std::FILE* err, const std::array<CatalogueEntry, N>& catalogue) {
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) put(err, ", ");
        for (const char ch : catalogue[i].sheet_name) std::fputc(lower(ch), err);
    }
}

int report(const CommandLine& line, std::FILE* err) {
    // Each message: the text before the argument, and after it.
    std::string_view before;
    std::string_view after;
    switch (line.error) {
        case ArgumentError::None:
        case ArgumentError::Unknown: before = "neznamy argument"; break;
        case ArgumentError::Extra: before = "nadbytecny argument"; break;
        case ArgumentError::NoValue: before = "chybi hodnota volby"; break;
        case ArgumentError::Twice: before = "volba"; after = " je zadana dvakrat"; break;
        case ArgumentError::Missing: before = "chybi volba"; break;
        case ArgumentError::Race: before = "neznama rasa"; after = " (cislo 1 az 7 nebo "; break;
        case ArgumentError::Profession: before = "nezname povolani"; after = " (cislo 1 az 5 nebo "; break;
        case ArgumentError::Count: before = "chybny pocet postav"; after = " (cislo 1 az 100000)"; break;
        case ArgumentError::Time: before = "chybny cas"; after = " (HH:MM:SS.hh, napriklad 18:30:05.25)"; break;
        case ArgumentError::Format: before = "neznamy format"; after = " (denik, csv, json nebo html)"; break;
        case ArgumentError::NoFile: before = "chybi soubor za volbou"; break;
    }
    put(err, "tarbik: ");
    put(err, before);
    put(err, " \"");
    put_argument(err, line.argument);
    put(err, "\"");
    put(err, after);
    if (line.error == ArgumentError::Race) put_names(err, race_catalogue);
    if (line.error == ArgumentError::Profession) put_names(err, profession_catalogue);
    if (line.error == ArgumentError::Race || line.error == ArgumentError::Profession) put(err, ")");
    put(err, "\n");
    put(err, kHint);
    std::fflush(err);
    return 2;
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
    if (arguments.empty()) return {};
    const std::string_view first = arguments[0];
    if (first == kCheckOption) {
        if (arguments.size() == 1) return error(ArgumentError::NoFile, kCheckOption);
        CommandLine line;
        line.request = CommandLineRequest::Check;
        line.files = arguments.subspan(1);
        return line;
    }
    if (first.starts_with("--") && !is_help(first) && !is_version(first)) {
        const std::string_view name = first.substr(0, first.find('='));
        for (const std::string_view option :
             {kRaceOption, kProfessionOption, kCountOption, kTimeOption, kFormatOption}) {
            if (name == option) return parse_roll(arguments);
        }
    }
    if (!is_help(first) && !is_version(first)) return error(ArgumentError::Unknown, first);
    if (arguments.size() > 1) {
        const std::string_view second = arguments[1];
        const bool known = is_help(second) || is_version(second);
        return error(known ? ArgumentError::Extra : ArgumentError::Unknown, second);
    }
    CommandLine line;
    line.request = is_help(first) ? CommandLineRequest::Help : CommandLineRequest::Version;
    return line;
}

std::optional<int> answer_command_line(const CommandLine& line, Clock& clock, std::FILE* out, std::FILE* err) {
    switch (line.request) {
        case CommandLineRequest::Run: return std::nullopt;
        case CommandLineRequest::Help: return print(out, err, {kUsage});
        case CommandLineRequest::Version: return print(out, err, {kVersionLine, kFarewellCredits, "\n"});
        case CommandLineRequest::Roll: return roll_characters(line.roll, clock, out, err);
        case CommandLineRequest::Check: return check_sheet_files(line.files, out, err);
        case CommandLineRequest::Error: break;
    }
    return report(line, err);
}

std::optional<int> answer_command_line(int argc, const char* const* argv, Clock& clock, std::FILE* out,
                                       std::FILE* err) {
    const std::span<const char* const> arguments =
        argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                 : std::span<const char* const>();
    return answer_command_line(parse_command_line(arguments), clock, out, err);
}

}  // namespace tarbik
