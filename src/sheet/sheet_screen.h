// The sheet screen: the rolled character in colour, and the action prompt.
#pragma once

#include "console/console.h"
#include "rules/character.h"

namespace tarbik {

// Clears the screen and draws the 24 rows of the sheet; the cursor is left at
// the start of row 25. Entered in colour 7; leaves colour 15 in force.
void show_sheet(Console& console, const CharacterSheet& sheet);

}  // namespace tarbik
