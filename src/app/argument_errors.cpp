/*
 * Turns a command line that could not be accepted into a Czech message on the given stream and
 * hands back the exit status for a refusal. One kind of error, two lists of different lengths, is
 * reported with numbers and returns early. The others share one frame: a text chosen by the error,
 * the argument in quotes, a text after it, and for some a tail built from the catalogues or the
 * list lengths. Both paths end with the help hint, a flush and the same status.
 */
#include "app/argument_errors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/text_out.h"
#include "base/exit_status.h"
#include "base/letter_case.h"
#include "rules/character.h"

namespace tarbik {

namespace {

constexpr std::string_view kHint = "Napovedu vypise: tarbik --help\n";

// The names of a catalogue in lower case, "hobit, kuduk, ...".
template <std::size_t N>
void put_names(TextOut& err, const std::array<CatalogueEntry, N>& catalogue) {
    // The comma goes before each name but the first, so the list ends bare and the caller can
    // close its parenthesis right after it.
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) err.write_text(", ");
        for (const char ch : catalogue[i].sheet_name) {
            const char folded = lower_case(ch);
            err.write_text({&folded, 1});
        }
    }
}

// Narrows the size to the signed 32-bit type used for the numbers in the messages.
std::int32_t entries(const std::vector<std::int32_t>& list) { return static_cast<std::int32_t>(list.size()); }

}  // namespace

int report_argument_error(const CommandLine& line, std::FILE* err_file) {
    TextOut err(err_file);
    err.write_text("tarbik: ");
    if (line.error == ArgumentError::ListLengths) {
        // The lists' lengths, which no argument holds as typed.
        err.write_text("seznamy ras (delka ");
        err.write_number(entries(line.roll.races));
        err.write_text(") a povolani (delka ");
        err.write_number(entries(line.roll.professions));
        err.write_text(") nejsou stejne dlouhe\n");
        err.write_text(kHint);
        err.flush();
        return kExitRefused;
    }
    // Each other message: the text before the argument, and after it.
    std::string_view before;
    // Stays empty for errors whose message ends at the closing quote.
    std::string_view after;
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // new error without a text.
    switch (line.error) {
        case ArgumentError::None:
        case ArgumentError::Unknown: before = "neznamy argument"; break;
        case ArgumentError::Extra: before = "nadbytecny argument"; break;
        case ArgumentError::NoValue: before = "chybi hodnota volby"; break;
        case ArgumentError::ValueNotTaken: before = "volba"; after = " nema hodnotu"; break;
        case ArgumentError::Twice: before = "volba"; after = " je zadana dvakrat"; break;
        case ArgumentError::Missing: before = "chybi volba"; break;
        // The parenthesis stays open here: the names and the ")" are written after the switch. The
        // range of numbers is fixed text, so it must be kept in step with the catalogue by hand.
        case ArgumentError::Race: before = "neznama rasa"; after = " (cislo 1 az 7, nahodne nebo "; break;
        case ArgumentError::Profession: before = "nezname povolani"; after = " (cislo 1 az 5, nahodne nebo "; break;
        case ArgumentError::Count: before = "chybny pocet postav"; after = " (cislo 1 az 100000)"; break;
        case ArgumentError::CountNotMultiple: before = "pocet postav"; after = " neni nasobkem delky seznamu ("; break;
        case ArgumentError::Time: before = "chybny cas"; after = " (HH:MM:SS.hh, napriklad 18:30:05.25)"; break;
        case ArgumentError::Format: before = "neznamy format"; after = " (denik, csv, json nebo html)"; break;
        case ArgumentError::Separator:
            before = "chybny oddelovac";
            after = " (carka, strednik nebo tabulator)";
            break;
        case ArgumentError::NoFile: before = "chybi soubor za volbou"; break;
        case ArgumentError::ListLengths: break;
    }
    err.write_text(before);
    err.write_text(" \"");
    err.write_argument(line.argument);
    err.write_text("\"");
    err.write_text(after);
    if (line.error == ArgumentError::Race) put_names(err, race_catalogue);
    if (line.error == ArgumentError::Profession) put_names(err, profession_catalogue);
    if (line.error == ArgumentError::CountNotMultiple) {
        // The longer list counts: with 1 race and 3 professions the message ends in "(3)".
        err.write_number(std::max(entries(line.roll.races), entries(line.roll.professions)));
    }
    // Closes the parenthesis only for the three messages that left it open; the other texts bring
    // their own.
    if (line.error == ArgumentError::Race || line.error == ArgumentError::Profession ||
        line.error == ArgumentError::CountNotMultiple) {
        err.write_text(")");
    }
    err.write_text("\n");
    err.write_text(kHint);
    err.flush();
    return kExitRefused;
}

}  // namespace tarbik
