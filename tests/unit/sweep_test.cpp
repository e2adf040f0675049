// Every pass the program can make: every time of day that randomize can read
// (24 x 60 x 60 x 100 seeds) for every one of the 35 pairs of race and
// profession. Every field of every sheet must lie in its range, and over all
// seeds each attribute of each pair must reach exactly the bounds of its dice.
//
// A pass puts its numbers side by side into lanes, and each block of passes
// (one minute of the day for one pair) keeps every lane's minimum and maximum
// and, for every text, the bits in which it differed from the pair's text;
// the checks at the end are made on those, merged per pair. A number outside
// its range in any one pass leaves its lane's minimum or maximum outside it,
// and a text wrong in any one pass leaves a difference, so every field of
// every pass is still checked.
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::size_t kMagicField = 11;
static_assert(kFieldRanges[kMagicField].name == "magic_points");

// --- The lanes of a pass ----------------------------------------------------------

// A pass puts its numbers into 24 lanes of 16 bits, saturated: a number beyond
// 16 bits becomes -32768 or 32767, outside every range of this test, and any
// other stays itself, so that the minimum and the maximum of the lanes are
// those of the numbers, saturated.
enum Lane : std::size_t {
    // 0 .. 11: strength .. magic_points, the first twelve fields of kFieldRanges
    kObjectsPerceptionBonusLane = 12,
    kMechanismsPerceptionBonusLane,
    kObjectsPerceptionLane,
    kMechanismsPerceptionLane,
    kMechanismsPerceptionAgainLane,  // read along with the three after it
    kCarryBaseLane,
    kMovementModifierLane,
    kMovementLane,
    kRaceLane,
    kProfessionLane,
    kCarryBaseNotMultipleLane,  // 1 where carry_base % 30 is not 0, else 0
    kUnusedLane,                // always 0
    kLaneCount
};

// The lane of every field of kFieldRanges.
constexpr std::array<std::size_t, kFieldRanges.size()> kFieldLanes{
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, kObjectsPerceptionLane, kMechanismsPerceptionLane,
    kCarryBaseLane, kMovementModifierLane, kMovementLane};

static_assert(std::ranges::all_of(kFieldRanges, [](const FieldRange& f) {
    return f.range.lowest > INT16_MIN && f.range.highest < INT16_MAX;
}));

// The lanes go in groups of eight (an SSE2 register), each packed from two
// quads of 32-bit numbers.
constexpr std::size_t kLanesPerGroup = 8;
constexpr std::size_t kGroupCount = kLaneCount / kLanesPerGroup;
static_assert(kGroupCount * kLanesPerGroup == kLaneCount);

// A text is compared as 16 bytes: its first 14 characters (those past its
// size included, as they are in its array), then its size, then 0.
constexpr std::size_t kComparedChars = 14;
constexpr std::size_t kSizeByte = 14;
static_assert(ShortText::kCapacity >= 16);

using LaneValues = std::array<std::int16_t, kLaneCount>;
using TextBytes = std::array<unsigned char, 16>;

#if defined(__SSE2__)

struct Quad {
    __m128i numbers;
};
struct Group {
    __m128i lanes;
};
struct Chars {
    __m128i bytes;
};

// g++ and clang++ both read four fields that lie side by side in the record
// with a single load.
Quad quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return {_mm_setr_epi32(a, b, c, d)};
}
Group group(Quad low, Quad high) { return {_mm_packs_epi32(low.numbers, high.numbers)}; }
Group filled_group(std::int16_t value) { return {_mm_set1_epi16(value)}; }
Group lowest_of(Group a, Group b) { return {_mm_min_epi16(a.lanes, b.lanes)}; }
Group highest_of(Group a, Group b) { return {_mm_max_epi16(a.lanes, b.lanes)}; }
void store_lanes(Group g, std::int16_t* eight) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(eight), g.lanes);
}

Chars chars_of(const ShortText& text) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.view().data()));
    static_assert(kSizeByte == 14);  // the low byte of the eighth 16-bit lane
    return {_mm_insert_epi16(chars, static_cast<int>(text.size()), 7)};
}
Chars no_chars() { return {_mm_setzero_si128()}; }
Chars differing_bits(Chars a, Chars b) { return {_mm_xor_si128(a.bytes, b.bytes)}; }
Chars either_bits(Chars a, Chars b) { return {_mm_or_si128(a.bytes, b.bytes)}; }
TextBytes bytes_of(Chars c) {
    TextBytes bytes;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes.data()), c.bytes);
    return bytes;
}

#else

// The same a lane at a time, where there is no SSE2.
struct Quad {
    std::array<std::int32_t, 4> numbers;
};
struct Group {
    std::array<std::int16_t, kLanesPerGroup> lanes;
};
struct Chars {
    TextBytes bytes;
};

Quad quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) { return {{a, b, c, d}}; }
std::int16_t saturated(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}
Group group(Quad low, Quad high) {
    Group g;
    for (std::size_t i = 0; i < 4; ++i) {
        g.lanes[i] = saturated(low.numbers[i]);
        g.lanes[i + 4] = saturated(high.numbers[i]);
    }
    return g;
}
Group filled_group(std::int16_t value) {
    Group g;
    g.lanes.fill(value);
    return g;
}
Group lowest_of(Group a, Group b) {
    for (std::size_t i = 0; i < kLanesPerGroup; ++i) a.lanes[i] = std::min(a.lanes[i], b.lanes[i]);
    return a;
}
Group highest_of(Group a, Group b) {
    for (std::size_t i = 0; i < kLanesPerGroup; ++i) a.lanes[i] = std::max(a.lanes[i], b.lanes[i]);
    return a;
}
void store_lanes(Group g, std::int16_t* eight) { std::copy(g.lanes.begin(), g.lanes.end(), eight); }

Chars chars_of(const ShortText& text) {
    Chars c{};
    std::copy_n(text.view().data(), kComparedChars, c.bytes.begin());
    c.bytes[kSizeByte] = static_cast<unsigned char>(text.size());
    return c;
}
Chars no_chars() { return {}; }
Chars differing_bits(Chars a, Chars b) {
    for (std::size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] ^= b.bytes[i];
    return a;
}
Chars either_bits(Chars a, Chars b) {
    for (std::size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] |= b.bytes[i];
    return a;
}
TextBytes bytes_of(Chars c) { return c.bytes; }

#endif

using Groups = std::array<Group, kGroupCount>;

// The lanes of one sheet, in the order of Lane.
Groups groups_of(const CharacterSheet& s) {
    return {{
        group(quad(s.strength, s.dexterity, s.constitution, s.intelligence),
              quad(s.charisma, s.strength_bonus, s.dexterity_bonus, s.constitution_bonus)),
        group(quad(s.intelligence_bonus, s.charisma_bonus, s.hit_points, s.magic_points),
              quad(s.objects_perception_bonus, s.mechanisms_perception_bonus, s.objects_perception,
                   s.mechanisms_perception)),
        group(quad(s.mechanisms_perception, s.carry_base, s.movement_modifier, s.movement),
              quad(s.race, s.profession, s.carry_base % 30 != 0 ? 1 : 0, 0)),
    }};
}

LaneValues lanes_of(const Groups& groups) {
    LaneValues values;
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        store_lanes(groups[g], &values[g * kLanesPerGroup]);
    }
    return values;
}

// --- What a pair fixes ------------------------------------------------------------

// The sheet's texts.
struct TextField {
    std::string_view name;
    ShortText CharacterSheet::*field;
};
constexpr std::array<TextField, 3> kTextFields{{
    {"race_name", &CharacterSheet::race_name},
    {"profession_name", &CharacterSheet::profession_name},
    {"size_class", &CharacterSheet::size_class},
}};

// The codes, the names, the size class, the perception bonuses and whether
// the profession has magic.
struct PairExpectation {
    std::int32_t race;
    std::int32_t profession;
    std::array<std::string_view, kTextFields.size()> texts;  // in the order of kTextFields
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

// Every expected text lies within the characters compared.
static_assert(std::ranges::all_of(kRaceExpectations, [](const RaceExpectation& r) {
    return r.name.size() <= kComparedChars && r.size_class.size() <= kComparedChars;
}));
static_assert(std::ranges::all_of(kProfessionExpectations, [](const ProfessionExpectation& p) {
    return p.name.size() <= kComparedChars;
}));

std::vector<PairExpectation> pair_expectations() {
    std::vector<PairExpectation> pairs;
    for (std::int32_t race = 1; race <= kRaceCount; ++race) {
        for (std::int32_t profession = 1; profession <= kProfessionCount; ++profession) {
            const RaceExpectation& r = kRaceExpectations[static_cast<std::size_t>(race - 1)];
            const ProfessionExpectation& p =
                kProfessionExpectations[static_cast<std::size_t>(profession - 1)];
            pairs.push_back({race, profession, {r.name, p.name, r.size_class},
                             r.objects_perception_bonus, r.mechanisms_perception_bonus,
                             p.magic_points});
        }
    }
    return pairs;
}

// --- The sweep --------------------------------------------------------------------

using TextChars = std::array<Chars, kTextFields.size()>;

// What the sheets of one pair showed: how many there were, every lane's
// minimum and maximum, and for every text the bits in which its compared
// bytes differed from the pair's in some sheet.
struct Seen {
    std::uint64_t sheets = 0;
    LaneValues lowest = filled(INT16_MAX);
    LaneValues highest = filled(INT16_MIN);
    std::array<TextBytes, kTextFields.size()> text_differences{};

    static constexpr LaneValues filled(std::int16_t value) {
        LaneValues values;
        values.fill(value);
        return values;
    }

    void merge(const Seen& other) {
        sheets += other.sheets;
        for (std::size_t l = 0; l < kLaneCount; ++l) {
            lowest[l] = std::min(lowest[l], other.lowest[l]);
            highest[l] = std::max(highest[l], other.highest[l]);
        }
        for (std::size_t t = 0; t < kTextFields.size(); ++t) {
            for (std::size_t b = 0; b < text_differences[t].size(); ++b) {
                text_differences[t][b] |= other.text_differences[t][b];
            }
        }
    }
};

// The same for the sheets of one block, held in local variables (registers,
// and the stack across the calls of a pass) while the block runs, the loops
// over the groups and the texts unrolled; merged into the pair's at the end.
class Block {
public:
    explicit Block(const TextChars& expected) : expected_(expected) {
        lowest_.fill(filled_group(INT16_MAX));
        highest_.fill(filled_group(INT16_MIN));
        differences_.fill(no_chars());
    }

    void add(const CharacterSheet& sheet) {
        const Groups now = groups_of(sheet);
        for_each_index<kGroupCount>([&](auto g) {
            lowest_[g] = lowest_of(lowest_[g], now[g]);
            highest_[g] = highest_of(highest_[g], now[g]);
        });
        for_each_index<kTextFields.size()>([&](auto t) {
            const Chars chars = chars_of(sheet.*kTextFields[t].field);
            differences_[t] = either_bits(differences_[t], differing_bits(chars, expected_[t]));
        });
        ++sheets_;
    }

    void merge_into(Seen& seen) const {
        Seen block;
        block.sheets = sheets_;
        block.lowest = lanes_of(lowest_);
        block.highest = lanes_of(highest_);
        for (std::size_t t = 0; t < kTextFields.size(); ++t) {
            block.text_differences[t] = bytes_of(differences_[t]);
        }
        seen.merge(block);
    }

private:
    const TextChars& expected_;
    Groups lowest_;
    Groups highest_;
    TextChars differences_;
    std::uint64_t sheets_ = 0;
};

// One thread's findings, merged at the end.
struct Tally {
    std::array<Seen, kPairCount> pairs{};

    void merge(const Tally& other) {
        for (std::size_t p = 0; p < kPairCount; ++p) pairs[p].merge(other.pairs[p]);
    }
};

constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr int kSeconds = 60;
constexpr int kHundredths = 100;
constexpr std::uint64_t kSeedCount = std::uint64_t{kHours} * kMinutes * kSeconds * kHundredths;

// A pair's two records. The passes are made on them in turn, each record kept
// from pass to pass as the program keeps its one record, and a pass's sheet
// is checked once the next pass has been made on the other record. Checked
// at once, the sheet's 16-byte reads would wait for the narrower stores of
// derive_values to reach the cache, since a read that spans several stores
// still in flight cannot take its bytes from them; that wait took longer than
// the checks themselves.
using Records = std::array<CharacterSheet, 2>;

// Every seed of one minute of the day for one pair.
void sweep_block(int minute_of_day, Records& records, const TextChars& expected, Seen& seen) {
    Block block(expected);
    const CharacterSheet* unchecked = nullptr;  // the sheet of the pass before
    std::size_t next_record = 0;
    for (int second = 0; second < kSeconds; ++second) {
        for (int hundredths = 0; hundredths < kHundredths; ++hundredths) {
            CharacterSheet& sheet = records[next_record];
            next_record ^= 1;
            Generator generator(seed_from_time(
                {minute_of_day / kMinutes, minute_of_day % kMinutes, second, hundredths}));
            roll_character(sheet, generator);
            derive_values(sheet);
            if (unchecked != nullptr) block.add(*unchecked);
            unchecked = &sheet;
        }
    }
    block.add(*unchecked);
    block.merge_into(seen);
}

// Hands out the minutes of the day, one at a time, to the threads; each runs
// every seed of its minute for every pair.
void sweep(std::atomic<int>& next_minute, const std::vector<PairExpectation>& pairs, Tally& tally) {
    std::array<Records, kPairCount> records{};
    std::array<TextChars, kPairCount> expected{};
    for (std::size_t p = 0; p < kPairCount; ++p) {
        for (CharacterSheet& record : records[p]) {
            record.race = pairs[p].race;
            record.profession = pairs[p].profession;
        }
        for (std::size_t t = 0; t < kTextFields.size(); ++t) {
            expected[p][t] = chars_of(ShortText(pairs[p].texts[t]));
        }
    }
    for (int minute_of_day = next_minute.fetch_add(1); minute_of_day < kHours * kMinutes;
         minute_of_day = next_minute.fetch_add(1)) {
        for (std::size_t p = 0; p < kPairCount; ++p) {
            sweep_block(minute_of_day, records[p], expected[p], tally.pairs[p]);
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

// The lanes hold what Lane says, saturated, and a text's compared bytes are
// its first 14 characters and its size.
TEST(Sweep, LanesHoldTheirNumbers) {
    CharacterSheet sheet;
    for (std::size_t f = 0; f < kFieldRanges.size(); ++f) {
        sheet.*kFieldRanges[f].field = 200 + static_cast<std::int32_t>(f);
    }
    sheet.race = 101;
    sheet.profession = 102;
    sheet.objects_perception_bonus = 301;
    sheet.mechanisms_perception_bonus = 302;
    sheet.carry_base = 300;

    LaneValues lanes = lanes_of(groups_of(sheet));
    for (std::size_t f = 0; f < kFieldRanges.size(); ++f) {
        EXPECT_EQ(lanes[kFieldLanes[f]], sheet.*kFieldRanges[f].field) << kFieldRanges[f].name;
    }
    EXPECT_EQ(lanes[kMechanismsPerceptionAgainLane], sheet.mechanisms_perception);
    EXPECT_EQ(lanes[kObjectsPerceptionBonusLane], 301);
    EXPECT_EQ(lanes[kMechanismsPerceptionBonusLane], 302);
    EXPECT_EQ(lanes[kRaceLane], 101);
    EXPECT_EQ(lanes[kProfessionLane], 102);
    EXPECT_EQ(lanes[kCarryBaseNotMultipleLane], 0);
    EXPECT_EQ(lanes[kUnusedLane], 0);

    sheet.carry_base = 301;
    sheet.strength = 40000;
    sheet.movement = -40000;
    sheet.race = INT32_MIN;
    sheet.profession = INT32_MAX;
    lanes = lanes_of(groups_of(sheet));
    EXPECT_EQ(lanes[kCarryBaseNotMultipleLane], 1);
    EXPECT_EQ(lanes[kCarryBaseLane], 301);
    EXPECT_EQ(lanes[kFieldLanes[0]], INT16_MAX);
    EXPECT_EQ(lanes[kMovementLane], INT16_MIN);
    EXPECT_EQ(lanes[kRaceLane], INT16_MIN);
    EXPECT_EQ(lanes[kProfessionLane], INT16_MAX);

    const TextBytes bytes = bytes_of(chars_of(ShortText("ABCDEFGHIJKLMNOPQ")));
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data()), kComparedChars),
              "ABCDEFGHIJKLMN");
    EXPECT_EQ(bytes[kSizeByte], 17);
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes_of(chars_of(ShortText("XY")))[kSizeByte], 2);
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
    std::uint64_t sheets = 0;
    for (const Seen& seen : total.pairs) sheets += seen.sheets;
    RecordProperty("seconds", std::to_string(elapsed.count()));
    std::printf("%llu passes on %u threads in %.2f s\n", static_cast<unsigned long long>(sheets),
                threads, elapsed.count());

    ASSERT_EQ(sheets, kSeedCount * kPairCount);

    // Every field of every pass of every pair, through its pair's lanes.
    for (std::size_t p = 0; p < kPairCount; ++p) {
        const Seen& seen = total.pairs[p];
        const PairExpectation& expected = pairs[p];
        const std::string pair = pair_name(p);
        auto seen_in = [&seen](std::size_t lane) {
            return "seen " + std::to_string(seen.lowest[lane]) + ".." +
                   std::to_string(seen.highest[lane]);
        };
        auto always = [&seen](std::size_t lane, std::int32_t value) {
            return seen.lowest[lane] == value && seen.highest[lane] == value;
        };

        EXPECT_EQ(seen.sheets, kSeedCount) << pair;
        for (std::size_t f = 0; f < kFieldRanges.size(); ++f) {
            const std::size_t lane = kFieldLanes[f];
            const Range range = kFieldRanges[f].range;
            EXPECT_TRUE(seen.lowest[lane] >= range.lowest && seen.highest[lane] <= range.highest)
                << pair << ": " << kFieldRanges[f].name << " outside " << range.lowest << ".."
                << range.highest << ", " << seen_in(lane);
        }
        EXPECT_TRUE(always(kRaceLane, expected.race) &&
                    always(kProfessionLane, expected.profession))
            << pair << ": race and profession unchanged; race " << seen_in(kRaceLane)
            << ", profession " << seen_in(kProfessionLane);
        for (std::size_t t = 0; t < kTextFields.size(); ++t) {
            const std::string_view text = expected.texts[t];
            const TextBytes& differences = seen.text_differences[t];
            const bool same =
                differences[kSizeByte] == 0 &&
                std::all_of(differences.begin(),
                            differences.begin() + static_cast<std::ptrdiff_t>(text.size()),
                            [](unsigned char bits) { return bits == 0; });
            EXPECT_TRUE(same) << pair << ": " << kTextFields[t].name << " not \"" << text
                              << "\" in some pass";
        }
        EXPECT_TRUE(always(kObjectsPerceptionBonusLane, expected.objects_perception_bonus) &&
                    always(kMechanismsPerceptionBonusLane, expected.mechanisms_perception_bonus))
            << pair << ": perception bonuses; objects " << seen_in(kObjectsPerceptionBonusLane)
            << ", mechanisms " << seen_in(kMechanismsPerceptionBonusLane);
        const std::size_t magic = kFieldLanes[kMagicField];
        EXPECT_TRUE(seen.lowest[magic] >= expected.magic_points.lowest &&
                    seen.highest[magic] <= expected.magic_points.highest)
            << pair << ": magic_points of the profession, " << expected.magic_points.lowest << ".."
            << expected.magic_points.highest << ", " << seen_in(magic);
        EXPECT_TRUE(always(kCarryBaseNotMultipleLane, 0))
            << pair << ": carry_base a multiple of 30";
    }

    // Each attribute of each pair reaches exactly the bounds of its dice.
    for (std::size_t p = 0; p < kPairCount; ++p) {
        const Seen& seen = total.pairs[p];
        for (std::size_t a = 0; a < kAttributeCount; ++a) {
            EXPECT_EQ(seen.lowest[kFieldLanes[a]], kPairRanges[p][a].lowest)
                << pair_name(p) << ", " << kFieldRanges[a].name;
            EXPECT_EQ(seen.highest[kFieldLanes[a]], kPairRanges[p][a].highest)
                << pair_name(p) << ", " << kFieldRanges[a].name;
        }
    }

    // Over all pairs every bound of every field is met; and each profession
    // with magic reaches both 7 and 9.
    for (std::size_t f = 0; f < kFieldRanges.size(); ++f) {
        std::int32_t lowest = INT16_MAX;
        std::int32_t highest = INT16_MIN;
        for (const Seen& seen : total.pairs) {
            lowest = std::min<std::int32_t>(lowest, seen.lowest[kFieldLanes[f]]);
            highest = std::max<std::int32_t>(highest, seen.highest[kFieldLanes[f]]);
        }
        EXPECT_EQ(lowest, kFieldRanges[f].range.lowest) << kFieldRanges[f].name;
        EXPECT_EQ(highest, kFieldRanges[f].range.highest) << kFieldRanges[f].name;
    }
    for (std::size_t profession = 0; profession < kProfessionExpectations.size(); ++profession) {
        std::int32_t lowest = INT16_MAX;
        std::int32_t highest = INT16_MIN;
        for (std::size_t race = 0; race < kRaceExpectations.size(); ++race) {
            const Seen& seen = total.pairs[race * kProfessionCount + profession];
            lowest = std::min<std::int32_t>(lowest, seen.lowest[kFieldLanes[kMagicField]]);
            highest = std::max<std::int32_t>(highest, seen.highest[kFieldLanes[kMagicField]]);
        }
        EXPECT_EQ(lowest, kProfessionExpectations[profession].magic_points.lowest)
            << kProfessionExpectations[profession].name;
        EXPECT_EQ(highest, kProfessionExpectations[profession].magic_points.highest)
            << kProfessionExpectations[profession].name;
    }
}

}  // namespace
}  // namespace tarbik
