/*
 * Turns two names and five numbers into a filled sheet, or tells the first thing that stops it.
 * The names become codes first, because the bounds of an attribute depend on both. Those bounds
 * come from running roll_character twice with scripted draws, so they follow the dice tables
 * without restating them.
 */
#include "rules/written_character.h"

#include "rules/catalogue_names.h"
#include "rules/derive.h"

namespace tarbik {

namespace {

// Draws that are always the lowest or always the highest a die can give.
struct EndOfEveryDie {
    bool highest = false;
    std::int32_t random_below(std::int32_t n) const { return highest ? n - 1 : 0; }
};

}  // namespace

AttributeRange attribute_range(const CharacterSheet& sheet, std::int32_t attribute_index) {
    CharacterSheet lowest;
    lowest.race = sheet.race;
    lowest.profession = sheet.profession;
    CharacterSheet highest = lowest;
    EndOfEveryDie low{false};
    EndOfEveryDie high{true};
    // The real roll takes in rerolls and corrections: a Hobit Valecnik's strength is rolled again
    // on {6, 13} and corrected by -5, so draws 0 and 5 give 8 and 13.
    roll_character(lowest, low);
    roll_character(highest, high);
    const auto attribute = all_attributes[static_cast<std::size_t>(attribute_index)];
    return {attribute_field(lowest, attribute), attribute_field(highest, attribute)};
}

WrittenReading read_written_character(CharacterSheet& sheet, std::string_view race, std::string_view profession,
                                      const std::array<std::int32_t, kAttributeCount>& attributes) {
    WrittenReading reading;
    sheet.race = race_of_sheet_name(race);
    sheet.profession = profession_of_sheet_name(profession);
    // Code 0 must return here, since the dice tables are indexed by code - 1. An early return
    // leaves the sheet partly filled, without derived values.
    if (sheet.race == 0) {
        reading.problem = WrittenProblem::UnknownRace;
        return reading;
    }
    if (sheet.profession == 0) {
        reading.problem = WrittenProblem::UnknownProfession;
        return reading;
    }
    for (std::size_t k = 0; k < attributes.size(); ++k) attribute_field(sheet, all_attributes[k]) = attributes[k];
    for (std::int32_t k = 0; k < kAttributeCount; ++k) {
        const AttributeRange range = attribute_range(sheet, k);
        const std::int32_t value = attributes[static_cast<std::size_t>(k)];
        if (value < range.lowest || value > range.highest) {
            reading.problem = WrittenProblem::OutOfRange;
            reading.attribute = k;
            reading.range = range;
            return reading;
        }
    }
    derive_values(sheet);
    return reading;
}

}  // namespace tarbik
