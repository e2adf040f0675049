// A character written down (a sheet or a row read back), read by the rules:
// its names, then its five attributes within the dice of its race and
// profession, and everything else derived from them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rules/character.h"
#include "rules/dice.h"

namespace tarbik {

// The lowest and the highest value of one attribute.
struct AttributeRange {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;

    friend constexpr bool operator==(const AttributeRange&, const AttributeRange&) = default;
};

// The lowest and highest value that the dice of the sheet's race and
// profession (valid codes) give an attribute (0 strength .. 4 charisma).
AttributeRange attribute_range(const CharacterSheet& sheet, std::int32_t attribute_index);

enum class WrittenProblem {
    None,
    UnknownRace,        // no race has the sheet name written
    UnknownProfession,  // no profession has it
    OutOfRange,         // an attribute the pair's dice cannot give
};

struct WrittenReading {
    WrittenProblem problem = WrittenProblem::None;
    std::int32_t attribute = 0;  // OutOfRange: 0 strength .. 4 charisma, the first one outside
    AttributeRange range;        // OutOfRange: what the dice give it
};

// Reads the race and the profession by their sheet names (HOBIT, VALECNIK)
// into `sheet`, then the five attributes (in the order of all_attributes),
// each checked against its dice in that order; when every one is within,
// derives the rest of the sheet.
WrittenReading read_written_character(CharacterSheet& sheet, std::string_view race, std::string_view profession,
                                      const std::array<std::int32_t, kAttributeCount>& attributes);

}  // namespace tarbik
