// The program flow: start banner, main menu, the race and profession
// prompts, the generation passes and the farewell.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/credits.h"
#include "console/console.h"
#include "rules/character.h"

namespace tarbik {

// How a run begins: at the main menu, or with the race and profession
// chosen already (a link to a roll), straight at its first pass, as if both
// had been typed and the clock had read the time given.
struct ProgramStart {
    std::int32_t race = 0;        // both valid codes, or both 0 for the menu
    std::int32_t profession = 0;
    TimeOfDay time{};             // seeds the first pass of a chosen start
    bool chosen() const { return race != 0; }
};

// Where a run stands, and its one character: what a host around the
// program reads between two keys (a web page prints the sheet on the
// screen, and offers a new build at the menu).
struct RunState {
    enum class Stage : std::uint8_t { Starting, Menu, Choosing, Rolling, Sheet, Export, Farewell };
    Stage stage = Stage::Starting;
    CharacterSheet sheet;  // the run's one record; on the screen at Stage::Sheet
    TimeOfDay rolled{};    // the time of day that seeded the sheet's roll
};

// The whole run; returns the exit status, 0. Ctrl-Break and the end of
// input end it early by the console's ProgramExit instead.
int run_program(Console& console, const ProgramStart& start, RunState& run);
// From the main menu, with a state of its own.
int run_program(Console& console);

// True for Enter (generate), false for Escape (end).
bool show_main_menu(Console& console);
// Asks until a code in range is typed.
std::int32_t ask_race(Console& console);
std::int32_t ask_profession(Console& console);
// One key; the letters a to z as capitals.
std::uint8_t ask_next_action(Console& console);
void show_farewell(Console& console);

}  // namespace tarbik
