// A character as the program rolls one at a time of day: the generator
// seeded from the time, the five attributes rolled, the rest derived.
#pragma once

#include "base/clock.h"
#include "base/generator.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"

namespace tarbik {

// The five attributes that `time` rolls for the sheet's race and profession
// (valid codes); nothing else of the sheet is written.
constexpr void roll_attributes_at(CharacterSheet& sheet, const TimeOfDay& time) {
    Generator generator(seed_from_time(time));
    roll_character(sheet, generator);
}

// The whole character that `time` rolls for the sheet's race and profession.
constexpr void roll_character_at(CharacterSheet& sheet, const TimeOfDay& time) {
    roll_attributes_at(sheet, time);
    derive_values(sheet);
}

}  // namespace tarbik
