// The columns of the table formats (csv, json): each one's ASCII name and the
// sheet's number or name under it, then the clock time that rolled it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/character.h"

namespace tarbik {

struct Column {
    std::string_view name;
    std::int32_t CharacterSheet::*number = nullptr;
    std::string_view CharacterSheet::*text = nullptr;
};

inline constexpr std::array<Column, 18> kColumns{{
    {"rasa", nullptr, &CharacterSheet::race_name},
    {"povolani", nullptr, &CharacterSheet::profession_name},
    {"sila", &CharacterSheet::strength},
    {"sila_oprava", &CharacterSheet::strength_bonus},
    {"obratnost", &CharacterSheet::dexterity},
    {"obratnost_oprava", &CharacterSheet::dexterity_bonus},
    {"odolnost", &CharacterSheet::constitution},
    {"odolnost_oprava", &CharacterSheet::constitution_bonus},
    {"inteligence", &CharacterSheet::intelligence},
    {"inteligence_oprava", &CharacterSheet::intelligence_bonus},
    {"charisma", &CharacterSheet::charisma},
    {"charisma_oprava", &CharacterSheet::charisma_bonus},
    {"zivoty", &CharacterSheet::hit_points},
    {"magy", &CharacterSheet::magic_points},
    {"postreh_objekty", &CharacterSheet::objects_perception},
    {"postreh_mechanismy", &CharacterSheet::mechanisms_perception},
    {"nosnost", &CharacterSheet::carry_base},
    {"pohyblivost", &CharacterSheet::movement},
}};
inline constexpr std::string_view kTimeColumn = "cas";
inline constexpr std::size_t kRowFields = kColumns.size() + 1;

// The separators that a CSV output may have between its fields: none of them
// can stand in a value (capitals, digits, "-", ":" and "."), and spreadsheets
// know each. A comma as RFC 4180 has it; a semicolon where the comma is the
// decimal point (as in Czech); a tab.
inline constexpr std::string_view kCsvSeparators = ",;\t";

}  // namespace tarbik
