// The attribute dice, the derived values and the generator that feeds them.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/generator.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "support/rulebook.h"

// Every allocation of the test binary is counted, so that a test can show
// that a pass allocates nothing.
namespace {
// Shared by the whole test binary, since the operators below replace the global ones. A test must
// compare two readings and cannot expect a value counted from zero.
std::atomic<std::uint64_t> allocations{0};
}  // namespace

// Both kept out of line: inlined into a caller, g++ takes the free() for a
// mismatch with the malloc() of the operator new that it can see there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    // Relaxed order is enough: the counter guards no other data, and only its own total is read.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new must give a valid pointer for size 0 as well, so
    // one byte is asked for instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The memory came from malloc, so both forms of delete have to hand it to free. The sized form is
// there because the compiler may choose it when it knows the size; without it, the library's own
// version would be paired with this operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tarbik::rulebook {
// For a failure message: the sheet's numbers in the record's order.
void PrintTo(const Sheet& s, std::ostream* out) {
    *out << s.race_name << " " << s.profession_name << ":";
    // GoogleTest finds PrintTo through the namespace of its argument, so the function has to stay
    // in rulebook beside Sheet. Elsewhere a failed comparison would not use it.
    for (std::int32_t v : s.attributes) *out << " " << v;
    *out << " /";
    for (std::int32_t v : s.bonuses) *out << " " << v;
    *out << " / " << s.hit_points << " " << s.magic_points << " " << s.size_class << " "
         << s.objects_perception_bonus << " " << s.mechanisms_perception_bonus << " "
         << s.objects_perception << " " << s.mechanisms_perception << " " << s.carry_base << " "
         << s.movement_modifier << " " << s.movement;
}
}  // namespace tarbik::rulebook

namespace tarbik {
namespace {

using Attributes = std::array<std::int32_t, kAttributeCount>;  // strength .. charisma

// The sheet and the rulebook helper take plain numbers that start at 1, while the tests name races
// and professions by enumerator. These two overloads are the bridge.
constexpr std::int32_t code(Race race) { return static_cast<std::int32_t>(race); }
constexpr std::int32_t code(Profession profession) { return static_cast<std::int32_t>(profession); }

// Sets only the two codes, the input that a roll needs, and leaves the other fields at their
// defaults. It is constexpr because the static_assert checks at the end build their sheets with
// it.
constexpr CharacterSheet sheet_for(Race race, Profession profession) {
    CharacterSheet sheet;
    sheet.race = code(race);
    sheet.profession = code(profession);
    return sheet;
}

// Reads the five attributes in the order strength, dexterity, constitution, intelligence,
// charisma. set_attributes writes in the same order, and the tests that copy attributes from one
// sheet to another need the two to match.
Attributes attributes_of(const CharacterSheet& sheet) {
    return {sheet.strength, sheet.dexterity, sheet.constitution, sheet.intelligence, sheet.charisma};
}

void set_attributes(CharacterSheet& sheet, const Attributes& values) {
    sheet.strength = values[0];
    sheet.dexterity = values[1];
    sheet.constitution = values[2];
    sheet.intelligence = values[3];
    sheet.charisma = values[4];
}

std::string pair_name(Race race, Profession profession) {
    return std::string(race_entry(code(race)).sheet_name) + " " +
           std::string(profession_entry(code(profession)).sheet_name);
}

// The size comes from kRaceCount. If the count grew and no name were added here, the array would
// still compile with its last place filled with 0, which is not one of the codes from 1 up. The
// same holds for kProfessions.
constexpr std::array<Race, kRaceCount> kRaces{Race::Hobit,  Race::Kuduk,  Race::Trpaslik, Race::Elf,
                                              Race::Clovek, Race::Barbar, Race::Kroll};
constexpr std::array<Profession, kProfessionCount> kProfessions{
    Profession::Valecnik, Profession::Hranicar, Profession::Alchymista, Profession::Kouzelnik,
    Profession::Zlodej};

// Hands out a fixed list of draws and records the spans asked for.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<std::int32_t> script) : script_(std::move(script)) {}

    // The span is recorded before the script is looked at, so a draw too many also shows in
    // spans(). The scripted value is returned as it is and not checked against n.
    std::int32_t random_below(std::int32_t n) {
        spans_.push_back(n);
        if (next_ >= script_.size()) {
            // A failure that does not stop the test: 0 is a valid answer for each span, so the
            // roll can finish and the later comparisons still report.
            ADD_FAILURE() << "draw " << next_ + 1 << " asked for, only " << script_.size()
                          << " scripted";
            return 0;
        }
        return script_[next_++];
    }
    const std::vector<std::int32_t>& spans() const { return spans_; }

private:
    std::vector<std::int32_t> script_;
    std::size_t next_ = 0;
    std::vector<std::int32_t> spans_;
};

// Passes the console's generator through and records every draw and span.
class RecordingGenerator {
public:
    explicit RecordingGenerator(std::uint32_t state) : generator_(state) {}

    std::int32_t random_below(std::int32_t n) {
        // One entry goes into each list per call, so the same index in spans_ and draws_ belongs
        // to the same draw.
        const std::int32_t draw = generator_.random_below(n);
        spans_.push_back(n);
        draws_.push_back(draw);
        return draw;
    }
    const std::vector<std::int32_t>& spans() const { return spans_; }
    const std::vector<std::int32_t>& draws() const { return draws_; }

private:
    Generator generator_;
    std::vector<std::int32_t> spans_;
    std::vector<std::int32_t> draws_;
};

// Always the lowest (0) or always the highest (n - 1) answer; counts the calls.
class ExtremeDraws {
public:
    explicit ExtremeDraws(bool highest) : highest_(highest) {}

    // The lowest and the highest answer do not depend on any state, so one roll puts each die at
    // its end at the same time. The span is checked as well, because n - 1 would be no valid draw
    // for a span below 1.
    std::int32_t random_below(std::int32_t n) {
        ++calls_;
        if (n < 1 || n > 65535) ADD_FAILURE() << "span " << n << " out of 1..65535";
        return highest_ ? n - 1 : 0;
    }
    int calls() const { return calls_; }

private:
    bool highest_;
    int calls_ = 0;
};

// ---------------------------------------------------------------------------
// The generator.

TEST(Generator, EightDrawsOfSixFromStateZero) {
    Generator generator;
    // The first four, the sixth and the seventh value appear again in FromGeneratorStateZero
    // below. There the fifth draw has a span of 11 or 16 and differs, yet the draws after it
    // agree: the span does not affect how the state moves on.
    const std::array<std::int32_t, 8> expected{0, 0, 5, 1, 1, 4, 1, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(generator.random_below(6), expected[i]) << "call " << i + 1;
        // Index 2 is the third call. Checking the state itself catches a generator that gives the
        // right small numbers from a wrong state.
        if (i == 2) {
            EXPECT_EQ(generator.state(), 3698175007u);
        }
    }
}

TEST(Generator, SeedFromTimeOfDay) {
    // Seconds and hundredths form the upper half, hours and minutes the lower: (56 * 256 + 78) *
    // 65536 + 12 * 256 + 34 = 944639010.
    EXPECT_EQ(seed_from_time({12, 34, 56, 78}), 944639010u);
    EXPECT_EQ(seed_from_time({0, 0, 0, 0}), 0u);
    // The last hundredth of the day gives (59 * 256 + 99) * 65536 + 23 * 256 + 59 = 996349755.
    EXPECT_EQ(seed_from_time({23, 59, 59, 99}), 996349755u);
}

// ---------------------------------------------------------------------------
// The dice.

TEST(RollCharacter, ScriptedDrawsForKrollKouzelnik) {
    CharacterSheet sheet = sheet_for(Race::Kroll, Profession::Kouzelnik);
    // Five draws for the race come first, in the order of the attributes, then two for the
    // profession. Strength is 2 + 11 = 13, dexterity 3 + 5 = 8 and constitution 4 + 13 = 17.
    ScriptedDraws draws({2, 3, 4, 5, 10, 1, 0});
    roll_character(sheet, draws);

    // The race stage's intelligence 7 and charisma 11 are replaced: 1 + 14 - 6
    // and 0 + 13 - 5.
    EXPECT_EQ(attributes_of(sheet), (Attributes{13, 8, 17, 9, 8}));
    // The spans fix the order of the draws: the 11 belongs to the race's charisma in fifth place.
    // A change of order would give other characters for the same seed even if the ranges stayed
    // right.
    EXPECT_EQ(draws.spans(), (std::vector<std::int32_t>{6, 6, 6, 6, 11, 6, 6}));
}

// A roll from a real generator, with the draws and spans it should use on the way to the
// attributes. If a case fails, these tell whether the generator or the arithmetic went wrong.
struct GeneratorRollCase {
    Race race;
    Profession profession;
    std::vector<std::int32_t> draws;
    std::vector<std::int32_t> spans;
    Attributes attributes;
};

TEST(RollCharacter, FromGeneratorStateZero) {
    const std::vector<GeneratorRollCase> cases{
        {Race::Hobit, Profession::Valecnik, {0, 0, 5, 1, 3, 4, 1}, {6, 6, 6, 6, 11, 6, 6},
         {12, 11, 14, 11, 11}},
        {Race::Clovek, Profession::Zlodej, {0, 0, 5, 1, 4, 4, 1}, {11, 6, 6, 6, 16, 6, 6},
         {6, 18, 14, 11, 13}},
    };
    // In the first case the race's strength draw is 0, but strength ends at 12: the sixth draw, 4,
    // replaces it with 4 + 8. The race's draw is still made and used up, so the sequence keeps its
    // length.
    for (const GeneratorRollCase& c : cases) {
        SCOPED_TRACE(pair_name(c.race, c.profession));
        CharacterSheet sheet = sheet_for(c.race, c.profession);
        RecordingGenerator generator(0);
        roll_character(sheet, generator);
        EXPECT_EQ(generator.draws(), c.draws);
        EXPECT_EQ(generator.spans(), c.spans);
        EXPECT_EQ(attributes_of(sheet), c.attributes);
    }
}

TEST(RollCharacter, SevenDrawsOfKnownSpansForEveryPair) {
    for (Race race : kRaces) {
        for (Profession profession : kProfessions) {
            SCOPED_TRACE(pair_name(race, profession));
            CharacterSheet sheet = sheet_for(race, profession);
            RecordingGenerator generator(12345);
            roll_character(sheet, generator);
            // Stops the test on another count, because places 5 and 6 are read below.
            ASSERT_EQ(generator.spans().size(), 7u);
            for (std::int32_t span : generator.spans()) {
                EXPECT_TRUE(span == 6 || span == 11 || span == 16) << "span " << span;
            }
            // The profession's two draws are always of six.
            EXPECT_EQ(generator.spans()[5], 6);
            EXPECT_EQ(generator.spans()[6], 6);
        }
    }
}

TEST(RollCharacter, ExtremeDrawsGiveTheBoundsOfEveryPair) {
    for (Race race : kRaces) {
        for (Profession profession : kProfessions) {
            SCOPED_TRACE(pair_name(race, profession));
            Attributes lowest{};
            Attributes highest{};
            for (std::size_t a = 0; a < kAttributeCount; ++a) {
                // The expected bounds come from the rulebook helper and already take the
                // profession into account, so an attribute that the profession replaces is
                // compared with its final range and not with the race's.
                lowest[a] = rulebook::pair_ranges(code(race), code(profession))[a].lowest;
                highest[a] = rulebook::pair_ranges(code(race), code(profession))[a].highest;
            }
            for (const bool high : {false, true}) {
                CharacterSheet sheet = sheet_for(race, profession);
                ExtremeDraws draws(high);
                roll_character(sheet, draws);
                // The number of draws must not depend on what was drawn.
                EXPECT_EQ(draws.calls(), 7);
                EXPECT_EQ(attributes_of(sheet), high ? highest : lowest)
                    << (high ? "always n - 1" : "always 0");
            }
        }
    }
}

// A sheet whose every field holds something that no pass produces.
CharacterSheet dirty_sheet(Race race, Profession profession) {
    // The race and profession codes stay valid, since a roll needs them; everything else is filled
    // with values that a pass must overwrite or leave alone, depending on the test.
    CharacterSheet sheet = sheet_for(race, profession);
    sheet.race_name = "OLD RACE NAME";
    sheet.profession_name = "OLD PROFESSION NAME";
    sheet.size_class = "XYZ";
    set_attributes(sheet, {-77, -78, -79, -80, -81});
    // The numeric fields are set through pointers to members. A new derived field has to be added
    // to this list, or the tests that start from a dirty sheet will not notice when a pass forgets
    // to write it.
    for (std::int32_t CharacterSheet::*field :
         {&CharacterSheet::strength_bonus, &CharacterSheet::dexterity_bonus,
          &CharacterSheet::constitution_bonus, &CharacterSheet::intelligence_bonus,
          &CharacterSheet::charisma_bonus, &CharacterSheet::hit_points,
          &CharacterSheet::magic_points, &CharacterSheet::objects_perception_bonus,
          &CharacterSheet::mechanisms_perception_bonus, &CharacterSheet::objects_perception,
          &CharacterSheet::mechanisms_perception, &CharacterSheet::carry_base,
          &CharacterSheet::movement_modifier, &CharacterSheet::movement}) {
        sheet.*field = 9999;
    }
    return sheet;
}

TEST(RollCharacter, WritesOnlyTheFiveAttributes) {
    for (Race race : kRaces) {
        for (Profession profession : kProfessions) {
            SCOPED_TRACE(pair_name(race, profession));
            const CharacterSheet before = dirty_sheet(race, profession);
            CharacterSheet sheet = before;
            Generator generator(777);
            roll_character(sheet, generator);

            CharacterSheet others = sheet;
            // The old attributes are put back into a copy of the rolled sheet. If the copy then
            // equals the sheet from before, nothing but those five fields was changed.
            set_attributes(others, attributes_of(before));
            EXPECT_EQ(others, before);
            for (std::int32_t value : attributes_of(sheet)) {
                // The dirty values were negative, so this also shows that each attribute was
                // really written.
                EXPECT_GE(value, 1);
                EXPECT_LE(value, 21);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The derived values.

TEST(AttributeBonus, EveryValueOfTheDice) {
    for (std::int32_t value = 1; value <= 21; ++value) {
        EXPECT_EQ(attribute_bonus(value), rulebook::bonus(value)) << "value " << value;
    }
}

TEST(AttributeBonus, OutsideTheDiceTheNearerEnd) {
    // Values outside the table must be held to its ends. The two extremes of int are here because
    // a check that first subtracts or adds could overflow on them.
    const std::array<std::array<std::int32_t, 2>, 6> cases{{
        {0, -5}, {-1, -5}, {INT_MIN, -5}, {22, +5}, {100, +5}, {INT_MAX, +5}}};
    for (const auto& [value, bonus] : cases) EXPECT_EQ(attribute_bonus(value), bonus) << value;
}

// What the sheet shows, in the rulebook's terms.
rulebook::Sheet shown(const CharacterSheet& s) {
    // Filled by position, so the order must match the members of rulebook::Sheet. Most are plain
    // integers, and two of them swapped would still compile. The race and profession codes are not
    // carried over; WholeSheets checks them separately.
    return {s.race_name,
            s.profession_name,
            attributes_of(s),
            {s.strength_bonus, s.dexterity_bonus, s.constitution_bonus, s.intelligence_bonus,
             s.charisma_bonus},
            s.hit_points,
            s.magic_points,
            s.size_class,
            s.objects_perception_bonus,
            s.mechanisms_perception_bonus,
            s.objects_perception,
            s.mechanisms_perception,
            s.carry_base,
            s.movement_modifier,
            s.movement};
}

struct ExpectedSheet {
    Race race;
    Profession profession;
    std::vector<std::int32_t> draws;  // none: the attributes are set directly
    rulebook::Sheet sheet;
};

// Whole sheets worked out by hand from the rules: the worked rolls through
// the dice, the others from attributes set directly.
TEST(DeriveValues, WholeSheets) {
    // A row can be followed by hand. For ELF ALCHYMISTA, intelligence 21 gives objects 21 + 0 = 21
    // and mechanisms 21 / 2 + 5 = 15, the half rounded down. Strength bonus 0 and dexterity bonus
    // 3 give modifier 2 * 0 + 3 = 3, and movement 12 + 3 = 15.
    const std::vector<ExpectedSheet> cases{
        // The rolls from generator state 0.
        {Race::Hobit, Profession::Valecnik, {0, 0, 5, 1, 3, 4, 1},
         {"HOBIT", "VALECNIK", {12, 11, 14, 11, 11}, {0, 0, 1, 0, 0}, 11, 0, "A", 0, 5, 11, 10, 360, 0, 10}},
        {Race::Clovek, Profession::Zlodej, {0, 0, 5, 1, 4, 4, 1},
         {"CLOVEK", "ZLODEJ", {6, 18, 14, 11, 13}, {-2, 3, 1, 0, 1}, 7, 0, "B", 0, 0, 11, 5, 300, -1, 10}},
        {Race::Kroll, Profession::Kouzelnik, {2, 3, 4, 5, 10, 1, 0},
         {"KROLL", "KOUZELNIK", {13, 8, 17, 9, 8}, {1, -1, 3, -1, -1}, 9, 7, "C", 5, 0, 14, 4, 390, 1, 12}},
        // The strongest: loads 1020, 1530 and 2040 follow from carry_base 510.
        {Race::Kroll, Profession::Valecnik, {},
         {"KROLL", "VALECNIK", {21, 5, 21, 2, 1}, {5, -3, 5, -4, -5}, 15, 0, "C", 5, 0, 7, 1, 510, 7, 18}},
        // The slowest: 10 - 8 + 0.
        {Race::Hobit, Profession::Kouzelnik, {},
         {"HOBIT", "KOUZELNIK", {3, 11, 8, 12, 16}, {-4, 0, -1, 0, 2}, 5, 8, "A", 0, 5, 12, 11, 240, -8, 2}},
        {Race::Elf, Profession::Alchymista, {},
         {"ELF", "ALCHYMISTA", {11, 17, 6, 21, 20}, {0, 3, -2, 5, 4}, 5, 9, "B", 0, 5, 21, 15, 360, 3, 15}},
        {Race::Trpaslik, Profession::Hranicar, {},
         {"TRPASLIK", "HRANICAR", {17, 10, 12, 13, 7}, {3, 0, 0, 1, -2}, 8, 0, "A", 5, 0, 18, 6, 450, 6, 14}},
        {Race::Kuduk, Profession::Zlodej, {},
         {"KUDUK", "ZLODEJ", {5, 20, 10, 9, 12}, {-3, 4, 0, -1, 0}, 6, 0, "A", 0, 5, 9, 9, 270, -2, 7}},
        {Race::Barbar, Profession::Kouzelnik, {},
         {"BARBAR", "KOUZELNIK", {15, 8, 16, 19, 11}, {2, -1, 2, 4, 0}, 8, 9, "B", 5, 0, 24, 9, 420, 3, 15}},
    };
    for (const ExpectedSheet& e : cases) {
        SCOPED_TRACE(pair_name(e.race, e.profession));
        CharacterSheet sheet = sheet_for(e.race, e.profession);
        // Without draws the attributes are taken from the expected sheet, so only derive_values is
        // tested; with draws the roll has to produce them first.
        if (e.draws.empty()) {
            set_attributes(sheet, e.sheet.attributes);
        } else {
            ScriptedDraws draws(e.draws);
            roll_character(sheet, draws);
        }
        derive_values(sheet);
        EXPECT_EQ(sheet.race, code(e.race));
        EXPECT_EQ(sheet.profession, code(e.profession));
        EXPECT_EQ(shown(sheet), e.sheet);
    }
}

struct MagicCase {
    Profession profession;
    std::int32_t dexterity;
    std::int32_t intelligence;
    std::int32_t magic_points;
};

TEST(DeriveValues, MagicThresholds) {
    // For each threshold the cases hold the value itself and the one just below it, so a limit
    // moved by one is noticed. The pairs 11 and 12 or 17 and 18 are such neighbours.
    const std::vector<MagicCase> cases{
        // Alchymista by dexterity: 8, 12 and 17.
        {Profession::Alchymista, 8, 10, 7},
        {Profession::Alchymista, 11, 10, 7},
        {Profession::Alchymista, 12, 10, 8},
        {Profession::Alchymista, 16, 10, 8},
        {Profession::Alchymista, 17, 10, 9},
        {Profession::Alchymista, 21, 10, 9},
        {Profession::Alchymista, 11, 21, 7},  // intelligence does not count
        // Kouzelnik by intelligence: 8, 12 and 18.
        {Profession::Kouzelnik, 10, 8, 7},
        {Profession::Kouzelnik, 10, 11, 7},
        {Profession::Kouzelnik, 10, 12, 8},
        {Profession::Kouzelnik, 10, 17, 8},
        {Profession::Kouzelnik, 10, 18, 9},
        {Profession::Kouzelnik, 10, 21, 9},
        {Profession::Kouzelnik, 21, 11, 7},  // dexterity does not count
        // No magic at all, whatever the attributes.
        {Profession::Valecnik, 21, 21, 0},
        {Profession::Hranicar, 21, 21, 0},
        {Profession::Zlodej, 21, 21, 0},
        {Profession::Valecnik, 8, 8, 0},
        {Profession::Hranicar, 12, 12, 0},
        {Profession::Zlodej, 18, 18, 0},
    };
    for (const MagicCase& c : cases) {
        SCOPED_TRACE(std::string(profession_entry(code(c.profession)).sheet_name) + " dexterity " +
                     std::to_string(c.dexterity) + " intelligence " +
                     std::to_string(c.intelligence));
        CharacterSheet sheet = sheet_for(Race::Clovek, c.profession);
        // Only dexterity and intelligence change. The other attributes stay at 10, where the bonus
        // is 0.
        set_attributes(sheet, {10, c.dexterity, 10, c.intelligence, 10});
        derive_values(sheet);
        EXPECT_EQ(sheet.magic_points, c.magic_points);
    }
}

TEST(DeriveValues, RaceConstants) {
    for (Race race : kRaces) {
        const rulebook::RaceRules& rules = rulebook::race_rules(code(race));
        SCOPED_TRACE(std::string(rules.name));
        // Strength and dexterity with bonus 0 leave movement at the race's base;
        // an odd intelligence loses its half in the mechanisms chance.
        const std::array<std::array<std::int32_t, 2>, 3> intelligences{{{2, 1}, {13, 6}, {21, 10}}};
        for (const auto& [intelligence, half] : intelligences) {
            CharacterSheet sheet = sheet_for(race, Profession::Hranicar);
            // Strength 11 and dexterity 10 are two different values that both have bonus 0, so the
            // modifier must be 0 and the race's base shows through unchanged.
            set_attributes(sheet, {11, 10, 10, intelligence, 10});
            derive_values(sheet);
            EXPECT_EQ(sheet.race_name, rules.name);
            EXPECT_EQ(sheet.size_class, rules.size_class);
            EXPECT_EQ(sheet.objects_perception_bonus, rules.objects_perception_bonus);
            EXPECT_EQ(sheet.mechanisms_perception_bonus, rules.mechanisms_perception_bonus);
            EXPECT_EQ(sheet.objects_perception, intelligence + rules.objects_perception_bonus);
            EXPECT_EQ(sheet.mechanisms_perception, half + rules.mechanisms_perception_bonus);
            EXPECT_EQ(sheet.movement_modifier, 0);
            EXPECT_EQ(sheet.movement, rules.movement_base);
        }
    }
}

TEST(DeriveValues, ProfessionNamesAndHitPoints) {
    // constitution and its bonus
    const std::array<std::array<std::int32_t, 2>, 4> constitutions{{{6, -2}, {10, 0}, {13, 1}, {21, 5}}};
    for (Profession profession : kProfessions) {
        const rulebook::ProfessionRules& rules = rulebook::profession_rules(code(profession));
        for (const auto& [constitution, bonus] : constitutions) {
            SCOPED_TRACE(std::string(rules.name) + " constitution " + std::to_string(constitution));
            CharacterSheet sheet = sheet_for(Race::Elf, profession);
            set_attributes(sheet, {10, 10, constitution, 10, 10});
            derive_values(sheet);
            EXPECT_EQ(sheet.profession_name, rules.name);
            EXPECT_EQ(sheet.constitution_bonus, bonus);
            // The profession gives the base and the constitution bonus is added to it. For
            // VALECNIK the base is 10, so constitution 6 with bonus -2 leaves 8 hit points and 21
            // with bonus 5 gives 15.
            EXPECT_EQ(sheet.hit_points, rules.hit_point_base + bonus);
        }
    }
}

TEST(DeriveValues, CarryBaseByStrengthBonus) {
    // strength, its bonus, carry_base
    const std::array<std::array<std::int32_t, 3>, 11> cases{{
        {1, -5, 210},
        {3, -4, 240},
        {5, -3, 270},
        {6, -2, 300},
        {9, -1, 330},
        {12, 0, 360},
        {13, 1, 390},
        {16, 2, 420},
        {17, 3, 450},
        {20, 4, 480},
        {21, 5, 510},
    }};
    // The numbers follow 360 + 30 * bonus: strength 1 gives 360 - 150 = 210 and strength 21 gives
    // 360 + 150 = 510. The table has one strength for each of the eleven bonuses from -5 to 5.
    for (const auto& [strength, bonus, carry_base] : cases) {
        SCOPED_TRACE("strength " + std::to_string(strength));
        CharacterSheet sheet = sheet_for(Race::Kroll, Profession::Valecnik);
        set_attributes(sheet, {strength, 10, 10, 10, 10});
        derive_values(sheet);
        EXPECT_EQ(sheet.strength_bonus, bonus);
        EXPECT_EQ(sheet.carry_base, carry_base);
        // Dexterity is 10 with bonus 0, so the strength bonus, counted twice, is all that is left
        // in the modifier.
        EXPECT_EQ(sheet.movement_modifier, 2 * bonus);
    }
}

TEST(DeriveValues, MovementFromBothBonuses) {
    // race, strength, dexterity, movement_modifier, movement
    struct Case {
        Race race;
        std::int32_t strength;
        std::int32_t dexterity;
        std::int32_t modifier;
        std::int32_t movement;
    };
    // The modifier is twice the strength bonus plus the dexterity bonus, and the race's base is
    // added to it. For BARBAR with 19 and 13 that is 2 * 4 + 1 = 9 and 12 + 9 = 21. The first case
    // gives 2 and two others give 21, the limits that the constant evaluation at the end of the
    // file uses.
    const std::array<Case, 5> cases{{
        {Race::Hobit, 3, 11, -8, 2},
        {Race::Hobit, 8, 21, 3, 13},
        {Race::Kroll, 21, 10, 10, 21},
        {Race::Barbar, 19, 13, 9, 21},
        {Race::Kuduk, 5, 10, -6, 3},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(race_entry(code(c.race)).sheet_name);
        CharacterSheet sheet = sheet_for(c.race, Profession::Zlodej);
        set_attributes(sheet, {c.strength, c.dexterity, 10, 10, 10});
        derive_values(sheet);
        EXPECT_EQ(sheet.movement_modifier, c.modifier);
        EXPECT_EQ(sheet.movement, c.movement);
    }
}

TEST(DeriveValues, LeavesCodesAndAttributesAlone) {
    // Five different values, so that two attributes exchanged by mistake would show as well as one
    // overwritten.
    const Attributes attributes{4, 19, 7, 16, 1};
    CharacterSheet sheet = sheet_for(Race::Barbar, Profession::Alchymista);
    set_attributes(sheet, attributes);
    derive_values(sheet);
    EXPECT_EQ(sheet.race, code(Race::Barbar));
    EXPECT_EQ(sheet.profession, code(Profession::Alchymista));
    EXPECT_EQ(attributes_of(sheet), attributes);
}

// ---------------------------------------------------------------------------
// A whole pass.

// The program's pass and the rulebook agree on every field, for every pair,
// from states spread over the generator's whole range.
TEST(Pass, AgreesWithTheRulebook) {
    for (Race race : kRaces) {
        for (Profession profession : kProfessions) {
            SCOPED_TRACE(pair_name(race, profession));
            for (std::uint32_t i = 0; i < 2000; ++i) {
                // The product wraps at 32 bits, which is well defined for unsigned numbers. The
                // multiplier is odd, so the 2000 states all differ, and i = 0 keeps the state 0.
                const std::uint32_t state = i * 2654435761u;
                CharacterSheet sheet = sheet_for(race, profession);
                Generator generator(state);
                roll_character(sheet, generator);
                derive_values(sheet);

                // A second generator from the same state feeds the rulebook's roll, so both sides
                // see the same numbers as long as they ask for the same spans in the same order.
                Generator same(state);
                const rulebook::Attributes attributes = rulebook::roll(
                    code(race), code(profession), [&same](std::int32_t n) { return same.random_below(n); });
                const rulebook::Sheet want = rulebook::derive(code(race), code(profession), attributes);
                // ASSERT rather than EXPECT: one wrong rule would otherwise be reported for
                // thousands of states.
                ASSERT_EQ(shown(sheet), want) << "state " << state;
                // Equal states at the end show that both sides made the same number of draws,
                // which the sheets alone would not prove if an extra draw came last.
                ASSERT_EQ(generator.state(), same.state()) << "state " << state;
            }
        }
    }
}

TEST(Pass, PreviousRecordAndZeroedRecordGiveTheSameSheet) {
    for (Race race : kRaces) {
        for (Profession profession : kProfessions) {
            SCOPED_TRACE(pair_name(race, profession));
            // The previous record: a dirty one, then a full pass from another state.
            CharacterSheet reused = dirty_sheet(race, profession);
            // Brings the record into the condition of one already used: the names, bonuses and
            // points of another character are in it when the loop starts.
            Generator earlier(987654321u);
            roll_character(reused, earlier);
            derive_values(reused);
            for (const std::uint32_t state : {0u, 944639010u, 4294967295u}) {
                CharacterSheet fresh = sheet_for(race, profession);
                Generator a(state);
                Generator b(state);
                // The record is not cleared between the states, so a field that a pass writes only
                // in some cases would keep its old value here. A profession without magic, for
                // instance, has to write its 0 over whatever stood there.
                roll_character(reused, a);
                derive_values(reused);
                roll_character(fresh, b);
                derive_values(fresh);
                EXPECT_EQ(reused, fresh) << "state " << state;
                EXPECT_EQ(a.state(), b.state());
            }
            // Straight from the dirty record, with no pass in between.
            CharacterSheet dirty = dirty_sheet(race, profession);
            CharacterSheet fresh = sheet_for(race, profession);
            // The dirty record holds values that no pass can produce, so a field left unwritten
            // cannot match the fresh sheet by chance, as it might after an ordinary pass.
            Generator a(31337u);
            Generator b(31337u);
            roll_character(dirty, a);
            derive_values(dirty);
            roll_character(fresh, b);
            derive_values(fresh);
            EXPECT_EQ(dirty, fresh);
        }
    }
}

TEST(Pass, AllocatesNothing) {
    CharacterSheet sheet = sheet_for(Race::Trpaslik, Profession::Kouzelnik);
    // Between this reading and the one after the loop nothing but the passes may run. A check or a
    // trace inside the loop could allocate and be counted with them.
    const std::uint64_t before = allocations.load();
    std::int32_t total = 0;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        // The codes start at 1, hence the + 1. With 7 races and 5 professions, which share no
        // factor, 35 steps in a row go through each pair once.
        sheet.race = static_cast<std::int32_t>(i % kRaceCount) + 1;
        sheet.profession = static_cast<std::int32_t>(i % kProfessionCount) + 1;
        Generator generator(i * 2654435761u);
        roll_character(sheet, generator);
        derive_values(sheet);
        // The sum gives the results a use, so the compiler has no ground to drop the work.
        // Movement is at least 2, so the sum must end above 0.
        total += sheet.movement;
    }
    const std::uint64_t after = allocations.load();
    EXPECT_EQ(after - before, 0u);
    EXPECT_GT(total, 0);

    // The counter does see allocations.
    void* probe = ::operator new(16);
    // Without this the test would also pass if the replaced operator were not in use. The function
    // is called directly because the compiler may leave out the allocation of a new-expression.
    // The assertions since the second reading must not allocate either, or the count would be off.
    EXPECT_EQ(allocations.load(), after + 1);
    ::operator delete(probe);
}

// The pass can run in a constant expression, where any undefined behaviour
// (an index out of a table, an overflow) stops the build.
constexpr bool every_pair_rolls_in_constant_evaluation() {
    // Goes through the codes themselves and not through kRaces, so it also covers a code that the
    // list above might lack.
    for (std::int32_t race = 1; race <= kRaceCount; ++race) {
        for (std::int32_t profession = 1; profession <= kProfessionCount; ++profession) {
            for (const std::uint32_t state : {0u, 1u, 944639010u, 4294967295u}) {
                CharacterSheet sheet;
                sheet.race = race;
                sheet.profession = profession;
                Generator generator(state);
                roll_character(sheet, generator);
                derive_values(sheet);
                if (sheet.race_name != race_entry(race).sheet_name) return false;
                // The slowest is a HOBIT with modifier -8, 10 - 8 = 2. The fastest come to 21, as
                // in MovementFromBothBonuses.
                if (sheet.movement < 2 || sheet.movement > 21) return false;
            }
        }
    }
    return true;
}
// A returned false stops the build in the same way as an expression that is not constant, so these
// checks hold before any test is run.
static_assert(every_pair_rolls_in_constant_evaluation());

// The same steps as in WholeSheets, with the real generator in place of the scripted draws, and
// evaluated by the compiler.
constexpr CharacterSheet rolled_from_state_zero(Race race, Profession profession) {
    CharacterSheet sheet = sheet_for(race, profession);
    Generator generator(0);
    roll_character(sheet, generator);
    derive_values(sheet);
    return sheet;
}
// Constitution 14 has bonus 1, so 10 + 1 = 11. In the line below, strength 6 has bonus -2 and the
// load is 360 - 60 = 300. Both agree with the first two rows of WholeSheets.
static_assert(rolled_from_state_zero(Race::Hobit, Profession::Valecnik).hit_points == 11);
static_assert(rolled_from_state_zero(Race::Clovek, Profession::Zlodej).carry_base == 300);

}  // namespace
}  // namespace tarbik
