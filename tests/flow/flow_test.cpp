// The program flow driven in-process: scripted keys, a fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/program.h"
#include "base/generator.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "support/screen_text.h"
#include "support/session.h"
#include "support/vt.h"

namespace tarbik {
namespace {

using testing::row_text;
using testing::screen_text;
using testing::Session;

constexpr std::string_view kMenu =
    "   TARBIK - program na generovani osobniho deniku do DrD   verze 2.0b\n"
    "\n"
    "  Generovat postavu ...... Enter\n"
    "  Konec programu ......... Escape\n"
    "\n"
    "Stiskni klavesu (Enter/Esc)\n";

constexpr std::string_view kFarewell =
    "Tarbik v.2.0b - autori projektu Tarbik, 2026\n"
    "URL: https://example.org/tarbik\n"
    "E-mail: tarbik@example.org\n";

constexpr std::string_view kRaceScreen =
    "\n"
    " Zadej rasu tve postavy jako cislo:\n"
    "\n"
    " 1 - hobit\n"
    " 2 - kuduk\n"
    " 3 - trpaslik\n"
    " 4 - elf\n"
    " 5 - clovek\n"
    " 6 - barbar\n"
    " 7 - kroll\n"
    "\n"
    "Napis cislo od 1 do 7 ->\n";

constexpr std::string_view kProfessionScreen =
    "\n"
    " Zadej povolani tve postavy jako cislo:\n"
    "\n"
    " 1 - valecnik\n"
    " 2 - hranicar\n"
    " 3 - alchymista\n"
    " 4 - kouzelnik\n"
    " 5 - zlodej\n"
    "\n"
    " Napis cislo od 1 do 5 ->\n";

int run_whole_program(Console& console) {
    const int status = run_program(console);
    console.exit_program(status);
}

// The menu shown first: the banner before it, then the menu on a cleared screen.
TEST(Flow, EscapeAtTheMainMenuShowsTheFarewellAndEndsWithStatusZero) {
    Session s;
    s.port.type("\x1b");
    EXPECT_EQ(s.run(run_whole_program), 0);
    EXPECT_EQ(screen_text(s.console.screen()), kFarewell);
    EXPECT_EQ(s.console.screen().cursor_row(), 3);
    EXPECT_EQ(s.console.screen().cursor_column(), 0);
    EXPECT_EQ(s.clock.pauses, std::vector<int>{500});
    EXPECT_EQ(s.clock.reads, 0);
    // The banner went out on its own, where the terminal's cursor was, before
    // the menu cleared the screen; the start modes went out with it, once.
    ASSERT_GE(s.port.frames.size(), 3u);
    EXPECT_EQ(s.port.frames[0], std::string(kStartModes) + std::string(kStartBanner) + "\r\n");
    EXPECT_EQ(s.port.modes_started, 1);
    EXPECT_EQ(s.port.frames[1].rfind("\x1b[H\x1b[2J", 0), 0u);
    // Farewell: white on black.
    EXPECT_EQ(s.console.screen().at(0, 0), (Cell{'T', color::kWhite, color::kBlack}));
}

TEST(Flow, MainMenuScreenTextsColoursAndCursor) {
    Session s;
    s.port.type("x");
    EXPECT_EQ(s.run([](Console& c) { show_main_menu(c); }), 1);  // keys run out
    // (The second display, after "x", is what the screen holds now.)
    const Screen& screen = s.console.screen();
    EXPECT_EQ(screen_text(screen), kMenu);
    for (int c = 0; c < 79; ++c) {
        ASSERT_EQ(screen.at(0, c).fg, color::kYellow) << c;
        ASSERT_EQ(screen.at(0, c).bg, color::kBlue) << c;
    }
    // Column 80 of the title row keeps the colour the screen was cleared in:
    // light grey on black, which the first display left in force.
    EXPECT_EQ(screen.at(0, 79), (Cell{' ', color::kLightGrey, color::kBlack}));
    EXPECT_EQ(screen.at(2, 2), (Cell{'G', color::kWhite, color::kBlack}));
    EXPECT_EQ(screen.at(5, 0), (Cell{'S', color::kLightGrey, color::kBlack}));
    EXPECT_EQ(screen.cursor_row(), 6);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(Flow, TheFirstMainMenuIsClearedInTheTerminalsOwnColours) {
    Session s;
    EXPECT_EQ(s.run([](Console& c) { show_main_menu(c); }), 1);
    EXPECT_EQ(s.console.screen().at(0, 79), (Cell{' ', color::kDefault, color::kDefault}));
    EXPECT_EQ(s.console.screen().at(10, 10).bg, color::kDefault);
}

TEST(Flow, EveryOtherKeyAtTheMainMenuRedrawsItFromItsClear) {
    struct Case {
        std::string keys;
        int redraws;  // clears after the first display
        bool generate;
    };
    for (const Case& c : {Case{"x\r", 1, true}, Case{" \t\x7f\r", 3, true}, Case{"\x1b[A\r", 2, true},
                          Case{"\x1b[A\x1b", 2, false}, Case{"\n", 0, true}, Case{"\xc3\xa9\r", 1, true}}) {
        Session s;
        s.port.type(c.keys);
        bool result = false;
        EXPECT_EQ(s.run([&](Console& console) { result = show_main_menu(console); }), -1) << c.keys;
        EXPECT_EQ(result, c.generate) << c.keys;
        EXPECT_EQ(s.console.screen().clear_count(), static_cast<std::uint32_t>(1 + c.redraws)) << c.keys;
    }
}

TEST(Flow, RacePromptAcceptsOneToSevenAndRedrawsOnAnythingElse) {
    struct Case {
        std::string lines;
        std::int32_t race;
        int redraws;
    };
    for (const Case& c : {Case{"1\r", 1, 0}, Case{"7\r", 7, 0}, Case{"0\r8\r-1\r100\r3\r", 3, 4},
                          Case{"abc\r+\r7x\r99999999999\r$2\r", 2, 4}, Case{"  5 ignored\r", 5, 0},
                          Case{"\r\r\r4\r", 4, 0}, Case{"+6\r", 6, 0},
                          Case{"12\x1b" "3\r", 3, 0},
                          // A letter outside ASCII counts like any letter.
                          Case{"3é\r2\r", 2, 1}, Case{"é\r1\r", 1, 1}, Case{"3 é\r", 3, 0},
                          Case{"4 漢\r", 4, 0}}) {
        Session s;
        // The key after an Escape comes 100 ms later: a lone Escape must be
        // decided by then (it empties the line) and not take that key as Alt.
        s.port.type_pausing_after_escape(c.lines, 100);
        std::int32_t race = 0;
        EXPECT_EQ(s.run([&](Console& console) { race = ask_race(console); }), -1) << c.lines;
        EXPECT_EQ(race, c.race) << c.lines;
        EXPECT_EQ(s.console.screen().clear_count(), static_cast<std::uint32_t>(1 + c.redraws)) << c.lines;
        // The console waits for a key without end, except right after a lone
        // Escape: then exactly 40 ms, so that the Escape key does not lag.
        const auto escapes = std::count(c.lines.begin(), c.lines.end(), '\x1b');
        EXPECT_EQ(std::count(s.port.waits.begin(), s.port.waits.end(), 40), escapes) << c.lines;
        EXPECT_EQ(std::count(s.port.waits.begin(), s.port.waits.end(), -1),
                  static_cast<std::ptrdiff_t>(s.port.waits.size()) - escapes)
            << c.lines;
    }
}

TEST(Flow, RacePromptScreen) {
    Session s;
    s.port.type("12");
    s.run([](Console& c) { ask_race(c); });
    const Screen& screen = s.console.screen();
    std::string expected(kRaceScreen);
    expected.insert(expected.size() - 1, " 12");  // the typed digits, behind the prompt
    EXPECT_EQ(screen_text(screen), expected);
    EXPECT_EQ(screen.at(1, 1), (Cell{'Z', color::kLightCyan, color::kDefault}));
    EXPECT_EQ(screen.at(3, 1), (Cell{'1', color::kLightGrey, color::kDefault}));
    EXPECT_EQ(screen.at(11, 0), (Cell{'N', color::kLightGreen, color::kDefault}));
    EXPECT_EQ(screen.at(11, 25), (Cell{'1', color::kLightGreen, color::kDefault}));
    EXPECT_EQ(screen.cursor_row(), 11);
    EXPECT_EQ(screen.cursor_column(), 27);
}

TEST(Flow, ALetterOutsideAsciiIsEchoedAtANumberPrompt) {
    Session s;
    s.port.type("3 é漢x");  // the double-width character is not taken
    s.run([](Console& c) { ask_race(c); });
    const Screen& screen = s.console.screen();
    EXPECT_EQ(row_text(screen, 11).substr(25), "3 éx");
    EXPECT_EQ(screen.at(11, 27).ch, U'é');
    EXPECT_EQ(screen.cursor_column(), 29);
}

TEST(Flow, EnterAloneAtAPromptMovesTheCursorDownWithoutARedraw) {
    Session s;
    s.port.type("\r\r");
    s.run([](Console& c) { ask_race(c); });
    EXPECT_EQ(s.console.screen().clear_count(), 1u);
    EXPECT_EQ(s.console.screen().cursor_row(), 13);
    EXPECT_EQ(s.console.screen().cursor_column(), 0);
}

TEST(Flow, ProfessionPromptRefusesSixAndZeroAndKeepsTheRace) {
    Session s;
    s.port.type("\r3\r6\r0\r5\r");
    std::int32_t race = 0;
    std::int32_t profession = 0;
    EXPECT_EQ(s.run([&](Console& c) {
                  if (!show_main_menu(c)) return;
                  race = ask_race(c);
                  const std::uint32_t before = c.screen().clear_count();
                  profession = ask_profession(c);
                  EXPECT_EQ(c.screen().clear_count() - before, 3u);
              }),
              -1);
    EXPECT_EQ(race, 3);
    EXPECT_EQ(profession, 5);
}

TEST(Flow, ProfessionPromptScreen) {
    Session s;
    s.run([](Console& c) { ask_profession(c); });
    EXPECT_EQ(screen_text(s.console.screen()), kProfessionScreen);
    EXPECT_EQ(s.console.screen().at(9, 1), (Cell{'N', color::kLightGreen, color::kDefault}));
    EXPECT_EQ(s.console.screen().cursor_row(), 9);
    EXPECT_EQ(s.console.screen().cursor_column(), 26);
}

// The sheet that the generator gives for the clock's time.
CharacterSheet expected_sheet(std::int32_t race, std::int32_t profession, const TimeOfDay& time) {
    CharacterSheet sheet;
    sheet.race = race;
    sheet.profession = profession;
    Generator generator(seed_from_time(time));
    roll_character(sheet, generator);
    derive_values(sheet);
    return sheet;
}

TEST(Flow, EachPassSeedsFromTheClockAndShowsTheWaitScreenFirst) {
    Session s;
    s.clock.now = {12, 34, 56, 78};
    s.port.type("\r7\r1\r");
    s.port.type("n");
    s.port.type("N");
    s.port.type("k");
    EXPECT_EQ(s.run(run_whole_program), 0);
    EXPECT_EQ(s.clock.reads, 3);
    // Each pass's wait text reached the terminal before the sheet replaced it.
    int waits = 0;
    for (const auto& frame : s.port.frames) waits += frame.find("Pockejte prosim...") != std::string::npos;
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(screen_text(s.console.screen()), kFarewell);
}

TEST(Flow, TheSheetShowsTheRollsOfTheClocksTime) {
    Session s;
    s.clock.now = {12, 34, 56, 78};
    s.port.type("\r2\r4\r");
    s.run(run_whole_program);
    const CharacterSheet sheet = expected_sheet(2, 4, s.clock.now);
    const Screen& screen = s.console.screen();
    EXPECT_EQ(row_text(screen, 0), "Rasa a povolani: KUDUK KOUZELNIK");
    EXPECT_EQ(row_text(screen, 2), "Sila        " + std::to_string(sheet.strength) + " /" +
                                       std::to_string(sheet.strength_bonus));
    EXPECT_EQ(row_text(screen, 5), "Inteligence " + std::to_string(sheet.intelligence) + " /" +
                                       std::to_string(sheet.intelligence_bonus));
    EXPECT_EQ(row_text(screen, 9), "Magy:       " + std::to_string(sheet.magic_points));
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.foreground(), color::kWhite);
}

// A run started with its race and profession chosen (a link to a roll)
// goes straight to its first pass, as if both had been typed and the clock
// had read the start's time; the passes after it read the clock. The run
// says where it stands when its keys run out, and keeps the character shown
// with the time that rolled it.
TEST(Flow, AChosenStartShowsTheSheetAtOnceAndTheRunSaysWhereItStands) {
    const TimeOfDay linked{7, 5, 9, 3};
    const TimeOfDay now{12, 34, 56, 78};
    struct Case {
        ProgramStart start;
        std::string keys;
        RunState::Stage stage;
        int passes;
        int clock_reads;
        TimeOfDay rolled;  // of the last pass
    };
    for (const Case& c : {Case{{3, 1, linked}, "", RunState::Stage::Sheet, 1, 0, linked},
                          Case{{3, 1, linked}, "n", RunState::Stage::Sheet, 2, 1, now},
                          Case{{3, 1, linked}, "nn", RunState::Stage::Sheet, 3, 2, now},
                          Case{{3, 1, linked}, "k", RunState::Stage::Farewell, 1, 0, linked},
                          Case{{}, "", RunState::Stage::Menu, 0, 0, {}},
                          Case{{}, "\r", RunState::Stage::Choosing, 0, 0, {}},
                          Case{{}, "\r3\r1\r", RunState::Stage::Sheet, 1, 1, now}}) {
        SCOPED_TRACE(c.keys);
        Session s;
        s.clock.now = now;
        if (!c.keys.empty()) s.port.type(c.keys);
        RunState run;
        s.run([&](Console& console) {
            const int status = run_program(console, c.start, run);
            console.exit_program(status);
        });
        EXPECT_EQ(run.stage, c.stage);
        EXPECT_EQ(s.clock.reads, c.clock_reads);
        if (c.passes == 0) continue;
        EXPECT_EQ(run.sheet, expected_sheet(3, 1, c.rolled));
        EXPECT_EQ(run.rolled.minute, c.rolled.minute);
        EXPECT_EQ(run.rolled.second, c.rolled.second);
        EXPECT_EQ(run.rolled.hundredths, c.rolled.hundredths);
        if (!c.start.chosen()) continue;
        EXPECT_EQ(s.port.output().find("Generovat postavu"), std::string::npos) << "no main menu";
        EXPECT_EQ(s.port.output().find("Zadej rasu"), std::string::npos) << "no race prompt";
        EXPECT_NE(s.port.output().find("Pockejte prosim..."), std::string::npos) << "the pass's wait screen";
    }
}

TEST(Flow, ActionKeysAfterTheSheet) {
    struct Case {
        std::string key;
        int passes;
        bool exported;
    };
    for (const Case& c : {Case{"k", 1, false}, Case{"K", 1, false}, Case{"\x1b", 1, false}, Case{"\r", 1, false},
                          Case{" ", 1, false}, Case{"\x1b[B", 1, false}, Case{"nk", 2, false}, Case{"Nnq", 3, false},
                          Case{"e", 1, true}, Case{"E", 1, true}, Case{"ne", 2, true}}) {
        Session s;
        s.port.type("\r1\r1\r");
        s.port.type_slowly(c.key);
        s.port.event(InputStatus::Timeout);  // a lone Escape is told apart by a pause
        s.port.type("name\r");
        EXPECT_EQ(s.run(run_whole_program), 0) << c.key;
        EXPECT_EQ(s.clock.reads, c.passes) << c.key;
        EXPECT_EQ(s.files.files.contains("name.txt"), c.exported) << c.key;
        EXPECT_EQ(screen_text(s.console.screen()), kFarewell) << c.key;
    }
}

TEST(Flow, CtrlBreakWritesCaretCAndEndsWith255) {
    for (const std::string_view where : {"menu", "race", "profession", "sheet", "export"}) {
        Session s;
        if (where != "menu") s.port.type("\r");
        if (where != "menu" && where != "race") s.port.type("1\r");
        if (where == "sheet" || where == "export") s.port.type("1\r");
        if (where == "export") s.port.type("eab");
        if (where != "sheet") s.port.type("x");
        s.port.event(InputStatus::Break);
        s.port.type("unread keys");
        EXPECT_EQ(s.run(run_whole_program), 255) << where;
        const Screen& screen = s.console.screen();
        const int row = screen.cursor_row() - 1;
        const std::string text = row_text(screen, row);
        EXPECT_EQ(text.substr(text.size() - 2), "^C") << where << ": " << text;
        EXPECT_EQ(screen.cursor_column(), 0) << where;
        EXPECT_EQ(s.port.discards, 1) << where;
        EXPECT_TRUE(s.clock.pauses.empty()) << where;
    }
}

TEST(Flow, CtrlBreakNotedWhileDrawingIsActedOnAtTheNextWrite) {
    Session s;
    s.port.break_flag = true;  // pressed before the banner
    EXPECT_EQ(s.run(run_whole_program), 255);
    EXPECT_EQ(s.port.output(), std::string(kStartModes) + "^C\r\n");
}

// Ctrl-C read in among other keys: the keys before it are waiting keys too,
// and none of them is taken. Keys read before it was typed stay taken.
TEST(Flow, CtrlCReadWithOtherKeysDropsThemAll) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;  // the bytes of each read in turn
        std::string last_row;            // the row that ends with ^C
        std::string_view never_shown;
    };
    const Case cases[] = {
        {"Enter and Ctrl-C at the menu", {"\r\x03"}, "^C", "Zadej rasu"},
        {"an unfinished escape sequence at the menu", {"\x1b[\x03"}, "^C", "Zadej rasu"},
        {"a number and Ctrl-C at the race prompt", {"\r", "12\x03\r"}, "Napis cislo od 1 do 7 -> ^C", "12"},
        {"a number, then Ctrl-C at the race prompt", {"\r", "12", "\x03"}, "Napis cislo od 1 do 7 -> 12^C", "povolani"},
        {"E and Ctrl-C at the sheet", {"\r1\r1\r", "e\x03"}, "^C", "Zadej nazev"},
        {"a name and Ctrl-C at the export prompt", {"\r1\r1\re", "ab\x03\r"},
         "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: ^C", "Ukladam"},
    };
    for (const Case& c : cases) {
        Session s;
        for (const std::string& bytes : c.reads) s.port.type(bytes);
        EXPECT_EQ(s.run(run_whole_program), 255) << c.name;
        const Screen& screen = s.console.screen();
        const std::string text = screen_text(screen);
        EXPECT_EQ(row_text(screen, screen.cursor_row() - 1), c.last_row) << c.name;
        EXPECT_EQ(text.find(c.never_shown), std::string::npos) << c.name << ":\n" << text;
        EXPECT_EQ(s.files.saves, 0) << c.name;
    }
}

// After the farewell's pause there is no key read and no screen write for
// a Ctrl-Break to be acted on at: the run ends as the farewell left it.
TEST(Flow, CtrlBreakDuringTheFarewellPauseLeavesTheFarewellAsItIs) {
    Session s;
    s.clock.during_pause = [&] { s.port.break_flag = true; };
    s.port.type("\x1b");
    EXPECT_EQ(s.run(run_whole_program), 0);
    EXPECT_EQ(screen_text(s.console.screen()), std::string(kFarewell));
    EXPECT_EQ(s.console.screen().cursor_row(), 3) << "the start of row 4";
    EXPECT_EQ(s.console.screen().cursor_column(), 0);
    EXPECT_EQ(s.port.discards, 0);
}

TEST(Flow, EndOfInputEndsWithStatusOne) {
    Session s;
    s.port.type("\r5");
    EXPECT_EQ(s.run(run_whole_program), 1);
}

// The keyboard went away at a question: once the terminal is given back,
// whatever runs next starts on the row below the question, not behind it.
TEST(Flow, AtTheEndOfInputTheTerminalGoesOnBelowTheQuestion) {
    Session s;
    s.port.type("\r3\r1");
    EXPECT_EQ(s.run(run_whole_program), 1);
    s.console.finish();
    EXPECT_EQ(s.port.restores, 1);
    testing::VirtualTerminal vt;
    for (std::size_t i = 1; i < s.port.frames.size(); ++i) vt.feed(s.port.frames[i]);
    EXPECT_EQ(vt.row_text(9), " Napis cislo od 1 do 5 -> 1");
    EXPECT_EQ(vt.row(), 10);
    EXPECT_EQ(vt.column(), 0);
    EXPECT_EQ(row_text(s.console.screen(), 9), " Napis cislo od 1 do 5 -> 1") << "the screen as it was";
}

TEST(Flow, TheTerminalShowsEachScreenAsTheModelHoldsIt) {
    Session s;
    s.port.type("x\r9\r2\r3\r");
    s.port.type("n");
    s.port.type("e");
    s.port.type("abc\r");
    EXPECT_EQ(s.run(run_whole_program), 0);
    testing::VirtualTerminal vt;
    const std::string all = s.port.output();
    vt.feed(all.substr(s.port.frames[0].size()));  // after the banner
    EXPECT_EQ(vt.differences(s.console.screen()), "");
    EXPECT_TRUE(vt.unknown().empty());
}

// The console over a terminal of key events and shown screens, as the
// Windows console is: the same program, screens and rules of showing.
struct EventRun {
    testing::FakeTerminal terminal;
    testing::FakeClock clock;
    testing::MemoryFileSystem files;
    int status = -1;

    explicit EventRun(bool typed_ahead) { terminal.typed_ahead = typed_ahead; }
    void run() {
        Console console(terminal, clock, files);
        try {
            run_whole_program(console);
        } catch (const ProgramExit& end) {
            status = end.status;
        }
        console.finish();
    }
    std::string last_screen() const { return screen_text(terminal.shown.back().screen); }
};

TEST(FlowOverKeyEvents, AWholeSessionShowsEachScreenAsTheConsoleWaitsForAKey) {
    EventRun r(false);
    r.terminal.keys("\r3\r1\rk");
    r.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.terminal.text, std::string(kStartBanner) + "\r\n") << "the banner at the terminal's cursor";
    // The menu, the two prompts with their echoes, the wait text, the sheet
    // and the farewell: each shown when the console waited next.
    ASSERT_GE(r.terminal.shown.size(), 6u);
    EXPECT_EQ(screen_text(r.terminal.shown[0].screen), kMenu);
    EXPECT_TRUE(r.terminal.shown[0].repaint) << "the first screen is shown whole";
    for (std::size_t i = 1; i < r.terminal.shown.size(); ++i) {
        EXPECT_FALSE(r.terminal.shown[i].repaint) << "screen " << i << " shows only what changed";
    }
    for (const auto& shown : r.terminal.shown) {
        const View view = view_for({80, 25}, shown.screen, false);
        EXPECT_TRUE(view.same_layout(shown.view));
        EXPECT_EQ(shown.view.cursor_row, shown.screen.cursor_row());
    }
    EXPECT_EQ(r.last_screen(), kFarewell);
    EXPECT_EQ(r.terminal.restores, 1);
}

// What is written is shown when the console waits for a key that has not
// come yet, and before a clear wipes it: typed ahead, the race prompt is
// shown once, with its answer; typed one by one, also before the answer.
TEST(FlowOverKeyEvents, KeysTypedAheadAreTakenBeforeTheScreenIsShown) {
    for (const bool typed_ahead : {true, false}) {
        EventRun r(typed_ahead);
        r.terminal.keys("\r3\r1\rk");
        r.run();
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> prompt_rows;
        for (const auto& shown : r.terminal.shown) {
            const std::string row = row_text(shown.screen, 11);
            if (row.starts_with("Napis cislo od 1 do 7 ->")) prompt_rows.push_back(row);
        }
        const std::vector<std::string> expected =
            typed_ahead ? std::vector<std::string>{"Napis cislo od 1 do 7 -> 3"}
                        : std::vector<std::string>{"Napis cislo od 1 do 7 ->", "Napis cislo od 1 do 7 -> 3"};
        EXPECT_EQ(prompt_rows, expected) << (typed_ahead ? "typed ahead" : "typed one by one");
        EXPECT_EQ(r.last_screen(), kFarewell);
    }
}

TEST(FlowOverKeyEvents, EventsEndOrRedrawTheSession) {
    struct Case {
        const char* name;
        std::vector<KeyEvent::Kind> after_enter;
        int status;
        std::string_view last_row;  // the row above the cursor at the end, or the cursor's row
    };
    const Case cases[] = {
        {"Break at the race prompt", {KeyEvent::Kind::Break}, 255, "Napis cislo od 1 do 7 -> ^C"},
        {"end of input at the race prompt", {KeyEvent::Kind::EndOfInput}, 1, "Napis cislo od 1 do 7 ->"},
        {"a resize, then end of input", {KeyEvent::Kind::Resized, KeyEvent::Kind::EndOfInput}, 1,
         "Napis cislo od 1 do 7 ->"},
    };
    for (const Case& c : cases) {
        EventRun r(false);
        r.terminal.key(key::kEnter);
        for (const KeyEvent::Kind kind : c.after_enter) r.terminal.event(kind);
        r.run();
        EXPECT_EQ(r.status, c.status) << c.name;
        const Screen& last = r.terminal.shown.back().screen;
        const int row = c.status == 255 ? last.cursor_row() - 1 : last.cursor_row();
        EXPECT_EQ(row_text(last, row), c.last_row) << c.name;
        EXPECT_EQ(r.terminal.discards, c.status == 255 ? 1 : 0) << c.name;
        if (c.after_enter.front() == KeyEvent::Kind::Resized) {
            // Shown anew, whole, in the view of the window's new size.
            EXPECT_TRUE(r.terminal.shown.back().repaint) << c.name;
            EXPECT_EQ(r.terminal.shown.back().view.rows, 24) << c.name;
        }
    }
}

// What a terminal of another size shows of the screen.
struct SizedRun {
    std::string shown;        // the emulated terminal's rows, trailing blanks dropped
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_visible = true;
};

SizedRun run_in_terminal(int columns, int rows, const std::vector<testing::InputStep>& steps) {
    Session s;
    s.port.size_value = {columns, rows};
    for (const auto& step : steps) s.port.script.push_back(step);
    s.run(run_whole_program);
    testing::VirtualTerminal vt(columns, rows);
    for (std::size_t i = 1; i < s.port.frames.size(); ++i) vt.feed(s.port.frames[i]);
    EXPECT_TRUE(vt.unknown().empty());
    SizedRun result{"", vt.row(), vt.column(), vt.cursor_visible()};
    for (int r = 0; r < rows; ++r) result.shown += vt.row_text(r) + "\n";
    return result;
}

testing::InputStep keys(std::string bytes) { return {InputStatus::Data, std::move(bytes), {}}; }

TEST(FlowInSmallWindows, At80By24TheWholeSheetIsInSightAndNoNotice) {
    const SizedRun run = run_in_terminal(80, 24, {keys("\r3\r1\r")});
    EXPECT_EQ(run.shown.substr(0, run.shown.find('\n')), "Rasa a povolani: TRPASLIK VALECNIK");
    EXPECT_NE(run.shown.find("Co chcete udelat? Export textu"), std::string::npos);
    EXPECT_EQ(run.shown.find("Okno"), std::string::npos);
    // The cursor belongs on row 25, which the window lacks: hidden, not
    // drawn over the "C" of the last row.
    EXPECT_FALSE(run.cursor_visible);
}

TEST(FlowInSmallWindows, At80By24TheCursorShowsAgainAtTheExportPrompt) {
    const SizedRun run = run_in_terminal(80, 24, {keys("\r3\r1\r"), keys("e"), keys("ab")});
    EXPECT_TRUE(run.cursor_visible);
    EXPECT_EQ(run.cursor_row, 2);
    EXPECT_EQ(run.cursor_column, 72);
    EXPECT_NE(run.shown.find("automaticky TXT: ab"), std::string::npos);
}

TEST(FlowInSmallWindows, TypingBelowTheLastRowScrollsTheViewToTheCursor) {
    // Empty lines at the race prompt move the cursor down past row 24.
    const SizedRun run = run_in_terminal(80, 24, {keys("\r\r\r\r\r\r\r\r\r\r\r\r\r\r4")});
    EXPECT_EQ(run.cursor_row, 22);  // the last row carries the notice
    EXPECT_NE(run.shown.find("Okno je male: Tarbik potrebuje alespon 80 x 25 znaku."), std::string::npos);
}

TEST(FlowInSmallWindows, ANarrowWindowShowsThePartAroundTheCursorAndTheNotice) {
    const SizedRun run = run_in_terminal(40, 25, {keys("\r1\r")});
    // The profession prompt: its texts fit in 40 columns, the notice wrapped
    // on the last two rows.
    EXPECT_NE(run.shown.find(" Zadej povolani tve postavy jako cislo:"), std::string::npos);
    EXPECT_NE(run.shown.find("\nOkno je male: Tarbik potrebuje alespon\n80 x 25 znaku.\n"), std::string::npos);
    EXPECT_EQ(run.cursor_row, 9);
    EXPECT_EQ(run.cursor_column, 26);
}

// In a narrow window the screens' long rows are wrapped at blanks: the
// sheet's action line, the export prompt and the name typed at it.
TEST(FlowInSmallWindows, ANarrowWindowWrapsTheSheetAndTheExportPromptAtBlanks) {
    const SizedRun sheet = run_in_terminal(40, 30, {keys("\r3\r1\r")});
    EXPECT_EQ(sheet.shown.substr(0, sheet.shown.find('\n')), "Rasa a povolani: TRPASLIK VALECNIK");
    EXPECT_NE(sheet.shown.find("\nCo chcete udelat? Export textu do\nsouboru (E), Znovu nahazet (N), Konec\n(K)\n"),
              std::string::npos)
        << sheet.shown;
    EXPECT_TRUE(sheet.cursor_visible);
    EXPECT_EQ(sheet.cursor_row, 26);  // below the action line's three lines
    EXPECT_EQ(sheet.cursor_column, 0);

    const SizedRun name = run_in_terminal(40, 30, {keys("\r3\r1\r"), keys("e"), keys("krcma")});
    EXPECT_NE(name.shown.find("\nZadej nazev souboru (max. 8 znaku,\npripona se doplni automaticky TXT:\nkrcma\n"),
              std::string::npos)
        << name.shown;
    EXPECT_TRUE(name.cursor_visible);
    EXPECT_EQ(name.cursor_row, 4);
    EXPECT_EQ(name.cursor_column, 5);
}

TEST(FlowInSmallWindows, AResizeDuringLineInputRedrawsAndKeepsWhatWasTyped) {
    Session s;
    s.port.type("\r1");
    s.port.event(InputStatus::Resized);
    s.port.type("\r5\r");
    s.port.event(InputStatus::Resized);
    s.port.type("k");
    EXPECT_EQ(s.run(run_whole_program), 0);
    // The typed "1" survived the resize: the profession prompt came next.
    int redraws = 0;
    for (const auto& frame : s.port.frames) redraws += frame.find("\x1b[H\x1b[2J") != std::string::npos;
    EXPECT_GE(redraws, 5);
    EXPECT_EQ(screen_text(s.console.screen()), kFarewell);
}

}  // namespace
}  // namespace tarbik
