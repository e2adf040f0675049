// The program flow: start banner, main menu, the race and profession
// prompts, the generation passes and the farewell.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/version.h"
#include "console/console.h"

namespace tarbik {

// Credits and the title, in one place; the version comes from the build.
inline constexpr std::string_view kStartBanner = "Tarbik verze " TARBIK_VERSION " - autori projektu Tarbik, 2026";
inline constexpr std::string_view kFarewellCredits = "Tarbik v." TARBIK_VERSION " - autori projektu Tarbik, 2026";
// The main menu's title bar: 79 columns, so that column 80 keeps the colour
// of the clear.
inline constexpr std::string_view kMenuTitle =
    "   TARBIK - program na generovani osobniho deniku do DrD   verze " TARBIK_VERSION "          ";
static_assert(kMenuTitle.size() == 79, "a version of another length needs other padding in the title");
inline constexpr std::string_view kFarewellUrl = "URL: https://example.org/tarbik";
inline constexpr std::string_view kFarewellEmail = "E-mail: tarbik@example.org";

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
