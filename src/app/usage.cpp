/*
 * Prints the help and the version texts, each put together from constant pieces and written in one
 * pass. The help alternates the fixed Czech text here with the platform's notes, so the fixed
 * pieces are cut exactly where a platform's lines go in, and some start or stop in the middle of a
 * section. Both public functions only list their pieces in order; print writes them through
 * TextOut and returns the exit status.
 */
#include "app/usage.h"

#include <initializer_list>
#include <string_view>

#include "app/credits.h"
#include "app/text_out.h"
#include "app/version.h"
#include "base/exit_status.h"
#include "platform/native_platform.h"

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
    "  --pocet N           kolik postav nahazet, 1 az 100000 (bez volby 1, se\n"
    "                      seznamem po jedne na polozku); u seznamu nasobek jeho\n"
    "                      delky, polozky se stridaji\n"
    "  --cas HH:MM:SS.hh   cas dne, ze ktereho se generator nastavi jako v programu\n"
    "                      (bez volby ted); dalsi postavy maji casy rozhozene\n"
    "                      po dni podle nej, kazda jiny (sloupec cas)\n"
    "  --format F          denik: 27 radku exportu, mezi postavami konec stranky;\n"
    "                      csv: tabulka s radkem nazvu sloupcu; json: objekt\n"
    "                      na radek; html: denik k tisku, postava na stranku A4\n"
    "                      (bez volby denik)\n"
    "  --oddelovac Z       oddelovac sloupcu csv: carka (bez volby), strednik\n"
    "                      nebo tabulator, slovem (tab) nebo znakem\n"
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
// Follows the platform's suspend_key note. The leading newline gives the blank line after the list
// of keys, provided that the text before it has ended its own line. The piece stops after status 0
// because the entry for status 1 begins with the platform's exit_one note.
constexpr std::string_view kUsageExport =
    "\n"
    "Export: nazev souboru ma nejvyse 8 znaku (delsi se zkrati), pripona .txt se\n"
    "doplni. Soubor se ulozi vzhledem k aktualnimu adresari; existujici soubor\n"
    "stejneho jmena se prepise.\n"
    "\n"
    "Navratove hodnoty:\n"
    "  0    konec pres zaverecnou obrazovku; postavy vypsany; denik odpovida\n"
    "       pravidlum a hodiny ho mohou dat\n";
// Starts inside the entry for status 1: its first line carries on the sentence that exit_one
// begins, indented by seven spaces to stand under that entry's text. A change of wording here has
// to read on from the exit_one of every platform. The entry for status 2 is whole, and exit_break
// follows it.
constexpr std::string_view kUsageStatuses =
    "       nebo vystup, ktery nelze zapsat; denik neodpovida pravidlum nebo\n"
    "       ho zadny cas dne neda\n"
    "  2    chybny argument na prikazovem radku; soubor neni denik nebo ho\n"
    "       nelze precist\n";

// --version: this line, then the farewell's credits line.
constexpr std::string_view kVersionLine = "tarbik " TARBIK_VERSION "\n";

// Writes the whole text or reports on `err` that it could not.
int print(std::FILE* out_file, std::FILE* err_file, std::initializer_list<std::string_view> text) {
    TextOut out(out_file);
    TextOut err(err_file);
    // No check is needed between the pieces: after a failed write the later calls return at once,
    // and the first error is kept for finish. An empty piece is harmless, as zero bytes asked for
    // and zero written count as success.
    for (const std::string_view part : text) out.write_text(part);
    // The whole text may still be in the stdio buffer here, so an output that cannot be written
    // may show only in the flush that finish does. kExitDone is therefore just the status for
    // success; a failure gives kExitFailed instead.
    return out.finish(kExitDone, err);
}

}  // namespace

int print_usage(std::FILE* out, std::FILE* err) {
    const native::UsageNotes& notes = native::kUsageNotes;
    // The order is part of the text: suspend_key ends the list of keys that kUsageCommands opens,
    // exit_one must stand directly between kUsageExport and kUsageStatuses, and the lone newline
    // sets the details off from the exit statuses. The list lives only until this call ends, which
    // is enough because print writes every piece before it returns.
    return print(out, err,
                 {notes.usage_line, kUsageCommands, notes.suspend_key, kUsageExport, notes.exit_one, kUsageStatuses,
                  notes.exit_break, "\n", notes.details});
}

// kVersionLine brings its own line end, while the newline after the credits is added here as a
// piece of its own.
int print_version(std::FILE* out, std::FILE* err) { return print(out, err, {kVersionLine, kFarewellCredits, "\n"}); }

}  // namespace tarbik
