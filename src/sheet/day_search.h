// Which times of day roll a character's five attributes, for any party:
// the whole day gone through once for every pair asked about together.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/character.h"
#include "rules/dice.h"

namespace tarbik {

// Which times of day roll a character: how many, and the first after midnight.
struct ClockTimes {
    std::int32_t count = 0;
    std::int32_t first = 0;  // hundredths after midnight, when count > 0
};

// The generator's states after each of the seven draws of a roll are the
// same for every race and profession at one time of day: only the dice that
// read them differ. A pair's attributes are fixed by the draws of the three
// attributes its profession keeps from the race (each read by the race's
// die for it) and by the profession's two draws. Pairs whose profession and
// whose dice for the kept attributes are the same share one table, by those
// five draws, of how many times of day give them and the first that does.
//
// want() tells of a sheet to come; the first times() that needs a table not
// built yet builds, in one pass over the day, every table wanted so far.
class DaySearch {
public:
    DaySearch();

    // A sheet whose times will be asked for (race and profession valid).
    void want(const CharacterSheet& sheet);
    // The times of day that roll these five attributes for the sheet's race
    // and profession; none for attributes outside their dice.
    ClockTimes times(const CharacterSheet& sheet);
    // How many passes over the day were made, and over how many tables.
    int passes() const { return passes_; }
    int tables() const;

private:
    struct Table {
        std::int32_t profession = 0;
        // The three draws (1 .. 5) that read the kept attributes, and their dice.
        std::array<std::int32_t, 3> draws{};
        std::array<std::uint32_t, 3> spans{};
        std::array<std::uint32_t, 2> reroll_spans{};
        bool wanted = false;
        std::vector<ClockTimes> times;  // empty until built
    };

    std::size_t table_of(const CharacterSheet& sheet) const;
    void build_wanted();

    std::array<std::size_t, kRaceCount * kProfessionCount> table_of_pair_{};
    std::vector<Table> tables_;
    int passes_ = 0;
};

}  // namespace tarbik
