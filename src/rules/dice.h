// The dice of the five attributes. The race rolls all five, the profession
// rolls two of them again, and the race's corrections are added to those two.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "rules/character.h"

namespace tarbik {

// The five attributes, in the order in which they are always handled.
enum class Attribute : std::int32_t { Strength, Dexterity, Constitution, Intelligence, Charisma };

inline constexpr std::int32_t kAttributeCount = 5;

inline constexpr std::array<Attribute, kAttributeCount> all_attributes{
    Attribute::Strength, Attribute::Dexterity, Attribute::Constitution, Attribute::Intelligence,
    Attribute::Charisma};

constexpr std::size_t index_of(Attribute attribute) { return static_cast<std::size_t>(attribute); }

// The sheet's field of every attribute, indexed by Attribute.
inline constexpr std::array<std::int32_t CharacterSheet::*, kAttributeCount> attribute_fields{
    &CharacterSheet::strength,     &CharacterSheet::dexterity, &CharacterSheet::constitution,
    &CharacterSheet::intelligence, &CharacterSheet::charisma,
};

constexpr std::int32_t& attribute_field(CharacterSheet& sheet, Attribute attribute) {
    return sheet.*attribute_fields[index_of(attribute)];
}
constexpr const std::int32_t& attribute_field(const CharacterSheet& sheet, Attribute attribute) {
    return sheet.*attribute_fields[index_of(attribute)];
}

// One die of an attribute: random_below(span) + base, so base .. base + span - 1.
struct AttributeRoll {
    std::int32_t span = 0;
    std::int32_t base = 0;

    friend constexpr bool operator==(const AttributeRoll&, const AttributeRoll&) = default;
};

// The race's die for each attribute, indexed by Attribute.
struct RaceRolls {
    Race race;
    std::array<AttributeRoll, kAttributeCount> rolls;
};

// Indexed by race code - 1.
inline constexpr std::array<RaceRolls, kRaceCount> race_base_rolls{{
    //               strength  dexterity constitution intelligence charisma
    {Race::Hobit,    {{{6, 3},  {6, 11}, {6, 8},  {6, 10}, {11, 8}}}},
    {Race::Kuduk,    {{{6, 5},  {6, 10}, {6, 10}, {6, 9},  {6, 7}}}},
    {Race::Trpaslik, {{{6, 7},  {6, 7},  {6, 12}, {6, 8},  {6, 7}}}},
    {Race::Elf,      {{{6, 6},  {6, 10}, {6, 6},  {6, 12}, {11, 8}}}},
    {Race::Clovek,   {{{11, 6}, {6, 9},  {6, 9},  {6, 10}, {16, 2}}}},
    {Race::Barbar,   {{{6, 10}, {6, 8},  {6, 11}, {6, 6},  {16, 1}}}},
    {Race::Kroll,    {{{6, 11}, {6, 5},  {6, 13}, {6, 2},  {11, 1}}}},
}};

// An attribute that the profession rolls again, with its die.
struct Reroll {
    Attribute attribute;
    AttributeRoll roll;
};

struct ProfessionRerolls {
    Profession profession;
    std::array<Reroll, 2> rerolls;  // in draw order
};

// Indexed by profession code - 1.
inline constexpr std::array<ProfessionRerolls, kProfessionCount> profession_rerolls{{
    {Profession::Valecnik,   {{{Attribute::Strength, {6, 13}},     {Attribute::Constitution, {6, 13}}}}},
    {Profession::Hranicar,   {{{Attribute::Strength, {6, 11}},     {Attribute::Intelligence, {6, 12}}}}},
    {Profession::Alchymista, {{{Attribute::Dexterity, {6, 13}},    {Attribute::Constitution, {6, 12}}}}},
    {Profession::Kouzelnik,  {{{Attribute::Intelligence, {6, 14}}, {Attribute::Charisma, {6, 13}}}}},
    {Profession::Zlodej,     {{{Attribute::Dexterity, {6, 14}},    {Attribute::Charisma, {6, 12}}}}},
}};

// The race's correction of each attribute, indexed by Attribute; added only to
// the two attributes that the profession rolled again.
struct RaceCorrections {
    Race race;
    std::array<std::int32_t, kAttributeCount> corrections;
};

// Indexed by race code - 1.
inline constexpr std::array<RaceCorrections, kRaceCount> race_corrections{{
    //               str dex con int cha
    {Race::Hobit,    {-5, +2, 0, -2, +3}},
    {Race::Kuduk,    {-3, +1, +1, -2, 0}},
    {Race::Trpaslik, {+1, -2, +3, -3, -2}},
    {Race::Elf,      {0, +1, -4, +2, +2}},
    {Race::Clovek,   {0, 0, 0, 0, 0}},
    {Race::Barbar,   {+1, -1, +1, 0, -2}},
    {Race::Kroll,    {+3, -4, +3, -6, -5}},
}};

// Anything that hands out whole numbers 0..n-1 on request: the console's
// Generator, or a scripted source in the tests.
template <typename Source>
concept DrawSource = requires(Source& source, std::int32_t n) {
    { source.random_below(n) } -> std::same_as<std::int32_t>;
};

template <DrawSource Source>
constexpr std::int32_t roll_die(const AttributeRoll& die, Source& draws) {
    return draws.random_below(die.span) + die.base;
}

// Rolls the five attributes of the sheet's race and profession, which must be
// valid codes. Makes exactly seven draws: five for the race in attribute order,
// then the profession's two. Writes the five attributes and nothing else.
template <DrawSource Source>
constexpr void roll_character(CharacterSheet& sheet, Source& draws) {
    const auto race = static_cast<std::size_t>(sheet.race - 1);
    const auto profession = static_cast<std::size_t>(sheet.profession - 1);

    // The race rolls all five. The race's values of the two attributes that the
    // profession rolls again are replaced, but their draws keep their place.
    for (Attribute attribute : all_attributes) {
        attribute_field(sheet, attribute) =
            roll_die(race_base_rolls[race].rolls[index_of(attribute)], draws);
    }
    for (const Reroll& reroll : profession_rerolls[profession].rerolls) {
        attribute_field(sheet, reroll.attribute) =
            roll_die(reroll.roll, draws) +
            race_corrections[race].corrections[index_of(reroll.attribute)];
    }
}

}  // namespace tarbik
