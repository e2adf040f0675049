// The export file and the export screen, over files kept in memory that
// fail on request; how a real disk saves and fails is the POSIX file
// system's test.
#include "sheet/export_file.h"
#include "sheet/export_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/derive.h"
#include "support/characters.h"
#include "support/screen_text.h"
#include "support/session.h"

namespace tarbik {
namespace {

using testing::character;
using testing::MemoryFileSystem;
using testing::Session;

// Puts '\r' before each '\n', as the export file has it: "a\n" becomes "a\r\n". The text passed in
// must have bare line feeds, since one that already had its '\r' would get a second.
std::string crlf(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

// The five numbers are the abilities in the order of the file: Sila 16, Obratnost 9, Odolnost 18,
// Inteligence 11, Charisma 8. Tests that name no sheet export this one.
const CharacterSheet kDwarfWarrior = character(Race::Trpaslik, Profession::Valecnik, {16, 9, 18, 11, 8});

// The expected bytes are written out in full rather than computed, so a change in spacing,
// rounding or the order of lines shows as a difference.
const std::string kDwarfWarriorFile = crlf(
    "OSOBNI DENIK\n"
    "\n"
    "Rasa a povolani: TRPASLIK VALECNIK\n"
    "\n"
    "Zivoty: 13\n"
    "Magy:   0\n"
    "\n"
    "Sila:        16 /2\n"
    "Obratnost:   9 /-1\n"
    "Odolnost:    18 /3\n"
    "Inteligence: 11 /0\n"
    "Charisma:    8 /-1\n"
    "\n"
    "Postreh:\n"
    "OBJEKTY: 16%\n"
    "MECHAN.: 5%\n"
    "\n"
    "Nosnost:\n"
    "ZADNE NALOZENI: 420 mn\n"
    "MIRNE NALOZENI: 840 mn\n"
    "STRED.NALOZENI: 1260 mn\n"
    "VELKE NALOZENI: 1680 mn\n"
    "\n"
    "Pohyblivost:11\n"
    "\n"
    "Zkusenost: 0\n"
    "Uroven   : 1\n");

// The second character differs in nearly all its figures, among them Magy 9 in place of 0 and a
// bonus of -2 in place of 2 for Sila, so values that fit only the dwarf would not pass.
const std::string kElfWizardFile = crlf(
    "OSOBNI DENIK\n"
    "\n"
    "Rasa a povolani: ELF KOUZELNIK\n"
    "\n"
    "Zivoty: 4\n"
    "Magy:   9\n"
    "\n"
    "Sila:        6 /-2\n"
    "Obratnost:   15 /2\n"
    "Odolnost:    6 /-2\n"
    "Inteligence: 21 /5\n"
    "Charisma:    20 /4\n"
    "\n"
    "Postreh:\n"
    "OBJEKTY: 21%\n"
    "MECHAN.: 15%\n"
    "\n"
    "Nosnost:\n"
    "ZADNE NALOZENI: 300 mn\n"
    "MIRNE NALOZENI: 600 mn\n"
    "STRED.NALOZENI: 900 mn\n"
    "VELKE NALOZENI: 1200 mn\n"
    "\n"
    "Pohyblivost:10\n"
    "\n"
    "Zkusenost: 0\n"
    "Uroven   : 1\n");

TEST(ExportFile, HoldsTheTwentySevenLinesExactly) {
    struct Case {
        CharacterSheet sheet;
        // A reference, so the strings must outlive the loop; both are constants of the namespace.
        const std::string& bytes;
    };
    const CharacterSheet elf = character(Race::Elf, Profession::Kouzelnik, {6, 15, 6, 21, 20});
    for (const Case& c : {Case{kDwarfWarrior, kDwarfWarriorFile}, Case{elf, kElfWizardFile}}) {
        TextFile file;
        file.open("out.txt");
        write_export(file, c.sheet);
        EXPECT_FALSE(file.overflowed());
        // The bytes are read from the TextFile itself; no file system takes part in this test.
        EXPECT_EQ(file.text(), c.bytes);
    }
    // Checks the expected text by itself: its 27 line ends take 54 of the 376 bytes.
    EXPECT_EQ(kDwarfWarriorFile.size(), 376u);
}

// The export screen for typed input; gives what the screen shows.
std::string run_export(Session& s, std::string_view typed, const CharacterSheet& sheet = kDwarfWarrior) {
    // The pause lets the decoder give an Escape as a key of its own. Without it "\x1bok" would be
    // read as Alt with O, followed by 'k'.
    s.port.type_pausing_after_escape(typed, 100);
    // Colours the export does not use in the cells the tests look at, so the yellow, magenta and
    // red found there were set by the export itself.
    s.console.set_text_background(color::kBlack);
    s.console.set_text_color(color::kWhite);
    // The export asks again after a failed save, so the typed text has to end with a name that can
    // be saved; the tests of failures therefore type two names.
    const int status = s.run([&](Console& c) { export_sheet(c, sheet); });
    EXPECT_EQ(status, -1) << "the export ends the program";
    return testing::screen_text(s.console.screen());
}

// The names of the files saved, one per line.
std::string listing(const MemoryFileSystem& files) {
    std::string all;
    for (const auto& [name, bytes] : files.files) all += name + "\n";
    return all;
}

TEST(ExportScreen, ShowsThePromptTheNameAndTheReport) {
    Session s;
    std::string shown_at_save;
    // Runs at the moment of the save and keeps what the terminal had received by then, which is
    // how the order of message and save is checked below.
    s.files.before_save = [&](std::string_view) { shown_at_save = s.port.output(); };
    const std::string screen = run_export(s, "postava\r");
    EXPECT_EQ(screen,
              " Export tarbiku do textoveho souboru\n"
              "\n"
              "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: postava\n"
              "Ukladam...\n"
              "Ulozeno.\n");
    const Screen& model = s.console.screen();
    // Column 1, because the heading starts with a blank.
    EXPECT_EQ(model.at(0, 1), (Cell{'E', color::kLightMagenta, color::kBlack}));
    EXPECT_EQ(model.at(2, 0), (Cell{'Z', color::kYellow, color::kBlack}));
    // The prompt fills columns 0 to 69, so the typed name starts at 70, in the same colour as the
    // prompt.
    EXPECT_EQ(model.at(2, 70), (Cell{'p', color::kYellow, color::kBlack}));
    EXPECT_EQ(model.at(4, 0), (Cell{'U', color::kYellow, color::kBlack}));
    // Five lines on rows 0 to 4, the last one ended too.
    EXPECT_EQ(model.cursor_row(), 5);
    EXPECT_EQ(listing(s.files), "postava.txt\n");
    EXPECT_EQ(s.files.files["postava.txt"], kDwarfWarriorFile);
    // "Ukladam..." reached the terminal before the file was touched; "Ulozeno."
    // only after.
    EXPECT_NE(shown_at_save.find("Ukladam..."), std::string::npos);
    EXPECT_EQ(shown_at_save.find("Ulozeno."), std::string::npos);
    // The last message may still wait in the console; the flush sends it before the newest frame
    // is read.
    s.console.flush();
    EXPECT_NE(s.port.frames.back().find("Ulozeno."), std::string::npos);
}

TEST(ExportScreen, NameRules) {
    struct Case {
        std::string typed;
        std::string file;
    };
    // Ten characters are cut to eight, an empty name leaves the bare extension, and a typed
    // extension counts as part of the name and gets another. Two backspaces turn "abc" into "a",
    // and Escape throws away what was typed before it.
    for (const Case& c : {Case{"abcdefghij\r", "abcdefgh.txt"}, Case{"\r", ".txt"}, Case{"NAME.TXT\r", "NAME.TXT.txt"},
                          Case{"MiXeD\r", "MiXeD.txt"}, Case{" a b\r", " a b.txt"}, Case{"abc\x7f\x7fx\r", "ax.txt"},
                          Case{"junk\x1bok\r", "ok.txt"}}) {
        // A new session for each case, so the listing can hold only the file of this case.
        Session s;
        run_export(s, c.typed);
        EXPECT_EQ(listing(s.files), c.file + "\n") << c.typed;
        EXPECT_EQ(s.files.files[c.file], kDwarfWarriorFile) << c.typed;
    }
}

// In a UTF-8 locale a letter outside ASCII is one character of the 8, is
// echoed as typed and goes into the name in UTF-8; a character that would
// not take one cell is refused. Elsewhere nothing outside ASCII is taken.
TEST(ExportScreen, CzechLettersInTheName) {
    struct Case {
        bool utf8;
        std::string typed;
        std::string echo;
        std::string file;
    };
    // The limit counts characters, not bytes: the nine letters of "Příšerník" are all echoed but
    // eight go into the name. The wide character and the combining accent are refused, which
    // leaves "aeb". The literal is split after \x7f because the 'a' would otherwise be read as a
    // further hex digit.
    for (const Case& c : {Case{true, "Krčma\r", "Krčma", "Krčma.txt"},
                          Case{true, "Příšerník\r", "Příšerník", "Příšerní.txt"},
                          Case{true, "abcdefgžň\r", "abcdefgžň", "abcdefgž.txt"},
                          Case{true, "ŽŽ\x7f" "a\r", "Ža", "Ža.txt"},
                          Case{true, "a漢e\u0301b\r", "aeb", "aeb.txt"},
                          Case{false, "Krčma\r", "Krma", "Krma.txt"}}) {
        Session s;
        // Set before the run, as it decides how the typed bytes are read.
        s.port.traits_value.utf8 = c.utf8;
        const std::string screen = run_export(s, c.typed);
        // The echo is matched up to its line end, so a refused character that was shown all the
        // same would break the match.
        EXPECT_NE(screen.find("automaticky TXT: " + c.echo + "\nUkladam...\nUlozeno.\n"), std::string::npos)
            << screen;
        EXPECT_EQ(listing(s.files), c.file + "\n") << c.typed;
        EXPECT_EQ(s.files.files[c.file], kDwarfWarriorFile) << c.typed;
    }
}

TEST(ExportScreen, ACzechNameIsReportedAsTypedWhenItCannotBeSaved) {
    Session s;
    // Outcomes are used up one per save: the first attempt fails with this one, and the second,
    // with none left, succeeds.
    s.files.outcomes.push_back({FileError::AccessDenied});
    const std::string screen = run_export(s, "Krčma\rKrčma\r");
    EXPECT_NE(screen.find("Soubor Krčma.txt nelze ulozit: pristup odepren.\n"), std::string::npos) << screen;
    EXPECT_EQ(listing(s.files), "Krčma.txt\n");
}

TEST(ExportScreen, AnExistingFileIsReplacedWithoutAQuestion) {
    Session s;
    // Longer than the 376 bytes of the export, so a rest of the old text left behind would show in
    // the comparison.
    s.files.files["hrdina.txt"] = std::string(5000, 'x');
    const std::string screen = run_export(s, "hrdina\r");
    EXPECT_TRUE(screen.ends_with("TXT: hrdina\nUkladam...\nUlozeno.\n")) << screen;
    EXPECT_EQ(listing(s.files), "hrdina.txt\n");
    EXPECT_EQ(s.files.files["hrdina.txt"], kDwarfWarriorFile);
}

// A failure leaves no file under the name, says why, and asks again; the
// same character is then saved under the next name.
TEST(ExportScreen, AMissingDirectoryIsReportedAndAnotherNameAsked) {
    Session s;  // a name with a folder part is not found
    const std::string screen = run_export(s, "nic/a\rdobre\r");
    EXPECT_EQ(screen,
              " Export tarbiku do textoveho souboru\n"
              "\n"
              "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: nic/a\n"
              "Ukladam...\n"
              "Soubor nic/a.txt nelze ulozit: adresar neexistuje.\n"
              "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: dobre\n"
              "Ukladam...\n"
              "Ulozeno.\n");
    // Row 4 is the report, in red; row 5 is the repeated prompt, which has to go back to yellow.
    EXPECT_EQ(s.console.screen().at(4, 0).fg, color::kLightRed);
    EXPECT_EQ(s.console.screen().at(5, 0).fg, color::kYellow);
    EXPECT_EQ(listing(s.files), "dobre.txt\n");
    EXPECT_EQ(s.files.files["dobre.txt"], kDwarfWarriorFile);
}

// Every reason a save can fail has its words; a reason of the system's own
// is shown by its number. The sheet is kept and saved under the next name.
TEST(ExportScreen, EveryReasonIsReportedAndTheNextNameSaves) {
    struct Case {
        SaveResult failure;
        const char* reason;
    };
    // Only FileError::Other uses the number after it, here 18, in the words shown.
    for (const Case& c : {Case{{FileError::NotFound}, "adresar neexistuje"},
                          Case{{FileError::NotADirectory}, "cast cesty neni adresar"},
                          Case{{FileError::AccessDenied}, "pristup odepren"},
                          Case{{FileError::ReadOnly}, "disk je jen pro cteni"},
                          Case{{FileError::NoSpace}, "disk je plny"},
                          Case{{FileError::TooLarge}, "soubor by byl prilis velky"},
                          Case{{FileError::IsADirectory}, "pod timto nazvem je adresar"},
                          Case{{FileError::NotAFile}, "pod timto nazvem neni obycejny soubor"},
                          Case{{FileError::BadName}, "system souboru takovy nazev neprijme"},
                          Case{{FileError::DeviceName}, "takovy nazev patri zarizeni"},
                          Case{{FileError::NoSuchDrive}, "jednotka neexistuje"},
                          Case{{FileError::IoError}, "chyba zapisu na disk"},
                          Case{{FileError::Other, 18}, "chyba cislo 18"}}) {
        Session s;
        s.files.outcomes.push_back(c.failure);
        const std::string screen = run_export(s, "prvni\rdruhy\r");
        EXPECT_NE(screen.find(std::string("Ukladam...\nSoubor prvni.txt nelze ulozit: ") + c.reason + ".\n"),
                  std::string::npos)
            << screen;
        // First and last place being the same means there is no second "Ulozeno."; that a save
        // took place is shown by the listing.
        EXPECT_EQ(screen.find("Ulozeno."), screen.rfind("Ulozeno.")) << "one success only";
        EXPECT_EQ(listing(s.files), "druhy.txt\n") << c.reason;
        EXPECT_EQ(s.files.files["druhy.txt"], kDwarfWarriorFile) << c.reason;
    }
}

// An existing file that was emptied and could not be written again: the
// report says that its old text is gone, in the colour of the report.
TEST(ExportScreen, ALostOldTextIsSaid) {
    struct Case {
        bool lost;
        const char* report;
    };
    for (const Case& c : {Case{true,
                               "Soubor stary.txt nelze ulozit: disk je plny.\n"
                               "Puvodni obsah souboru je ztracen.\n"},
                          Case{false, "Soubor stary.txt nelze ulozit: disk je plny.\n"}}) {
        Session s;
        s.files.files["stary.txt"] = "puvodni text";
        // The third value says whether the old text was lost in the failed save.
        s.files.outcomes.push_back({FileError::NoSpace, ENOSPC, c.lost});
        const std::string screen = run_export(s, "stary\rnovy\r");
        EXPECT_EQ(screen, std::string(" Export tarbiku do textoveho souboru\n"
                                      "\n"
                                      "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: stary\n"
                                      "Ukladam...\n") +
                              c.report +
                              "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: novy\n"
                              "Ukladam...\n"
                              "Ulozeno.\n");
        // The line about the lost text makes the report one row longer: it then ends on row 5
        // instead of 4, and the prompt follows on the next row.
        const int last_report_row = c.lost ? 5 : 4;
        EXPECT_EQ(s.console.screen().at(last_report_row, 0).fg, color::kLightRed) << c.lost;
        EXPECT_EQ(s.console.screen().at(last_report_row + 1, 0).fg, color::kYellow) << c.lost;
        // The same failure leaves the old file empty or untouched, and the words on the screen
        // have to agree with that.
        EXPECT_EQ(s.files.files["stary.txt"], c.lost ? "" : "puvodni text");
        EXPECT_EQ(s.files.files["novy.txt"], kDwarfWarriorFile);
    }
}

}  // namespace
}  // namespace tarbik
