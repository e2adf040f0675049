// Every pass the program can make: every time of day that randomize can read
// (24 x 60 x 60 x 100 seeds) for every one of the 35 pairs of race and
// profession. Every field of every sheet must lie in its range, and over all
// seeds each attribute of each pair must reach exactly the bounds of its dice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/generator.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"

namespace tarbik {
namespace {

constexpr std::size_t kPairCount = static_cast<std::size_t>(kRaceCount * kProfessionCount);

struct Range {
    std::int32_t lowest;
    std::int32_t highest;
};

// The range of every attribute (strength .. charisma) of every pair, by race
// then profession, from the rules' table.
constexpr std::array<std::array<Range, kAttributeCount>, kPairCount> kPairRanges{{
    {{{8, 13}, {11, 16}, {13, 18}, {10, 15}, {8, 18}}},   // Hobit Valecnik
    {{{6, 11}, {11, 16}, {8, 13}, {10, 15}, {8, 18}}},    // Hobit Hranicar
    {{{3, 8}, {15, 20}, {12, 17}, {10, 15}, {8, 18}}},    // Hobit Alchymista
    {{{3, 8}, {11, 16}, {8, 13}, {12, 17}, {16, 21}}},    // Hobit Kouzelnik
    {{{3, 8}, {16, 21}, {8, 13}, {10, 15}, {15, 20}}},    // Hobit Zlodej
    {{{10, 15}, {10, 15}, {14, 19}, {9, 14}, {7, 12}}},   // Kuduk Valecnik
    {{{8, 13}, {10, 15}, {10, 15}, {10, 15}, {7, 12}}},   // Kuduk Hranicar
    {{{5, 10}, {14, 19}, {13, 18}, {9, 14}, {7, 12}}},    // Kuduk Alchymista
    {{{5, 10}, {10, 15}, {10, 15}, {12, 17}, {13, 18}}},  // Kuduk Kouzelnik
    {{{5, 10}, {15, 20}, {10, 15}, {9, 14}, {12, 17}}},   // Kuduk Zlodej
    {{{14, 19}, {7, 12}, {16, 21}, {8, 13}, {7, 12}}},    // Trpaslik Valecnik
    {{{12, 17}, {7, 12}, {12, 17}, {9, 14}, {7, 12}}},    // Trpaslik Hranicar
    {{{7, 12}, {11, 16}, {15, 20}, {8, 13}, {7, 12}}},    // Trpaslik Alchymista
    {{{7, 12}, {7, 12}, {12, 17}, {11, 16}, {11, 16}}},   // Trpaslik Kouzelnik
    {{{7, 12}, {12, 17}, {12, 17}, {8, 13}, {10, 15}}},   // Trpaslik Zlodej
    {{{13, 18}, {10, 15}, {9, 14}, {12, 17}, {8, 18}}},   // Elf Valecnik
    {{{11, 16}, {10, 15}, {6, 11}, {14, 19}, {8, 18}}},   // Elf Hranicar
    {{{6, 11}, {14, 19}, {8, 13}, {12, 17}, {8, 18}}},    // Elf Alchymista
    {{{6, 11}, {10, 15}, {6, 11}, {16, 21}, {15, 20}}},   // Elf Kouzelnik
    {{{6, 11}, {15, 20}, {6, 11}, {12, 17}, {14, 19}}},   // Elf Zlodej
    {{{13, 18}, {9, 14}, {13, 18}, {10, 15}, {2, 17}}},   // Clovek Valecnik
    {{{11, 16}, {9, 14}, {9, 14}, {12, 17}, {2, 17}}},    // Clovek Hranicar
    {{{6, 16}, {13, 18}, {12, 17}, {10, 15}, {2, 17}}},   // Clovek Alchymista
    {{{6, 16}, {9, 14}, {9, 14}, {14, 19}, {13, 18}}},    // Clovek Kouzelnik
    {{{6, 16}, {14, 19}, {9, 14}, {10, 15}, {12, 17}}},   // Clovek Zlodej
    {{{14, 19}, {8, 13}, {14, 19}, {6, 11}, {1, 16}}},    // Barbar Valecnik
    {{{12, 17}, {8, 13}, {11, 16}, {12, 17}, {1, 16}}},   // Barbar Hranicar
    {{{10, 15}, {12, 17}, {13, 18}, {6, 11}, {1, 16}}},   // Barbar Alchymista
    {{{10, 15}, {8, 13}, {11, 16}, {14, 19}, {11, 16}}},  // Barbar Kouzelnik
    {{{10, 15}, {13, 18}, {11, 16}, {6, 11}, {10, 15}}},  // Barbar Zlodej
    {{{16, 21}, {5, 10}, {16, 21}, {2, 7}, {1, 11}}},     // Kroll Valecnik
    {{{14, 19}, {5, 10}, {13, 18}, {6, 11}, {1, 11}}},    // Kroll Hranicar
    {{{11, 16}, {9, 14}, {15, 20}, {2, 7}, {1, 11}}},     // Kroll Alchymista
    {{{11, 16}, {5, 10}, {13, 18}, {8, 13}, {8, 13}}},    // Kroll Kouzelnik
    {{{11, 16}, {10, 15}, {13, 18}, {2, 7}, {7, 12}}},    // Kroll Zlodej
}};

// The numbers whose values over all passes lie in one range for every pair;
// the bounds are values that occur, so over the whole sweep each must be met.
struct FieldRange {
    std::string_view name;
    std::int32_t CharacterSheet::*field;
    Range range;
};

constexpr std::array<FieldRange, 17> kFieldRanges{{
    {"strength", &CharacterSheet::strength, {3, 21}},
    {"dexterity", &CharacterSheet::dexterity, {5, 21}},
    {"constitution", &CharacterSheet::constitution, {6, 21}},
    {"intelligence", &CharacterSheet::intelligence, {2, 21}},
    {"charisma", &CharacterSheet::charisma, {1, 21}},
    {"strength_bonus", &CharacterSheet::strength_bonus, {-4, 5}},
    {"dexterity_bonus", &CharacterSheet::dexterity_bonus, {-3, 5}},
    {"constitution_bonus", &CharacterSheet::constitution_bonus, {-2, 5}},
    {"intelligence_bonus", &CharacterSheet::intelligence_bonus, {-4, 5}},
    {"charisma_bonus", &CharacterSheet::charisma_bonus, {-5, 5}},
    {"hit_points", &CharacterSheet::hit_points, {4, 15}},
    {"magic_points", &CharacterSheet::magic_points, {0, 9}},
    {"objects_perception", &CharacterSheet::objects_perception, {7, 24}},
    {"mechanisms_perception", &CharacterSheet::mechanisms_perception, {1, 15}},
    {"carry_base", &CharacterSheet::carry_base, {240, 510}},
    {"movement_modifier", &CharacterSheet::movement_modifier, {-8, 10}},
    {"movement", &CharacterSheet::movement, {2, 21}},
}};

// What a pair fixes: the codes, the names, the size class, the perception
// bonuses and whether the profession has magic.
struct PairExpectation {
    std::int32_t race;
    std::int32_t profession;
    ShortText race_name;
    ShortText profession_name;
    ShortText size_class;
    std::int32_t objects_perception_bonus;
    std::int32_t mechanisms_perception_bonus;
    Range magic_points;
};

struct RaceExpectation {
    std::string_view name;
    std::string_view size_class;
    std::int32_t objects_perception_bonus;
    std::int32_t mechanisms_perception_bonus;
};
constexpr std::array<RaceExpectation, kRaceCount> kRaceExpectations{{
    {"HOBIT", "A", 0, 5},
    {"KUDUK", "A", 0, 5},
    {"TRPASLIK", "A", 5, 0},
    {"ELF", "B", 0, 5},
    {"CLOVEK", "B", 0, 0},
    {"BARBAR", "B", 5, 0},
    {"KROLL", "C", 5, 0},
}};

struct ProfessionExpectation {
    std::string_view name;
    Range magic_points;
};
constexpr std::array<ProfessionExpectation, kProfessionCount> kProfessionExpectations{{
    {"VALECNIK", {0, 0}},
    {"HRANICAR", {0, 0}},
    {"ALCHYMISTA", {7, 9}},
    {"KOUZELNIK", {7, 9}},
    {"ZLODEJ", {0, 0}},
}};

std::vector<PairExpectation> pair_expectations() {
    std::vector<PairExpectation> pairs;
    for (std::int32_t race = 1; race <= kRaceCount; ++race) {
        for (std::int32_t profession = 1; profession <= kProfessionCount; ++profession) {
            const RaceExpectation& r = kRaceExpectations[static_cast<std::size_t>(race - 1)];
            const ProfessionExpectation& p =
                kProfessionExpectations[static_cast<std::size_t>(profession - 1)];
            pairs.push_back({race, profession, ShortText(r.name), ShortText(p.name),
                             ShortText(r.size_class), r.objects_perception_bonus,
                             r.mechanisms_perception_bonus, p.magic_points});
        }
    }
    return pairs;
}

// The checks that are not ranges; each counts its failures.
enum Check : std::size_t {
    kCodes,
    kRaceName,
    kProfessionName,
    kSizeClass,
    kPerceptionBonuses,
    kMagicPoints,
    kCarryBaseStep,
    kCheckCount
};
constexpr std::array<std::string_view, kCheckCount> kCheckNames{
    "race and profession unchanged", "race_name",          "profession_name",
    "size_class",                    "perception bonuses", "magic_points of the profession",
    "carry_base a multiple of 30"};

struct Seen {
    std::int32_t lowest = INT32_MAX;
    std::int32_t highest = INT32_MIN;

    void add(std::int32_t value) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    void merge(const Seen& other) {
        lowest = std::min(lowest, other.lowest);
        highest = std::max(highest, other.highest);
    }
};

// One thread's findings, merged at the end.
struct Tally {
    std::uint64_t passes = 0;
    std::array<std::array<Seen, kAttributeCount>, kPairCount> attributes{};
    std::array<std::array<Seen, kFieldRanges.size()>, kPairCount> fields{};
    std::array<std::uint64_t, kFieldRanges.size()> out_of_range{};
    std::array<std::uint64_t, kCheckCount> failed{};

    void merge(const Tally& other) {
        passes += other.passes;
        for (std::size_t p = 0; p < kPairCount; ++p) {
            for (std::size_t a = 0; a < kAttributeCount; ++a) attributes[p][a].merge(other.attributes[p][a]);
            for (std::size_t f = 0; f < kFieldRanges.size(); ++f) fields[p][f].merge(other.fields[p][f]);
        }
        for (std::size_t f = 0; f < kFieldRanges.size(); ++f) out_of_range[f] += other.out_of_range[f];
        for (std::size_t c = 0; c < kCheckCount; ++c) failed[c] += other.failed[c];
    }
};

void check_sheet(const CharacterSheet& sheet, const PairExpectation& expected,
                 std::array<Seen, kFieldRanges.size()>& seen, Tally& tally) {
    for (std::size_t f = 0; f < kFieldRanges.size(); ++f) {
        const std::int32_t value = sheet.*kFieldRanges[f].field;
        seen[f].add(value);
        tally.out_of_range[f] += static_cast<std::uint64_t>(value < kFieldRanges[f].range.lowest ||
                                                            value > kFieldRanges[f].range.highest);
    }
    auto fail_unless = [&tally](Check check, bool ok) {
        tally.failed[check] += static_cast<std::uint64_t>(!ok);
    };
    fail_unless(kCodes, sheet.race == expected.race && sheet.profession == expected.profession);
    fail_unless(kRaceName, sheet.race_name == expected.race_name);
    fail_unless(kProfessionName, sheet.profession_name == expected.profession_name);
    fail_unless(kSizeClass, sheet.size_class == expected.size_class);
    fail_unless(kPerceptionBonuses,
                sheet.objects_perception_bonus == expected.objects_perception_bonus &&
                    sheet.mechanisms_perception_bonus == expected.mechanisms_perception_bonus);
    fail_unless(kMagicPoints, sheet.magic_points >= expected.magic_points.lowest &&
                                  sheet.magic_points <= expected.magic_points.highest);
    fail_unless(kCarryBaseStep, sheet.carry_base % 30 == 0);
}

constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr int kSeconds = 60;
constexpr int kHundredths = 100;
constexpr std::uint64_t kSeedCount = std::uint64_t{kHours} * kMinutes * kSeconds * kHundredths;

// Hands out the minutes of the day, one at a time, to the threads; each runs
// every seed of its minute for every pair, on one record per pair kept from
// pass to pass as the program keeps its one record.
void sweep(std::atomic<int>& next_minute, const std::vector<PairExpectation>& pairs, Tally& tally) {
    std::array<CharacterSheet, kPairCount> sheets{};
    for (std::size_t p = 0; p < kPairCount; ++p) {
        sheets[p].race = pairs[p].race;
        sheets[p].profession = pairs[p].profession;
    }
    for (int minute_of_day = next_minute.fetch_add(1); minute_of_day < kHours * kMinutes;
         minute_of_day = next_minute.fetch_add(1)) {
        for (std::size_t p = 0; p < kPairCount; ++p) {
            CharacterSheet& sheet = sheets[p];
            auto& attributes = tally.attributes[p];
            for (int second = 0; second < kSeconds; ++second) {
                for (int hundredths = 0; hundredths < kHundredths; ++hundredths) {
                    Generator generator(seed_from_time(
                        {minute_of_day / kMinutes, minute_of_day % kMinutes, second, hundredths}));
                    roll_character(sheet, generator);
                    derive_values(sheet);
                    for (std::size_t a = 0; a < kAttributeCount; ++a) {
                        attributes[a].add(sheet.*attribute_fields[a]);
                    }
                    check_sheet(sheet, pairs[p], tally.fields[p], tally);
                }
            }
            tally.passes += kSeconds * kHundredths;
        }
    }
}

std::string pair_name(std::size_t pair) {
    const auto race = static_cast<std::int32_t>(pair / kProfessionCount) + 1;
    const auto profession = static_cast<std::int32_t>(pair % kProfessionCount) + 1;
    return std::string(race_entry(race).sheet_name) + " " +
           std::string(profession_entry(profession).sheet_name);
}

// One thread per core, or as many as TARBIK_SWEEP_THREADS says (a whole
// number from 1 up), so that the sweep's time can be taken on fewer cores.
unsigned thread_count() {
    if (const char* wanted = std::getenv("TARBIK_SWEEP_THREADS")) {
        char* end = nullptr;
        const unsigned long count = std::strtoul(wanted, &end, 10);
        if (end != wanted && *end == '\0' && count >= 1 && count <= 1024) {
            return static_cast<unsigned>(count);
        }
        std::fprintf(stderr, "TARBIK_SWEEP_THREADS=%s ignored: not a number 1..1024\n", wanted);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

TEST(Sweep, EveryTimeOfDayForEveryPair) {
    const std::vector<PairExpectation> pairs = pair_expectations();
    const unsigned threads = thread_count();
    std::vector<Tally> tallies(threads);
    std::atomic<int> next_minute{0};

    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] { sweep(next_minute, pairs, tallies[t]); });
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    Tally total;
    for (const Tally& tally : tallies) total.merge(tally);
    RecordProperty("seconds", std::to_string(elapsed.count()));
    std::printf("%llu passes on %u threads in %.2f s\n",
                static_cast<unsigned long long>(total.passes), threads, elapsed.count());

    ASSERT_EQ(total.passes, kSeedCount * kPairCount);

    for (std::size_t f = 0; f < kFieldRanges.size(); ++f) {
        EXPECT_EQ(total.out_of_range[f], 0u) << kFieldRanges[f].name << " outside "
                                              << kFieldRanges[f].range.lowest << ".."
                                              << kFieldRanges[f].range.highest;
    }
    for (std::size_t c = 0; c < kCheckCount; ++c) {
        EXPECT_EQ(total.failed[c], 0u) << kCheckNames[c];
    }

    // Each attribute of each pair reaches exactly the bounds of its dice.
    for (std::size_t p = 0; p < kPairCount; ++p) {
        for (std::size_t a = 0; a < kAttributeCount; ++a) {
            const Seen& seen = total.attributes[p][a];
            EXPECT_EQ(seen.lowest, kPairRanges[p][a].lowest)
                << pair_name(p) << ", " << kFieldRanges[a].name;
            EXPECT_EQ(seen.highest, kPairRanges[p][a].highest)
                << pair_name(p) << ", " << kFieldRanges[a].name;
        }
    }

    // Over all pairs every bound of every field is met; and each profession
    // with magic reaches both 7 and 9.
    for (std::size_t f = 0; f < kFieldRanges.size(); ++f) {
        Seen overall;
        for (std::size_t p = 0; p < kPairCount; ++p) overall.merge(total.fields[p][f]);
        EXPECT_EQ(overall.lowest, kFieldRanges[f].range.lowest) << kFieldRanges[f].name;
        EXPECT_EQ(overall.highest, kFieldRanges[f].range.highest) << kFieldRanges[f].name;
    }
    constexpr std::size_t kMagicField = 11;
    static_assert(kFieldRanges[kMagicField].name == "magic_points");
    for (std::size_t profession = 0; profession < kProfessionExpectations.size(); ++profession) {
        Seen magic;
        for (std::size_t race = 0; race < kRaceExpectations.size(); ++race) {
            magic.merge(total.fields[race * kProfessionCount + profession][kMagicField]);
        }
        EXPECT_EQ(magic.lowest, kProfessionExpectations[profession].magic_points.lowest)
            << kProfessionExpectations[profession].name;
        EXPECT_EQ(magic.highest, kProfessionExpectations[profession].magic_points.highest)
            << kProfessionExpectations[profession].name;
    }
}

}  // namespace
}  // namespace tarbik
