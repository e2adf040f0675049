// Every pass the program can make: every time of day that randomize can read
// (24 x 60 x 60 x 100 seeds) for every one of the 35 pairs of race and
// profession. Every field of every sheet must lie in its range, and over all
// seeds each attribute of each pair must reach exactly the bounds of its dice.
//
// Each pair keeps, over its passes, the lowest and the highest value of every
// number of the sheet: every pass lies within a range exactly when the lowest
// and the highest do. The texts are compared on every pass. Each pair also
// marks which combinations of the five attributes it has rolled: every one
// that the dice allow comes from some time of day, so that a sheet whose
// values follow the rules is always one the clock can give.
#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/generator.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "support/rulebook.h"

namespace tarbik {
namespace {

namespace rb = rulebook;

struct NumberField {
    std::string_view name;
    std::int32_t CharacterSheet::*field;
};

// Every number of the record but the two codes.
constexpr std::array<NumberField, 19> kNumberFields{{
    {"strength", &CharacterSheet::strength},
    {"dexterity", &CharacterSheet::dexterity},
    {"constitution", &CharacterSheet::constitution},
    {"intelligence", &CharacterSheet::intelligence},
    {"charisma", &CharacterSheet::charisma},
    {"strength_bonus", &CharacterSheet::strength_bonus},
    {"dexterity_bonus", &CharacterSheet::dexterity_bonus},
    {"constitution_bonus", &CharacterSheet::constitution_bonus},
    {"intelligence_bonus", &CharacterSheet::intelligence_bonus},
    {"charisma_bonus", &CharacterSheet::charisma_bonus},
    {"hit_points", &CharacterSheet::hit_points},
    {"magic_points", &CharacterSheet::magic_points},
    {"objects_perception_bonus", &CharacterSheet::objects_perception_bonus},
    {"mechanisms_perception_bonus", &CharacterSheet::mechanisms_perception_bonus},
    {"objects_perception", &CharacterSheet::objects_perception},
    {"mechanisms_perception", &CharacterSheet::mechanisms_perception},
    {"carry_base", &CharacterSheet::carry_base},
    {"movement_modifier", &CharacterSheet::movement_modifier},
    {"movement", &CharacterSheet::movement},
}};

constexpr std::size_t field_index(std::string_view name) {
    for (std::size_t f = 0; f < kNumberFields.size(); ++f) {
        if (kNumberFields[f].name == name) return f;
    }
    return kNumberFields.size();
}

// The first five fields are the attributes, in attribute order.
static_assert(field_index("charisma") == 4);
static_assert(std::ranges::all_of(rb::kFieldRanges, [](const rb::FieldRange& f) {
    return field_index(f.field) < kNumberFields.size();
}));

constexpr std::size_t kMagicField = field_index("magic_points");
constexpr std::size_t kObjectsBonusField = field_index("objects_perception_bonus");
constexpr std::size_t kMechanismsBonusField = field_index("mechanisms_perception_bonus");

struct Bounds {
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();

    void add(std::int32_t value) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    void merge(const Bounds& other) {
        lowest = std::min(lowest, other.lowest);
        highest = std::max(highest, other.highest);
    }
    bool within(rb::Range range) const { return lowest >= range.lowest && highest <= range.highest; }
    bool exactly(rb::Range range) const { return lowest == range.lowest && highest == range.highest; }
    std::string text() const { return std::to_string(lowest) + ".." + std::to_string(highest); }
};

// The most combinations of five attributes a pair's dice allow: Clovek
// Alchymista, 11 x 6 x 6 x 6 x 16.
constexpr std::size_t kMostCombinations = 11 * 6 * 6 * 6 * 16;

// What the passes of one pair showed.
struct Seen {
    std::uint64_t passes = 0;
    std::array<Bounds, kNumberFields.size()> numbers{};
    std::uint64_t codes_changed = 0;
    std::uint64_t wrong_texts = 0;
    std::uint64_t carry_not_multiple = 0;
    std::bitset<kMostCombinations> combinations;  // by combination_index

    void merge(const Seen& other) {
        passes += other.passes;
        for (std::size_t f = 0; f < numbers.size(); ++f) numbers[f].merge(other.numbers[f]);
        codes_changed += other.codes_changed;
        wrong_texts += other.wrong_texts;
        carry_not_multiple += other.carry_not_multiple;
        combinations |= other.combinations;
    }
};

constexpr std::size_t kPairCount = static_cast<std::size_t>(rb::kRaces * rb::kProfessions);

constexpr int race_of(std::size_t pair) { return static_cast<int>(pair) / rb::kProfessions + 1; }
constexpr int profession_of(std::size_t pair) { return static_cast<int>(pair) % rb::kProfessions + 1; }

std::string pair_name(std::size_t pair) {
    return std::string(rb::race_rules(race_of(pair)).name) + " " +
           std::string(rb::profession_rules(profession_of(pair)).name);
}

// How many combinations of the five attributes the pair's dice allow.
std::size_t combination_count(std::size_t pair) {
    std::size_t count = 1;
    for (const rb::Range& range : rb::pair_ranges(race_of(pair), profession_of(pair))) {
        count *= static_cast<std::size_t>(range.highest - range.lowest + 1);
    }
    return count;
}

// The attributes as a number below combination_count, or kMostCombinations
// for attributes outside the dice (which the bounds report).
std::size_t combination_index(const CharacterSheet& sheet, std::size_t pair) {
    std::size_t index = 0;
    const auto ranges = rb::pair_ranges(race_of(pair), profession_of(pair));
    for (std::size_t a = 0; a < rb::kAttributes; ++a) {
        const std::int32_t value = sheet.*kNumberFields[a].field;
        if (value < ranges[a].lowest || value > ranges[a].highest) return kMostCombinations;
        index = index * static_cast<std::size_t>(ranges[a].highest - ranges[a].lowest + 1) +
                static_cast<std::size_t>(value - ranges[a].lowest);
    }
    return index;
}

void add_pass(const CharacterSheet& sheet, std::size_t pair, Seen& seen) {
    const rb::RaceRules& race = rb::race_rules(race_of(pair));
    const rb::ProfessionRules& profession = rb::profession_rules(profession_of(pair));
    ++seen.passes;
    if (const std::size_t combination = combination_index(sheet, pair); combination < kMostCombinations) {
        seen.combinations.set(combination);
    }
    for (std::size_t f = 0; f < kNumberFields.size(); ++f) {
        seen.numbers[f].add(sheet.*kNumberFields[f].field);
    }
    if (sheet.race != race_of(pair) || sheet.profession != profession_of(pair)) ++seen.codes_changed;
    if (sheet.race_name != race.name || sheet.profession_name != profession.name ||
        sheet.size_class != race.size_class) {
        ++seen.wrong_texts;
    }
    if (sheet.carry_base % 30 != 0) ++seen.carry_not_multiple;
}

constexpr int kMinutesOfDay = 24 * 60;
constexpr std::uint64_t kSeedCount = std::uint64_t{kMinutesOfDay} * 60 * 100;

// Takes minutes of the day, one at a time, and makes every pass of that
// minute for every pair; each pair's record is kept from pass to pass, as the
// program keeps its one record.
void sweep(std::atomic<int>& next_minute, std::array<Seen, kPairCount>& seen) {
    std::array<CharacterSheet, kPairCount> records{};
    for (std::size_t p = 0; p < kPairCount; ++p) {
        records[p].race = race_of(p);
        records[p].profession = profession_of(p);
    }
    for (int minute = next_minute++; minute < kMinutesOfDay; minute = next_minute++) {
        for (std::size_t p = 0; p < kPairCount; ++p) {
            for (int second = 0; second < 60; ++second) {
                for (int hundredths = 0; hundredths < 100; ++hundredths) {
                    Generator generator(seed_from_time({minute / 60, minute % 60, second, hundredths}));
                    roll_character(records[p], generator);
                    derive_values(records[p]);
                    add_pass(records[p], p, seen[p]);
                }
            }
        }
    }
}

TEST(Sweep, EveryTimeOfDayForEveryPair) {
    // The cores this process may run on (taskset, a container's limit), not
    // all the machine has.
#if defined(__linux__)
    cpu_set_t cores;
    const int usable = ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
#else
    const auto usable = static_cast<int>(std::thread::hardware_concurrency());
#endif
    const unsigned threads = std::clamp(static_cast<unsigned>(usable), 1u, 64u);
    std::vector<std::array<Seen, kPairCount>> per_thread(threads);
    std::atomic<int> next_minute{0};

    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] { sweep(next_minute, per_thread[t]); });
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::array<Seen, kPairCount> pairs{};
    for (const auto& seen : per_thread) {
        for (std::size_t p = 0; p < kPairCount; ++p) pairs[p].merge(seen[p]);
    }
    std::uint64_t passes = 0;
    for (const Seen& seen : pairs) passes += seen.passes;
    std::printf("%llu passes on %u threads in %.2f s\n", static_cast<unsigned long long>(passes),
                threads, elapsed.count());
    ASSERT_EQ(passes, kSeedCount * kPairCount);

    for (std::size_t p = 0; p < kPairCount; ++p) {
        const Seen& seen = pairs[p];
        const std::string pair = pair_name(p);
        const rb::RaceRules& race = rb::race_rules(race_of(p));

        EXPECT_EQ(seen.passes, kSeedCount) << pair;
        EXPECT_EQ(seen.codes_changed, 0u) << pair << ": race and profession unchanged";
        EXPECT_EQ(seen.wrong_texts, 0u) << pair << ": names and size class";
        EXPECT_EQ(seen.carry_not_multiple, 0u) << pair << ": carry_base a multiple of 30";
        EXPECT_LE(combination_count(p), kMostCombinations) << pair;
        EXPECT_EQ(seen.combinations.count(), combination_count(p))
            << pair << ": every combination of attributes that the dice allow, from some time of day";
        for (const rb::FieldRange& f : rb::kFieldRanges) {
            const Bounds& bounds = seen.numbers[field_index(f.field)];
            EXPECT_TRUE(bounds.within(f.range))
                << pair << ": " << f.field << " outside " << f.range.lowest << ".." << f.range.highest
                << ", seen " << bounds.text();
        }
        const rb::Range magic = rb::magic_range(profession_of(p));
        EXPECT_TRUE(seen.numbers[kMagicField].within(magic))
            << pair << ": magic_points " << magic.lowest << ".." << magic.highest << ", seen "
            << seen.numbers[kMagicField].text();
        EXPECT_TRUE(seen.numbers[kObjectsBonusField].exactly(
            {race.objects_perception_bonus, race.objects_perception_bonus}))
            << pair << ": objects_perception_bonus seen " << seen.numbers[kObjectsBonusField].text();
        EXPECT_TRUE(seen.numbers[kMechanismsBonusField].exactly(
            {race.mechanisms_perception_bonus, race.mechanisms_perception_bonus}))
            << pair << ": mechanisms_perception_bonus seen "
            << seen.numbers[kMechanismsBonusField].text();

        // Each attribute reaches exactly the bounds of its dice.
        for (std::size_t a = 0; a < rb::kAttributes; ++a) {
            const rb::Range range = rb::pair_ranges(race_of(p), profession_of(p))[a];
            EXPECT_TRUE(seen.numbers[a].exactly(range))
                << pair << ": " << kNumberFields[a].name << " " << range.lowest << ".."
                << range.highest << ", seen " << seen.numbers[a].text();
        }
    }

    // Over all pairs every bound of every field is met, and each profession
    // with magic reaches both 7 and 9.
    for (const rb::FieldRange& f : rb::kFieldRanges) {
        Bounds all;
        for (const Seen& seen : pairs) all.merge(seen.numbers[field_index(f.field)]);
        EXPECT_TRUE(all.exactly(f.range)) << f.field << " seen " << all.text();
    }
    for (int profession = 1; profession <= rb::kProfessions; ++profession) {
        Bounds magic;
        for (int race = 1; race <= rb::kRaces; ++race) {
            const auto p = static_cast<std::size_t>((race - 1) * rb::kProfessions + profession - 1);
            magic.merge(pairs[p].numbers[kMagicField]);
        }
        EXPECT_TRUE(magic.exactly(rb::magic_range(profession)))
            << rb::profession_rules(profession).name << ": magic_points seen " << magic.text();
    }
}

}  // namespace
}  // namespace tarbik
