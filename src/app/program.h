// The program flow: start banner, main menu, the race and profession
// prompts, the generation passes and the farewell.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/credits.h"
#include "console/console.h"

namespace tarbik {

// The whole run; returns the exit status, 0. Ctrl-Break and the end of
// input end it early by the console's ProgramExit instead.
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
