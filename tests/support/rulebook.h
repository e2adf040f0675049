// The rules of character generation for the C++ tests, apart from the
// program's own tables: what a test expects of a sheet comes from here, so
// that a wrong number in the program's tables is not also the number the test
// expects. The tables are stated once, in rulebook.json; the build writes
// them out as rulebook_tables.h (rulebook_header.py), included below, and
// the Python tests read them through rulebook.py.
//
// Codes are the numbers typed at the prompts (race 1..7, profession 1..5);
// attributes are always strength, dexterity, constitution, intelligence,
// charisma (index 0..4).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarbik::rulebook {

inline constexpr int kAttributes = 5;

using Attributes = std::array<std::int32_t, kAttributes>;

// random_below(span) + base.
struct Die {
    std::int32_t span;
    std::int32_t base;
};

struct Range {
    std::int32_t lowest;
    std::int32_t highest;
};

struct RaceRules {
    std::string_view name;  // as on the sheet
    std::array<Die, kAttributes> dice;
    Attributes corrections;  // added only to the profession's two attributes
    std::string_view size_class;
    std::int32_t objects_perception_bonus;
    std::int32_t mechanisms_perception_bonus;
    std::int32_t movement_base;
};

inline constexpr int kNoMagic = -1;

struct ProfessionRules {
    std::string_view name;  // as on the sheet
    std::array<int, 2> rerolled;  // the attributes rolled again, in draw order
    std::array<Die, 2> reroll_dice;
    std::int32_t hit_point_base;
    int magic_attribute;  // kNoMagic, or the attribute that gives magic points
    std::int32_t top_magic_threshold;  // the attribute value that gives 9
};

// A bonus for the values up to `highest` (and above the step before).
struct BonusStep {
    std::int32_t highest;
    std::int32_t bonus;
};

// The magic points of a value from `lowest` (and below the step before).
struct MagicStep {
    std::int32_t lowest;
    std::int32_t points;
};

// The values that occur over all rolls of all pairs, by the record's field
// names; each bound is met by some roll.
struct FieldRange {
    std::string_view field;
    Range range;
};

}  // namespace tarbik::rulebook

// kRaces, kProfessions and the tables: kRaceRules and kProfessionRules (by
// code - 1), kBonuses, kTopMagicPoints, kMagicSteps, kMagicPoints (the points
// of a profession with magic; one without has 0), the generator's constants,
// the constants of the derived values (kCarryBase and the others, with the
// attributes they are derived from as indexes: kStrength, kPerceptionAttribute),
// kPairRanges (the range of every attribute of every pair as the rules print
// it, by race code - 1, then profession code - 1) and kFieldRanges.
#include "rulebook_tables.h"

namespace tarbik::rulebook {

constexpr const RaceRules& race_rules(int race) { return kRaceRules[static_cast<std::size_t>(race - 1)]; }
constexpr const ProfessionRules& profession_rules(int profession) {
    return kProfessionRules[static_cast<std::size_t>(profession - 1)];
}

// The bonus of an attribute value 1..21.
constexpr std::int32_t bonus(std::int32_t value) {
    for (const BonusStep& step : kBonuses) {
        if (value <= step.highest) return step.bonus;
    }
    return kBonuses.back().bonus;
}

constexpr std::int32_t magic_points(int profession, const Attributes& attributes) {
    const ProfessionRules& rules = profession_rules(profession);
    if (rules.magic_attribute == kNoMagic) return 0;
    const std::int32_t value = attributes[static_cast<std::size_t>(rules.magic_attribute)];
    if (value >= rules.top_magic_threshold) return kTopMagicPoints;
    for (const MagicStep& step : kMagicSteps) {
        if (value >= step.lowest) return step.points;
    }
    return 0;
}

// The seed that a pass takes from the clock's time of day.
constexpr std::uint32_t seed_from_time(int hour, int minute, int second, int hundredths) {
    return ((static_cast<std::uint32_t>(second) * 256u + static_cast<std::uint32_t>(hundredths)) << 16) +
           static_cast<std::uint32_t>(hour) * 256u + static_cast<std::uint32_t>(minute);
}

// The generator that a pass draws from: a 32-bit state stepped by the
// rules' multiplier and increment before each draw; random_below(n) is the
// top of state * n, 0..n-1.
class Generator {
public:
    constexpr explicit Generator(std::uint32_t seed) : state_(seed) {}

    constexpr std::int32_t random_below(std::int32_t n) {
        state_ = state_ * kGeneratorMultiplier + kGeneratorIncrement;
        return static_cast<std::int32_t>((std::uint64_t{state_} * static_cast<std::uint32_t>(n)) >> 32);
    }

private:
    std::uint32_t state_;
};

// The five attributes that seven draws give: the race's five in attribute
// order, then the profession's two, each corrected by the race.
// draw(n) answers 0..n-1.
template <typename Draw>
constexpr Attributes roll(int race, int profession, Draw&& draw) {
    const RaceRules& r = race_rules(race);
    const ProfessionRules& p = profession_rules(profession);
    Attributes attributes{};
    for (std::size_t k = 0; k < kAttributes; ++k) attributes[k] = r.dice[k].base + draw(r.dice[k].span);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto a = static_cast<std::size_t>(p.rerolled[k]);
        attributes[a] = p.reroll_dice[k].base + draw(p.reroll_dice[k].span) + r.corrections[a];
    }
    return attributes;
}

// Everything a sheet shows for a race, a profession and five attributes.
struct Sheet {
    std::string_view race_name;
    std::string_view profession_name;
    Attributes attributes;
    Attributes bonuses;
    std::int32_t hit_points;
    std::int32_t magic_points;
    std::string_view size_class;
    std::int32_t objects_perception_bonus;
    std::int32_t mechanisms_perception_bonus;
    std::int32_t objects_perception;
    std::int32_t mechanisms_perception;
    std::int32_t carry_base;  // the loads are 1 to kLoads times this
    std::int32_t movement_modifier;
    std::int32_t movement;

    friend constexpr bool operator==(const Sheet&, const Sheet&) = default;
};

constexpr Sheet derive(int race, int profession, const Attributes& attributes) {
    const RaceRules& r = race_rules(race);
    const ProfessionRules& p = profession_rules(profession);
    Sheet s{};
    s.race_name = r.name;
    s.profession_name = p.name;
    s.attributes = attributes;
    for (std::size_t k = 0; k < kAttributes; ++k) s.bonuses[k] = bonus(attributes[k]);
    s.hit_points = p.hit_point_base + s.bonuses[kHitPointsBonusOf];
    s.magic_points = magic_points(profession, attributes);
    s.size_class = r.size_class;
    s.objects_perception_bonus = r.objects_perception_bonus;
    s.mechanisms_perception_bonus = r.mechanisms_perception_bonus;
    s.objects_perception = attributes[kPerceptionAttribute] + r.objects_perception_bonus;
    s.mechanisms_perception =
        attributes[kPerceptionAttribute] / kMechanismsPerceptionDivisor + r.mechanisms_perception_bonus;
    s.carry_base = kCarryBase + kCarryPerStrengthBonus * s.bonuses[kStrength];
    s.movement_modifier =
        kMovementPerStrengthBonus * s.bonuses[kStrength] + kMovementPerDexterityBonus * s.bonuses[kDexterity];
    s.movement = r.movement_base + s.movement_modifier;
    return s;
}

// The five attributes that a pass rolls from a seed.
constexpr Attributes roll_from_seed(int race, int profession, std::uint32_t seed) {
    Generator generator(seed);
    return roll(race, profession, [&generator](std::int32_t n) { return generator.random_below(n); });
}

constexpr const std::array<Range, kAttributes>& pair_ranges(int race, int profession) {
    return kPairRanges[static_cast<std::size_t>(race - 1)][static_cast<std::size_t>(profession - 1)];
}

// The printed ranges are those of the dice above: always the lowest answer
// gives the lower bounds, always the highest the upper ones.
constexpr bool printed_ranges_match_the_dice() {
    for (int race = 1; race <= kRaces; ++race) {
        for (int profession = 1; profession <= kProfessions; ++profession) {
            const Attributes lowest = roll(race, profession, [](std::int32_t) { return 0; });
            const Attributes highest = roll(race, profession, [](std::int32_t n) { return n - 1; });
            for (std::size_t k = 0; k < kAttributes; ++k) {
                const Range range = pair_ranges(race, profession)[k];
                if (range.lowest != lowest[k] || range.highest != highest[k]) return false;
            }
        }
    }
    return true;
}
static_assert(printed_ranges_match_the_dice());

constexpr Range magic_range(int profession) {
    return profession_rules(profession).magic_attribute == kNoMagic ? Range{0, 0} : kMagicPoints;
}

}  // namespace tarbik::rulebook
