// Characters for tests: a race, a profession and five attributes, with every
// other value derived as a pass derives it.
#pragma once

#include <array>
#include <cstdint>

#include "rules/character.h"
#include "rules/derive.h"

namespace tarbik::testing {

// Attributes in the order strength, dexterity, constitution, intelligence, charisma.
inline CharacterSheet character(Race race, Profession profession, std::array<std::int32_t, 5> attributes) {
    CharacterSheet sheet;
    sheet.race = static_cast<std::int32_t>(race);
    sheet.profession = static_cast<std::int32_t>(profession);
    sheet.strength = attributes[0];
    sheet.dexterity = attributes[1];
    sheet.constitution = attributes[2];
    sheet.intelligence = attributes[3];
    sheet.charisma = attributes[4];
    derive_values(sheet);
    return sheet;
}

}  // namespace tarbik::testing
