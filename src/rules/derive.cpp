// The rules are header-only so that a pass can be inlined into its caller.
// This file checks, when the library is built, the properties of the tables
// that the code relies on.
#include "rules/derive.h"

#include <cstddef>
#include <cstdint>

#include "rules/character.h"
#include "rules/dice.h"

namespace tarbik {
namespace {

constexpr bool spans_in_use(const AttributeRoll& die) {
    return die.span == 6 || die.span == 11 || die.span == 16;
}

constexpr bool dice_use_known_spans() {
    for (const AttributeRolls& rolls : race_base_rolls) {
        for (const AttributeRoll& die : rolls) {
            if (!spans_in_use(die)) return false;
        }
    }
    for (const auto& rerolls : profession_rerolls) {
        for (const Reroll& reroll : rerolls) {
            if (!spans_in_use(reroll.roll)) return false;
        }
    }
    return true;
}

// Each profession rolls two different attributes, in attribute order.
constexpr bool rerolls_in_attribute_order() {
    for (const auto& rerolls : profession_rerolls) {
        if (!(rerolls[0].attribute < rerolls[1].attribute)) return false;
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
        for (const AttributeRoll& die : race_base_rolls[race]) {
            if (!within_bonus_table(die.base, die.base + die.span - 1)) return false;
        }
        for (const auto& rerolls : profession_rerolls) {
            for (const Reroll& reroll : rerolls) {
                const std::int32_t correction =
                    race_corrections[race][static_cast<std::size_t>(reroll.attribute)];
                const std::int32_t lowest = reroll.roll.base + correction;
                if (!within_bonus_table(lowest, lowest + reroll.roll.span - 1)) return false;
            }
        }
    }
    return true;
}

constexpr bool magic_thresholds_rise() {
    for (const ProfessionTraits& traits : profession_traits) {
        const auto& steps = traits.magic.steps;
        for (std::size_t i = 1; i < steps.size(); ++i) {
            if (steps[i].threshold < steps[i - 1].threshold) return false;
        }
    }
    return true;
}

static_assert(dice_use_known_spans(), "random_below is asked only for 6, 11 or 16");
static_assert(rerolls_in_attribute_order());
static_assert(every_attribute_within_bonus_table());
static_assert(magic_thresholds_rise());

}  // namespace
}  // namespace tarbik
