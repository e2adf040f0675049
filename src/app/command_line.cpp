#include "app/command_line.h"

#include <initializer_list>

#include "app/program.h"
#include "app/version.h"

namespace tarbik {

namespace {

// The lines of the usage that differ on Windows: "/?" asks for it too, the
// console there has no job control, the program no manual page, and what
// ends it with status 1 is a console that is not there or has gone.
#if defined(_WIN32)
#define TARBIK_USAGE_LINE "Pouziti: tarbik [--help | /? | --version]\n"
#define TARBIK_SUSPEND_KEY ""
#define TARBIK_EXIT_1 "  1    vstup nebo vystup neni konzole Windows, nebo konzole zmizela\n"
#define TARBIK_EXIT_255 "  255  konec klavesou Ctrl-C nebo Ctrl-Break\n"
#define TARBIK_DETAILS "Podrobnosti: README.txt vedle tarbik.exe\n"
#else
#define TARBIK_USAGE_LINE "Pouziti: tarbik [--help | --version]\n"
#define TARBIK_SUSPEND_KEY "  Ctrl-Z         pozastaveni; prikaz fg program vrati\n"
#define TARBIK_EXIT_1 "  1    konec vstupu z klavesnice nebo terminal, ktery neumi posouvat kurzor\n"
#define TARBIK_EXIT_255 "  255  konec klavesou Ctrl-C\n"
#define TARBIK_DETAILS "Podrobnosti: man 6 tarbik\n"
#endif

constexpr std::string_view kUsage =
    TARBIK_USAGE_LINE
    "\n"
    "Tarbik nahaze novou postavu na prvni urovni pro pravidla DrD a ukaze ji jako\n"
    "barevny osobni denik na textove obrazovce 80 x 25. Vyberes rasu (1 az 7)\n"
    "a povolani (1 az 5); postavu si muzes nechat nahazet znovu, kolikrat chces,\n"
    "nebo ji ulozit do textoveho souboru.\n"
    "\n"
    "Volby:\n"
    "  -h, --help     vypise tuto napovedu a skonci\n"
    "  --version      vypise verzi programu a skonci\n"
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
    "  0    konec pres zaverecnou obrazovku\n"
    TARBIK_EXIT_1
    "  2    chybny argument na prikazovem radku\n"
    TARBIK_EXIT_255
    "\n"
    TARBIK_DETAILS;

// --version: this line, then the farewell's credits line.
constexpr std::string_view kVersionLine = "tarbik " TARBIK_VERSION "\n";

constexpr std::string_view kHint = "Napovedu vypise: tarbik --help\n";

bool is_help(std::string_view argument) {
#if defined(_WIN32)
    if (argument == "/?") return true;
#endif
    return argument == "--help" || argument == "-h";
}
bool is_version(std::string_view argument) { return argument == "--version"; }

bool put(std::FILE* file, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// An argument as typed, with control characters shown as \xNN so that
// nothing in it acts on the terminal.
bool put_argument(std::FILE* file, std::string_view argument) {
    constexpr char kHex[] = "0123456789abcdef";
    for (const char ch : argument) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7f) {
            const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
            if (!put(file, {escaped, sizeof escaped})) return false;
        } else if (std::fputc(byte, file) == EOF) {
            return false;
        }
    }
    return true;
}

// Writes the whole text or reports on `err` that it could not.
int print(std::FILE* out, std::FILE* err, std::initializer_list<std::string_view> text) {
    bool written = true;
    for (const std::string_view part : text) written = written && put(out, part);
    if (written && std::fflush(out) == 0) return 0;
    put(err, "tarbik: vystup nelze zapsat\n");
    return 1;
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
    if (arguments.empty()) return {};
    const std::string_view first = arguments[0];
    if (!is_help(first) && !is_version(first)) return {CommandLineRequest::Unknown, first};
    if (arguments.size() > 1) {
        const std::string_view second = arguments[1];
        const bool known = is_help(second) || is_version(second);
        return {known ? CommandLineRequest::Extra : CommandLineRequest::Unknown, second};
    }
    return {is_help(first) ? CommandLineRequest::Help : CommandLineRequest::Version, {}};
}

std::optional<int> answer_command_line(const CommandLine& line, std::FILE* out, std::FILE* err) {
    switch (line.request) {
        case CommandLineRequest::Run: return std::nullopt;
        case CommandLineRequest::Help: return print(out, err, {kUsage});
        case CommandLineRequest::Version: return print(out, err, {kVersionLine, kFarewellCredits, "\n"});
        case CommandLineRequest::Unknown:
        case CommandLineRequest::Extra: break;
    }
    put(err, line.request == CommandLineRequest::Extra ? "tarbik: nadbytecny argument \""
                                                       : "tarbik: neznamy argument \"");
    put_argument(err, line.argument);
    put(err, "\"\n");
    put(err, kHint);
    std::fflush(err);
    return 2;
}

std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    const std::span<const char* const> arguments =
        argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                 : std::span<const char* const>();
    return answer_command_line(parse_command_line(arguments), out, err);
}

}  // namespace tarbik
