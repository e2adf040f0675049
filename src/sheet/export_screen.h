// The export screen: the sheet saved to a text file whose name the user types.
#pragma once

#include "console/console.h"
#include "rules/character.h"

namespace tarbik {

// Asks for a name and writes the file; a name under which the file cannot
// be written is reported and another one asked for. Entered in colour 15;
// returns once "Ulozeno." is shown.
void export_sheet(Console& console, const CharacterSheet& sheet);

}  // namespace tarbik
