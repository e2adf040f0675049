// The rules are constexpr code in the headers, so that a whole pass can also
// run in a constant expression (the tests do). This file checks, when the
// library is built, what the tables promise and the code relies on.
#include "rules/derive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/character.h"
#include "rules/dice.h"

namespace tarbik {
namespace {

// Every row of a table indexed by code - 1 names the code that it stands for.
template <typename Table, typename Code>
constexpr bool rows_in_code_order(const Table& table, Code Table::value_type::*code) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].*code) != i + 1) return false;
    }
    return true;
}

// A menu label is " N - " and the sheet name in lower case.
constexpr bool label_matches_name(std::size_t code, const CatalogueEntry& entry) {
    const std::string_view label = entry.menu_label;
    const std::string_view name = entry.sheet_name;
    if (label.size() != name.size() + 5 || label.substr(0, 1) != " " ||
        label[1] != static_cast<char>('0' + code) || label.substr(2, 3) != " - ") {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] < 'A' || name[i] > 'Z' || label[5 + i] != name[i] - 'A' + 'a') return false;
    }
    return true;
}

template <typename Catalogue>
constexpr bool labels_match_names(const Catalogue& catalogue) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (!label_matches_name(i + 1, catalogue[i])) return false;
    }
    return true;
}

constexpr bool spans_in_use(const AttributeRoll& die) {
    return die.span == 6 || die.span == 11 || die.span == 16;
}

constexpr bool dice_use_known_spans() {
    for (const RaceRolls& row : race_base_rolls) {
        for (const AttributeRoll& die : row.rolls) {
            if (!spans_in_use(die)) return false;
        }
    }
    for (const ProfessionRerolls& row : profession_rerolls) {
        for (const Reroll& reroll : row.rerolls) {
            if (!spans_in_use(reroll.roll)) return false;
        }
    }
    return true;
}

// Each profession rolls two different attributes, in attribute order.
constexpr bool rerolls_in_attribute_order() {
    for (const ProfessionRerolls& row : profession_rerolls) {
        if (!(row.rerolls[0].attribute < row.rerolls[1].attribute)) return false;
    }
    return true;
}

constexpr bool within_bonus_table(std::int32_t lowest, std::int32_t highest) {
    return lowest >= kLowestAttribute && highest <= kHighestAttribute;
}

// attribute_bonus is exact only on 1..21: every attribute of every pair must
// stay there, the race's own dice as well as the corrected rerolls.
constexpr bool every_attribute_within_bonus_table() {
    for (std::size_t race = 0; race < race_base_rolls.size(); ++race) {
        for (const AttributeRoll& die : race_base_rolls[race].rolls) {
            if (!within_bonus_table(die.base, die.base + die.span - 1)) return false;
        }
        for (const ProfessionRerolls& row : profession_rerolls) {
            for (const Reroll& reroll : row.rerolls) {
                const std::int32_t lowest =
                    reroll.roll.base + race_corrections[race].corrections[index_of(reroll.attribute)];
                if (!within_bonus_table(lowest, lowest + reroll.roll.span - 1)) return false;
            }
        }
    }
    return true;
}

constexpr bool magic_thresholds_rise() {
    for (const ProfessionTraits& traits : profession_traits) {
        if (!traits.magic) continue;
        const auto& steps = traits.magic->steps;
        for (std::size_t i = 1; i < steps.size(); ++i) {
            if (steps[i].threshold < steps[i - 1].threshold) return false;
        }
    }
    return true;
}

static_assert(rows_in_code_order(race_base_rolls, &RaceRolls::race));
static_assert(rows_in_code_order(race_corrections, &RaceCorrections::race));
static_assert(rows_in_code_order(race_traits, &RaceTraits::race));
static_assert(rows_in_code_order(profession_rerolls, &ProfessionRerolls::profession));
static_assert(rows_in_code_order(profession_traits, &ProfessionTraits::profession));
static_assert(labels_match_names(race_catalogue));
static_assert(labels_match_names(profession_catalogue));
static_assert(dice_use_known_spans(), "random_below is asked only for 6, 11 or 16");
static_assert(rerolls_in_attribute_order());
static_assert(every_attribute_within_bonus_table());
static_assert(magic_thresholds_rise());

}  // namespace
}  // namespace tarbik
