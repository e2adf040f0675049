// The rules of character generation, written out once for the C++ tests, by
// hand and apart from the program's own tables: what a test expects of a
// sheet comes from here, so that a wrong number in the program's tables is
// not also the number the test expects.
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

inline constexpr int kRaces = 7;
inline constexpr int kProfessions = 5;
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

// Indexed by race code - 1.
inline constexpr std::array<RaceRules, kRaces> kRaceRules{{
    //           str      dex      con      int      cha       corrections
    {"HOBIT", {{{6, 3}, {6, 11}, {6, 8}, {6, 10}, {11, 8}}}, {-5, 2, 0, -2, 3}, "A", 0, 5, 10},
    {"KUDUK", {{{6, 5}, {6, 10}, {6, 10}, {6, 9}, {6, 7}}}, {-3, 1, 1, -2, 0}, "A", 0, 5, 9},
    {"TRPASLIK", {{{6, 7}, {6, 7}, {6, 12}, {6, 8}, {6, 7}}}, {1, -2, 3, -3, -2}, "A", 5, 0, 8},
    {"ELF", {{{6, 6}, {6, 10}, {6, 6}, {6, 12}, {11, 8}}}, {0, 1, -4, 2, 2}, "B", 0, 5, 12},
    {"CLOVEK", {{{11, 6}, {6, 9}, {6, 9}, {6, 10}, {16, 2}}}, {0, 0, 0, 0, 0}, "B", 0, 0, 11},
    {"BARBAR", {{{6, 10}, {6, 8}, {6, 11}, {6, 6}, {16, 1}}}, {1, -1, 1, 0, -2}, "B", 5, 0, 12},
    {"KROLL", {{{6, 11}, {6, 5}, {6, 13}, {6, 2}, {11, 1}}}, {3, -4, 3, -6, -5}, "C", 5, 0, 11},
}};

inline constexpr int kNoMagic = -1;

struct ProfessionRules {
    std::string_view name;  // as on the sheet
    std::array<int, 2> rerolled;  // the attributes rolled again, in draw order
    std::array<Die, 2> reroll_dice;
    std::int32_t hit_point_base;
    int magic_attribute;  // kNoMagic, or the attribute that gives magic points
    std::int32_t top_magic_threshold;  // the attribute value that gives 9
};

// Indexed by profession code - 1.
inline constexpr std::array<ProfessionRules, kProfessions> kProfessionRules{{
    {"VALECNIK", {0, 2}, {{{6, 13}, {6, 13}}}, 10, kNoMagic, 0},
    {"HRANICAR", {0, 3}, {{{6, 11}, {6, 12}}}, 8, kNoMagic, 0},
    {"ALCHYMISTA", {1, 2}, {{{6, 13}, {6, 12}}}, 7, 1, 17},
    {"KOUZELNIK", {3, 4}, {{{6, 14}, {6, 13}}}, 6, 3, 18},
    {"ZLODEJ", {1, 4}, {{{6, 14}, {6, 12}}}, 6, kNoMagic, 0},
}};

constexpr const RaceRules& race_rules(int race) { return kRaceRules[static_cast<std::size_t>(race - 1)]; }
constexpr const ProfessionRules& profession_rules(int profession) {
    return kProfessionRules[static_cast<std::size_t>(profession - 1)];
}

// The bonus of an attribute value 1..21.
constexpr std::int32_t bonus(std::int32_t value) {
    if (value <= 1) return -5;
    if (value <= 3) return -4;
    if (value <= 5) return -3;
    if (value <= 7) return -2;
    if (value <= 9) return -1;
    if (value <= 12) return 0;
    if (value <= 14) return 1;
    if (value <= 16) return 2;
    if (value <= 18) return 3;
    if (value <= 20) return 4;
    return 5;
}

constexpr std::int32_t magic_points(int profession, const Attributes& attributes) {
    const ProfessionRules& rules = profession_rules(profession);
    if (rules.magic_attribute == kNoMagic) return 0;
    const std::int32_t value = attributes[static_cast<std::size_t>(rules.magic_attribute)];
    if (value >= rules.top_magic_threshold) return 9;
    if (value >= 12) return 8;
    if (value >= 8) return 7;
    return 0;
}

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
    std::int32_t carry_base;  // the loads are 1, 2, 3 and 4 times this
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
    s.hit_points = p.hit_point_base + s.bonuses[2];
    s.magic_points = magic_points(profession, attributes);
    s.size_class = r.size_class;
    s.objects_perception_bonus = r.objects_perception_bonus;
    s.mechanisms_perception_bonus = r.mechanisms_perception_bonus;
    s.objects_perception = attributes[3] + r.objects_perception_bonus;
    s.mechanisms_perception = attributes[3] / 2 + r.mechanisms_perception_bonus;
    s.carry_base = 360 + 30 * s.bonuses[0];
    s.movement_modifier = 2 * s.bonuses[0] + s.bonuses[1];
    s.movement = r.movement_base + s.movement_modifier;
    return s;
}

// The range of every attribute of every pair, as the rules print it; by race
// code, then profession code.
inline constexpr std::array<std::array<std::array<Range, kAttributes>, kProfessions>, kRaces> kPairRanges{{
    {{
        {{{8, 13}, {11, 16}, {13, 18}, {10, 15}, {8, 18}}},   // Hobit Valecnik
        {{{6, 11}, {11, 16}, {8, 13}, {10, 15}, {8, 18}}},    // Hobit Hranicar
        {{{3, 8}, {15, 20}, {12, 17}, {10, 15}, {8, 18}}},    // Hobit Alchymista
        {{{3, 8}, {11, 16}, {8, 13}, {12, 17}, {16, 21}}},    // Hobit Kouzelnik
        {{{3, 8}, {16, 21}, {8, 13}, {10, 15}, {15, 20}}},    // Hobit Zlodej
    }},
    {{
        {{{10, 15}, {10, 15}, {14, 19}, {9, 14}, {7, 12}}},   // Kuduk Valecnik
        {{{8, 13}, {10, 15}, {10, 15}, {10, 15}, {7, 12}}},   // Kuduk Hranicar
        {{{5, 10}, {14, 19}, {13, 18}, {9, 14}, {7, 12}}},    // Kuduk Alchymista
        {{{5, 10}, {10, 15}, {10, 15}, {12, 17}, {13, 18}}},  // Kuduk Kouzelnik
        {{{5, 10}, {15, 20}, {10, 15}, {9, 14}, {12, 17}}},   // Kuduk Zlodej
    }},
    {{
        {{{14, 19}, {7, 12}, {16, 21}, {8, 13}, {7, 12}}},    // Trpaslik Valecnik
        {{{12, 17}, {7, 12}, {12, 17}, {9, 14}, {7, 12}}},    // Trpaslik Hranicar
        {{{7, 12}, {11, 16}, {15, 20}, {8, 13}, {7, 12}}},    // Trpaslik Alchymista
        {{{7, 12}, {7, 12}, {12, 17}, {11, 16}, {11, 16}}},   // Trpaslik Kouzelnik
        {{{7, 12}, {12, 17}, {12, 17}, {8, 13}, {10, 15}}},   // Trpaslik Zlodej
    }},
    {{
        {{{13, 18}, {10, 15}, {9, 14}, {12, 17}, {8, 18}}},   // Elf Valecnik
        {{{11, 16}, {10, 15}, {6, 11}, {14, 19}, {8, 18}}},   // Elf Hranicar
        {{{6, 11}, {14, 19}, {8, 13}, {12, 17}, {8, 18}}},    // Elf Alchymista
        {{{6, 11}, {10, 15}, {6, 11}, {16, 21}, {15, 20}}},   // Elf Kouzelnik
        {{{6, 11}, {15, 20}, {6, 11}, {12, 17}, {14, 19}}},   // Elf Zlodej
    }},
    {{
        {{{13, 18}, {9, 14}, {13, 18}, {10, 15}, {2, 17}}},   // Clovek Valecnik
        {{{11, 16}, {9, 14}, {9, 14}, {12, 17}, {2, 17}}},    // Clovek Hranicar
        {{{6, 16}, {13, 18}, {12, 17}, {10, 15}, {2, 17}}},   // Clovek Alchymista
        {{{6, 16}, {9, 14}, {9, 14}, {14, 19}, {13, 18}}},    // Clovek Kouzelnik
        {{{6, 16}, {14, 19}, {9, 14}, {10, 15}, {12, 17}}},   // Clovek Zlodej
    }},
    {{
        {{{14, 19}, {8, 13}, {14, 19}, {6, 11}, {1, 16}}},    // Barbar Valecnik
        {{{12, 17}, {8, 13}, {11, 16}, {12, 17}, {1, 16}}},   // Barbar Hranicar
        {{{10, 15}, {12, 17}, {13, 18}, {6, 11}, {1, 16}}},   // Barbar Alchymista
        {{{10, 15}, {8, 13}, {11, 16}, {14, 19}, {11, 16}}},  // Barbar Kouzelnik
        {{{10, 15}, {13, 18}, {11, 16}, {6, 11}, {10, 15}}},  // Barbar Zlodej
    }},
    {{
        {{{16, 21}, {5, 10}, {16, 21}, {2, 7}, {1, 11}}},     // Kroll Valecnik
        {{{14, 19}, {5, 10}, {13, 18}, {6, 11}, {1, 11}}},    // Kroll Hranicar
        {{{11, 16}, {9, 14}, {15, 20}, {2, 7}, {1, 11}}},     // Kroll Alchymista
        {{{11, 16}, {5, 10}, {13, 18}, {8, 13}, {8, 13}}},    // Kroll Kouzelnik
        {{{11, 16}, {10, 15}, {13, 18}, {2, 7}, {7, 12}}},    // Kroll Zlodej
    }},
}};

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

// The values that occur over all rolls of all pairs, by the record's field
// names; each bound is met by some roll.
struct FieldRange {
    std::string_view field;
    Range range;
};

inline constexpr std::array<FieldRange, 17> kFieldRanges{{
    {"strength", {3, 21}},
    {"dexterity", {5, 21}},
    {"constitution", {6, 21}},
    {"intelligence", {2, 21}},
    {"charisma", {1, 21}},
    {"strength_bonus", {-4, 5}},
    {"dexterity_bonus", {-3, 5}},
    {"constitution_bonus", {-2, 5}},
    {"intelligence_bonus", {-4, 5}},
    {"charisma_bonus", {-5, 5}},
    {"hit_points", {4, 15}},
    {"magic_points", {0, 9}},
    {"objects_perception", {7, 24}},
    {"mechanisms_perception", {1, 15}},
    {"carry_base", {240, 510}},  // always a multiple of 30
    {"movement_modifier", {-8, 10}},
    {"movement", {2, 21}},
}};

// The magic points of a profession with magic; one without has 0.
inline constexpr Range kMagicPoints{7, 9};

constexpr Range magic_range(int profession) {
    return profession_rules(profession).magic_attribute == kNoMagic ? Range{0, 0} : kMagicPoints;
}

}  // namespace tarbik::rulebook
