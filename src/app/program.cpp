/*
 * Carries one character record through a run: run_program takes the race and profession from the
 * given start or from the menu and prompts, then repeats passes of seeding, rolling, deriving and
 * showing while the key pressed after a sheet is N. Record and stage live in the caller's
 * RunState, so a host can read them while the run waits for a key; that is why the stage is moved
 * on before the waits. A ProgramExit thrown by the console is not caught here, so it skips the
 * farewell and reaches main.
 */
#include "app/program.h"

#include "base/exit_status.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "sheet/export_screen.h"
#include "sheet/sheet_screen.h"

namespace tarbik {

namespace {

struct NumberPrompt {
    std::string_view question;
    std::string_view ask;  // the last row, without line end
    std::int32_t highest;  // codes 1..highest are accepted
};

constexpr NumberPrompt kRacePrompt{" Zadej rasu tve postavy jako cislo:", "Napis cislo od 1 do 7 -> ",
                                   kRaceCount};
constexpr NumberPrompt kProfessionPrompt{" Zadej povolani tve postavy jako cislo:",
                                         " Napis cislo od 1 do 5 -> ", kProfessionCount};

// Draws the whole question again after a refused line. With highest 7, the answers 0 and 8 ask
// again and 7 is returned. The rows come from the catalogue but the limit from the prompt, so both
// must describe the same set.
template <std::size_t N>
std::int32_t ask_code(Console& console, const NumberPrompt& prompt,
                      const std::array<CatalogueEntry, N>& catalogue) {
    for (;;) {
        console.set_text_color(color::kLightCyan);
        console.clear_screen();
        console.write_line();
        console.write_line(prompt.question);
        console.write_line();
        console.set_text_color(color::kLightGrey);
        for (const CatalogueEntry& entry : catalogue) console.write_line(entry.menu_label);
        console.write_line();
        console.set_text_color(color::kLightGreen);
        console.write_text(prompt.ask);
        // A line that holds no whole number is refused like one out of range.
        const std::optional<std::int32_t> value = console.read_number_line();
        // The optional is tested first, since it may not be dereferenced when empty.
        if (value && *value <= prompt.highest && *value >= 1) return *value;
    }
}

}  // namespace

bool show_main_menu(Console& console) {
    for (;;) {
        // Clearing before the title's colours are set keeps the blue to the title bar; a redraw
        // finds the background black again.
        console.clear_screen();
        console.set_text_color(color::kYellow);
        console.set_text_background(color::kBlue);
        console.write_line(kMenuTitle);
        console.set_text_background(color::kBlack);
        console.set_text_color(color::kWhite);
        console.write_line();
        console.write_line("  Generovat postavu ...... Enter");
        console.write_line("  Konec programu ......... Escape");
        console.set_text_color(color::kLightGrey);
        console.write_line();
        console.write_line("Stiskni klavesu (Enter/Esc)");
        const std::uint8_t key = console.read_key();
        if (key == key::kEscape) return false;
        // Other keys fall through and the menu is drawn anew.
        if (key == key::kEnter) return true;
    }
}

std::int32_t ask_race(Console& console) { return ask_code(console, kRacePrompt, race_catalogue); }

std::int32_t ask_profession(Console& console) {
    return ask_code(console, kProfessionPrompt, profession_catalogue);
}

// Folding the case here lets run_program compare with capitals alone, so n works like N.
std::uint8_t ask_next_action(Console& console) { return Console::upcase_char(console.read_key()); }

void show_farewell(Console& console) {
    console.set_text_color(color::kWhite);
    console.clear_screen();
    console.write_line(kFarewellCredits);
    console.write_line(kFarewellUrl);
    console.write_line(kFarewellEmail);
    console.delay_ms(500);
}

int run_program(Console& console, const ProgramStart& start, RunState& run) {
    // One record for the whole run; only the two codes carry over between passes.
    CharacterSheet& sheet = run.sheet;
    console.write_line(kStartBanner);
    // chosen() looks at the race alone, so a start with a race must bring a valid profession too:
    // the prompts that enforce the ranges are skipped.
    bool generate = start.chosen();
    // The first pass of a chosen start rolls from its time, the others from the clock.
    bool from_start_time = generate;
    if (generate) {
        // The black background that the menu would have set.
        console.set_text_background(color::kBlack);
        sheet.race = start.race;
        sheet.profession = start.profession;
    } else {
        run.stage = RunState::Stage::Menu;
        generate = show_main_menu(console);
        if (generate) {
            run.stage = RunState::Stage::Choosing;
            sheet.race = ask_race(console);
            sheet.profession = ask_profession(console);
        }
    }
    while (generate) {
        run.stage = RunState::Stage::Rolling;
        console.set_text_color(color::kLightGrey);
        console.clear_screen();
        console.write_line("Pockejte prosim...");
        if (from_start_time) {
            console.randomize(start.time);
            run.rolled = start.time;
            // Cleared after one use, or N would seed each further pass with the start's time
            // again.
            from_start_time = false;
        } else {
            run.rolled = console.randomize();
        }
        roll_character(sheet, console.generator());
        derive_values(sheet);
        show_sheet(console, sheet);
        // Set only once the record is derived and shown, because the web page hands out the sheet
        // and its link at this stage alone.
        run.stage = RunState::Stage::Sheet;
        const std::uint8_t action = ask_next_action(console);
        if (action == 'E') {
            run.stage = RunState::Stage::Export;
            export_sheet(console, sheet);
        }
        // After an export the action is still E, so the run ends; only N makes another pass, with
        // the same two codes.
        generate = action == 'N';
    }
    run.stage = RunState::Stage::Farewell;
    show_farewell(console);
    return kExitDone;
}

int run_program(Console& console) {
    RunState run;
    return run_program(console, {}, run);
}

}  // namespace tarbik
