// The values that follow from the race, the profession and the five rolled
// attributes: names, bonuses, hit points, magic points, size class,
// perception, carrying base and movement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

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
    // Below 1 the unsigned difference wraps round to a large number, so one
    // comparison tells whether the value is in the table.
    const std::uint32_t index =
        static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(kLowestAttribute);
    if (index < bonus_table.size()) [[likely]] {
        return bonus_table[index];
    }
    return value < kLowestAttribute ? bonus_table.front() : bonus_table.back();
}

struct RaceTraits {
    char size_class = 'A';  // the one letter of the sheet's size class
    std::int32_t objects_perception_bonus = 0;
    std::int32_t mechanisms_perception_bonus = 0;
    std::int32_t movement_base = 0;
};

// Indexed by race code - 1.
inline constexpr std::array<RaceTraits, kRaceCount> race_traits{{
    {'A', 0, 5, 10},  // Hobit
    {'A', 0, 5, 9},   // Kuduk
    {'A', 5, 0, 8},   // Trpaslik
    {'B', 0, 5, 12},  // Elf
    {'B', 0, 0, 11},  // Clovek
    {'B', 5, 0, 12},  // Barbar
    {'C', 5, 0, 11},  // Kroll
}};

// Magic points by one attribute: the last step whose threshold the attribute
// reaches gives the points, and none reached gives 0.
struct MagicStep {
    std::int32_t threshold = 0;
    std::int32_t points = 0;
};

inline constexpr std::size_t kMagicStepCount = 3;

struct MagicRule {
    Attribute attribute = Attribute::Strength;
    std::array<MagicStep, kMagicStepCount> steps{};  // thresholds rising
};

// A profession without magic: every step gives 0 whatever the attribute.
inline constexpr MagicRule kNoMagic{};

struct ProfessionTraits {
    std::int32_t hit_point_base = 0;
    MagicRule magic;
};

// Indexed by profession code - 1.
inline constexpr std::array<ProfessionTraits, kProfessionCount> profession_traits{{
    {10, kNoMagic},                                              // Valecnik
    {8, kNoMagic},                                               // Hranicar
    {7, {Attribute::Dexterity, {{{8, 7}, {12, 8}, {17, 9}}}}},   // Alchymista
    {6, {Attribute::Intelligence, {{{8, 7}, {12, 8}, {18, 9}}}}},  // Kouzelnik
    {6, kNoMagic},                                               // Zlodej
}};

constexpr std::int32_t magic_points(const MagicRule& rule, std::int32_t value) {
    std::int32_t points = 0;
    for_each_index<kMagicStepCount>([&](std::size_t s) {
        points = value >= rule.steps[s].threshold ? rule.steps[s].points : points;
    });
    return points;
}

// carry_base = 360 + 30 x strength bonus, so 210 .. 510.
inline constexpr std::int32_t kCarryBaseAtZero = 360;
inline constexpr std::int32_t kCarryPerBonus = 30;

namespace detail {

// The bonus field of every attribute, indexed by Attribute.
inline constexpr std::array<std::int32_t CharacterSheet::*, kAttributeCount> bonus_fields{
    &CharacterSheet::strength_bonus,     &CharacterSheet::dexterity_bonus,
    &CharacterSheet::constitution_bonus, &CharacterSheet::intelligence_bonus,
    &CharacterSheet::charisma_bonus,
};

// derive_values for one pair: the names, the race's and the profession's
// values are constants here, so that the names are written straight in and a
// profession without magic just stores its 0.
template <std::size_t Pair>
constexpr void derive_pair(CharacterSheet& sheet) {
    constexpr std::size_t race = Pair / kProfessionCount;
    constexpr std::size_t profession = Pair % kProfessionCount;
    constexpr const RaceTraits& race_values = race_traits[race];
    constexpr const ProfessionTraits& profession_values = profession_traits[profession];

    sheet.race_name.assign(race_catalogue[race].sheet_name);
    sheet.profession_name.assign(profession_catalogue[profession].sheet_name);

    for_each_index<kAttributeCount>([&](auto a) {
        sheet.*bonus_fields[a] = attribute_bonus(sheet.*attribute_fields[a]);
    });

    sheet.hit_points = profession_values.hit_point_base + sheet.constitution_bonus;
    sheet.magic_points = magic_points(profession_values.magic,
                                      attribute_field(sheet, profession_values.magic.attribute));

    sheet.size_class.assign(std::string_view(&race_values.size_class, 1));

    sheet.objects_perception_bonus = race_values.objects_perception_bonus;
    sheet.mechanisms_perception_bonus = race_values.mechanisms_perception_bonus;
    sheet.objects_perception = sheet.intelligence + sheet.objects_perception_bonus;
    sheet.mechanisms_perception = sheet.intelligence / 2 + sheet.mechanisms_perception_bonus;

    sheet.carry_base = kCarryBaseAtZero + kCarryPerBonus * sheet.strength_bonus;

    sheet.movement_modifier = 2 * sheet.strength_bonus + sheet.dexterity_bonus;
    sheet.movement = race_values.movement_base + sheet.movement_modifier;
}

inline constexpr auto pair_derivers =
    pair_functions<[](auto pair) { return &derive_pair<decltype(pair)::value>; }>;

}  // namespace detail

// Sets every value of the sheet but the codes and the attributes, from the
// sheet's race and profession (valid codes) and its five attributes. Every
// field is written on every call, so nothing is left over from an earlier one.
constexpr void derive_values(CharacterSheet& sheet) {
    detail::pair_derivers[detail::pair_index(sheet)](sheet);
}

}  // namespace tarbik
