// The dice of the five attributes. The race rolls all five, the profession
// rolls two of them again, and the race's corrections are added to those two.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "rules/character.h"

namespace tarbik {

// The five attributes, in the order in which they are always handled.
enum class Attribute : std::int32_t { Strength, Dexterity, Constitution, Intelligence, Charisma };

inline constexpr std::int32_t kAttributeCount = 5;

// The sheet's field of every attribute, indexed by Attribute.
inline constexpr std::array<std::int32_t CharacterSheet::*, kAttributeCount> attribute_fields{
    &CharacterSheet::strength,     &CharacterSheet::dexterity, &CharacterSheet::constitution,
    &CharacterSheet::intelligence, &CharacterSheet::charisma,
};

constexpr std::int32_t& attribute_field(CharacterSheet& sheet, Attribute attribute) {
    return sheet.*attribute_fields[static_cast<std::size_t>(attribute)];
}
constexpr const std::int32_t& attribute_field(const CharacterSheet& sheet, Attribute attribute) {
    return sheet.*attribute_fields[static_cast<std::size_t>(attribute)];
}

// Calls handle(a) for a = 0 .. count - 1 in that order, each a as a constant
// (std::integral_constant), so that every table lookup by it is resolved when
// the program is compiled rather than on every pass.
template <std::size_t Count, typename Handle>
constexpr void for_each_index(Handle&& handle) {
    [&]<std::size_t... Index>(std::index_sequence<Index...>) {
        (handle(std::integral_constant<std::size_t, Index>{}), ...);
    }(std::make_index_sequence<Count>{});
}

// One die of an attribute: random_below(span) + base, so base .. base + span - 1.
struct AttributeRoll {
    std::int32_t span = 0;
    std::int32_t base = 0;

    friend constexpr bool operator==(const AttributeRoll&, const AttributeRoll&) = default;
};

using AttributeRolls = std::array<AttributeRoll, kAttributeCount>;

// The race's die for each attribute; indexed by race code - 1, then by Attribute.
inline constexpr std::array<AttributeRolls, kRaceCount> race_base_rolls{{
    //  strength    dexterity   constitution intelligence charisma
    {{{6, 3}, {6, 11}, {6, 8}, {6, 10}, {11, 8}}},   // Hobit
    {{{6, 5}, {6, 10}, {6, 10}, {6, 9}, {6, 7}}},    // Kuduk
    {{{6, 7}, {6, 7}, {6, 12}, {6, 8}, {6, 7}}},     // Trpaslik
    {{{6, 6}, {6, 10}, {6, 6}, {6, 12}, {11, 8}}},   // Elf
    {{{11, 6}, {6, 9}, {6, 9}, {6, 10}, {16, 2}}},   // Clovek
    {{{6, 10}, {6, 8}, {6, 11}, {6, 6}, {16, 1}}},   // Barbar
    {{{6, 11}, {6, 5}, {6, 13}, {6, 2}, {11, 1}}},   // Kroll
}};

// An attribute that the profession rolls again, with its die.
struct Reroll {
    Attribute attribute = Attribute::Strength;
    AttributeRoll roll;
};

inline constexpr std::int32_t kRerollCount = 2;

// The profession's two rerolls in draw order; indexed by profession code - 1.
inline constexpr std::array<std::array<Reroll, kRerollCount>, kProfessionCount> profession_rerolls{{
    {{{Attribute::Strength, {6, 13}}, {Attribute::Constitution, {6, 13}}}},  // Valecnik
    {{{Attribute::Strength, {6, 11}}, {Attribute::Intelligence, {6, 12}}}},  // Hranicar
    {{{Attribute::Dexterity, {6, 13}}, {Attribute::Constitution, {6, 12}}}}, // Alchymista
    {{{Attribute::Intelligence, {6, 14}}, {Attribute::Charisma, {6, 13}}}},  // Kouzelnik
    {{{Attribute::Dexterity, {6, 14}}, {Attribute::Charisma, {6, 12}}}},     // Zlodej
}};

// The race's correction of each attribute, added only to the two rerolled ones;
// indexed by race code - 1, then by Attribute.
inline constexpr std::array<std::array<std::int32_t, kAttributeCount>, kRaceCount> race_corrections{{
    //  str dex con int cha
    {{-5, +2, 0, -2, +3}},   // Hobit
    {{-3, +1, +1, -2, 0}},   // Kuduk
    {{+1, -2, +3, -3, -2}},  // Trpaslik
    {{0, +1, -4, +2, +2}},   // Elf
    {{0, 0, 0, 0, 0}},       // Clovek
    {{+1, -1, +1, 0, -2}},   // Barbar
    {{+3, -4, +3, -6, -5}},  // Kroll
}};

// Anything that hands out whole numbers 0..n-1 on request: the console's
// Generator, or a scripted source in the tests.
template <typename Source>
concept DrawSource = requires(Source& source, std::int32_t n) {
    { source.random_below(n) } -> std::same_as<std::int32_t>;
};

// One draw of the die.
template <DrawSource Source>
constexpr std::int32_t roll_die(const AttributeRoll& die, Source& draws) {
    return draws.random_below(die.span) + die.base;
}

namespace detail {

// One of a pair's two rerolls: the field that it replaces, and the
// profession's die shifted by the race's correction of that attribute, so that
// the draw and its correction are a single step on each pass.
struct CorrectedReroll {
    std::int32_t CharacterSheet::*field = nullptr;
    AttributeRoll roll;
};

// Everything that roll_character needs for one pair of race and profession,
// worked out from the three tables when the program is compiled.
struct PairDice {
    AttributeRolls race;                                // race_base_rolls of the race
    std::array<CorrectedReroll, kRerollCount> rerolls;  // in draw order
};

inline constexpr std::size_t kPairCount = static_cast<std::size_t>(kRaceCount * kProfessionCount);

// (race - 1) x 5 + (profession - 1), with the two "- 1" taken together in
// unsigned arithmetic so that they fold into the address of the lookup.
constexpr std::size_t pair_index(const CharacterSheet& sheet) {
    constexpr auto kProfessions = static_cast<std::size_t>(kProfessionCount);
    return static_cast<std::size_t>(sheet.race) * kProfessions +
           static_cast<std::size_t>(sheet.profession) - (kProfessions + 1);
}

constexpr std::array<PairDice, kPairCount> make_pair_dice() {
    std::array<PairDice, kPairCount> dice{};
    for (std::size_t race = 0; race < race_base_rolls.size(); ++race) {
        for (std::size_t profession = 0; profession < profession_rerolls.size(); ++profession) {
            PairDice& pair = dice[race * profession_rerolls.size() + profession];
            pair.race = race_base_rolls[race];
            for (std::size_t r = 0; r < kRerollCount; ++r) {
                const Reroll& reroll = profession_rerolls[profession][r];
                const auto a = static_cast<std::size_t>(reroll.attribute);
                pair.rerolls[r] = {attribute_fields[a],
                                   {reroll.roll.span, reroll.roll.base + race_corrections[race][a]}};
            }
        }
    }
    return dice;
}

// Indexed by pair_index.
inline constexpr std::array<PairDice, kPairCount> pair_dice = make_pair_dice();

// One function for each pair, indexed by pair_index: make(pair) gives the
// function of the pair std::integral_constant pair, an instance of a template
// in which every lookup in the tables above is a constant.
template <auto make>
inline constexpr auto pair_functions = []<std::size_t... Pair>(std::index_sequence<Pair...>) {
    return std::array{make(std::integral_constant<std::size_t, Pair>{})...};
}(std::make_index_sequence<kPairCount>{});

// roll_character for one pair: its spans and bases are constants here, and
// the race's values of the two rerolled attributes, never stored, are not
// worked out at all (their draws are still made).
template <std::size_t Pair, DrawSource Source>
constexpr void roll_pair(CharacterSheet& sheet, Source& draws) {
    constexpr const PairDice& dice = pair_dice[Pair];

    // All seven draws come before the first store to the sheet: a generator
    // held in memory need then not be read back after every attribute.

    // The race rolls all five. The values of the two rerolled attributes are
    // overwritten below, but their draws still take their place in the sequence.
    std::array<std::int32_t, kAttributeCount> race_values{};
    for_each_index<kAttributeCount>([&](auto a) {
        race_values[a] = roll_die(dice.race[a], draws);
    });
    // The profession rolls its two again, each corrected by the race.
    std::array<std::int32_t, kRerollCount> reroll_values{};
    for_each_index<kRerollCount>([&](auto r) {
        reroll_values[r] = roll_die(dice.rerolls[r].roll, draws);
    });

    for_each_index<kAttributeCount>([&](auto a) { sheet.*attribute_fields[a] = race_values[a]; });
    for_each_index<kRerollCount>([&](auto r) {
        sheet.*dice.rerolls[r].field = reroll_values[r];
    });
}

template <DrawSource Source>
inline constexpr auto pair_rollers =
    pair_functions<[](auto pair) { return &roll_pair<decltype(pair)::value, Source>; }>;

}  // namespace detail

// Rolls the five attributes of the sheet's race and profession, which must be
// valid codes. Makes exactly seven draws: five for the race in attribute order,
// then the profession's two. Writes the five attributes and nothing else.
template <DrawSource Source>
constexpr void roll_character(CharacterSheet& sheet, Source& draws) {
    detail::pair_rollers<Source>[detail::pair_index(sheet)](sheet, draws);
}

}  // namespace tarbik
