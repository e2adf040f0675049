// The values that follow from the race, the profession and the five rolled
// attributes: names, bonuses, hit points, magic points, size class,
// perception, carrying base and movement.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/character.h"
#include "rules/dice.h"

namespace tarbik {

inline constexpr std::int32_t kLowestAttribute = 1;
inline constexpr std::int32_t kHighestAttribute = 21;

// The bonus of every attribute value from 1 to 21, indexed by value - 1.
inline constexpr std::array<std::int32_t, kHighestAttribute - kLowestAttribute + 1> bonus_table{
    -5,          // 1
    -4, -4,      // 2, 3
    -3, -3,      // 4, 5
    -2, -2,      // 6, 7
    -1, -1,      // 8, 9
    0,  0,  0,   // 10, 11, 12
    +1, +1,      // 13, 14
    +2, +2,      // 15, 16
    +3, +3,      // 17, 18
    +4, +4,      // 19, 20
    +5,          // 21
};

// The dice give only 1..21. A value outside that range gets the bonus of the
// nearer end, -5 below and +5 above.
constexpr std::int32_t attribute_bonus(std::int32_t value) {
    const std::int32_t in_table = std::clamp(value, kLowestAttribute, kHighestAttribute);
    return bonus_table[static_cast<std::size_t>(in_table - kLowestAttribute)];
}

struct RaceTraits {
    Race race;
    char size_class = 'A';  // the one letter of the sheet's size class
    std::int32_t objects_perception_bonus = 0;
    std::int32_t mechanisms_perception_bonus = 0;
    std::int32_t movement_base = 0;
};

// Indexed by race code - 1.
inline constexpr std::array<RaceTraits, kRaceCount> race_traits{{
    //                size  objects mechanisms movement
    {Race::Hobit,     'A',  0,      5,         10},
    {Race::Kuduk,     'A',  0,      5,         9},
    {Race::Trpaslik,  'A',  5,      0,         8},
    {Race::Elf,       'B',  0,      5,         12},
    {Race::Clovek,    'B',  0,      0,         11},
    {Race::Barbar,    'B',  5,      0,         12},
    {Race::Kroll,     'C',  5,      0,         11},
}};

// Magic points by one attribute: the last step whose threshold the attribute
// reaches gives the points, and none reached gives 0.
struct MagicStep {
    std::int32_t threshold = 0;
    std::int32_t points = 0;
};

struct MagicRule {
    Attribute attribute = Attribute::Strength;
    std::array<MagicStep, 3> steps{};  // thresholds rising
};

struct ProfessionTraits {
    Profession profession;
    std::int32_t hit_point_base = 0;
    std::optional<MagicRule> magic;  // none: magic_points is 0
};

// Indexed by profession code - 1.
inline constexpr std::array<ProfessionTraits, kProfessionCount> profession_traits{{
    {Profession::Valecnik,   10, std::nullopt},
    {Profession::Hranicar,   8,  std::nullopt},
    {Profession::Alchymista, 7,  MagicRule{Attribute::Dexterity, {{{8, 7}, {12, 8}, {17, 9}}}}},
    {Profession::Kouzelnik,  6,  MagicRule{Attribute::Intelligence, {{{8, 7}, {12, 8}, {18, 9}}}}},
    {Profession::Zlodej,     6,  std::nullopt},
}};

constexpr std::int32_t magic_points(const MagicRule& rule, std::int32_t value) {
    std::int32_t points = 0;
    for (const MagicStep& step : rule.steps) {
        if (value >= step.threshold) points = step.points;
    }
    return points;
}

// carry_base = 360 + 30 x strength bonus, so 210 .. 510.
inline constexpr std::int32_t kCarryBaseAtZero = 360;
inline constexpr std::int32_t kCarryPerBonus = 30;

// The bonus field of every attribute, indexed by Attribute.
inline constexpr std::array<std::int32_t CharacterSheet::*, kAttributeCount> bonus_fields{
    &CharacterSheet::strength_bonus,     &CharacterSheet::dexterity_bonus,
    &CharacterSheet::constitution_bonus, &CharacterSheet::intelligence_bonus,
    &CharacterSheet::charisma_bonus,
};

// Sets every value of the sheet but the codes and the attributes, from the
// sheet's race and profession (valid codes) and its five attributes. Every
// field is written on every call, so nothing is left over from an earlier one.
constexpr void derive_values(CharacterSheet& sheet) {
    const auto race_index = static_cast<std::size_t>(sheet.race - 1);
    const auto profession_index = static_cast<std::size_t>(sheet.profession - 1);
    const RaceTraits& race = race_traits[race_index];
    const ProfessionTraits& profession = profession_traits[profession_index];

    sheet.race_name = race_catalogue[race_index].sheet_name;
    sheet.profession_name = profession_catalogue[profession_index].sheet_name;

    for (Attribute attribute : all_attributes) {
        sheet.*bonus_fields[index_of(attribute)] = attribute_bonus(attribute_field(sheet, attribute));
    }

    sheet.hit_points = profession.hit_point_base + sheet.constitution_bonus;
    sheet.magic_points = profession.magic
                             ? magic_points(*profession.magic,
                                            attribute_field(sheet, profession.magic->attribute))
                             : 0;

    sheet.size_class = std::string_view(&race.size_class, 1);

    sheet.objects_perception_bonus = race.objects_perception_bonus;
    sheet.mechanisms_perception_bonus = race.mechanisms_perception_bonus;
    sheet.objects_perception = sheet.intelligence + sheet.objects_perception_bonus;
    sheet.mechanisms_perception = sheet.intelligence / 2 + sheet.mechanisms_perception_bonus;

    sheet.carry_base = kCarryBaseAtZero + kCarryPerBonus * sheet.strength_bonus;

    sheet.movement_modifier = 2 * sheet.strength_bonus + sheet.dexterity_bonus;
    sheet.movement = race.movement_base + sheet.movement_modifier;
}

}  // namespace tarbik
