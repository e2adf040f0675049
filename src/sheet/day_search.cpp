/*
 * Answers how many times of day roll a given character, and which is the earliest, by looking up
 * tables indexed by draws. The constructor only lays out the tables and lets pairs with the same
 * dice share one. The first lookup that needs an unbuilt table runs through the day once and fills
 * all the tables wanted by then. Filling and lookup must turn five draws into a table place in the
 * same way, or the counts would belong to other characters.
 */
#include "sheet/day_search.h"

#include <algorithm>

#include "base/clock_time.h"
#include "base/generator.h"

namespace tarbik {

namespace {

// Both codes start at 1: with five professions, race 2 and profession 3 give 1 * 5 + 2 = 7.
constexpr std::size_t pair_index(std::int32_t race, std::int32_t profession) {
    return static_cast<std::size_t>((race - 1) * kProfessionCount + (profession - 1));
}

// The attributes that a profession keeps from the race's roll, in their order.
constexpr std::array<std::size_t, 3> kept_attributes(std::int32_t profession) {
    std::array<std::size_t, 3> kept{};
    std::size_t count = 0;
    for (std::size_t k = 0; k < all_attributes.size(); ++k) {
        bool rerolled = false;
        for (const Reroll& reroll : profession_rerolls[static_cast<std::size_t>(profession - 1)].rerolls) {
            rerolled = rerolled || index_of(reroll.attribute) == k;
        }
        if (!rerolled && count < kept.size()) kept[count++] = k;
    }
    return kept;
}

static_assert(kAttributeCount == 5 && std::tuple_size_v<decltype(ProfessionRerolls::rerolls)> == 2,
              "a profession keeps three of the race's five attributes and rolls two again");

// What a draw of a state gives on a die of `span` faces, as random_below reads it.
constexpr std::uint32_t face(std::uint32_t state, std::uint32_t span) {
    // The 64-bit product keeps its high half, which is below span: state 0x80000000 on 6 faces
    // gives 3.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * span) >> 32);
}

}  // namespace

DaySearch::DaySearch() {
    for (std::int32_t race = 1; race <= kRaceCount; ++race) {
        for (std::int32_t profession = 1; profession <= kProfessionCount; ++profession) {
            Table table;
            table.profession = profession;
            const std::array<std::size_t, 3> kept = kept_attributes(profession);
            for (std::size_t i = 0; i < kept.size(); ++i) {
                // The race draws in attribute order, so attribute k is read by draw k + 1,
                // whatever the profession.
                table.draws[i] = static_cast<std::int32_t>(kept[i]) + 1;
                table.spans[i] = static_cast<std::uint32_t>(
                    race_base_rolls[static_cast<std::size_t>(race - 1)].rolls[kept[i]].span);
            }
            const auto& rerolls = profession_rerolls[static_cast<std::size_t>(profession - 1)].rerolls;
            for (std::size_t i = 0; i < rerolls.size(); ++i) {
                table.reroll_spans[i] = static_cast<std::uint32_t>(rerolls[i].roll.span);
            }
            // Bases and corrections are left out of the comparison because the table counts draws,
            // not values. Kuduk and Trpaslik differ in bases but have six faces on every die, so
            // they share a table under each profession.
            const auto same = std::find_if(tables_.begin(), tables_.end(), [&](const Table& other) {
                return other.profession == table.profession && other.spans == table.spans &&
                       other.reroll_spans == table.reroll_spans;
            });
            // When no table matches, this is the current size, the index the new table is about to
            // get. It must be computed before push_back, which can invalidate the iterator.
            table_of_pair_[pair_index(race, profession)] = static_cast<std::size_t>(same - tables_.begin());
            if (same == tables_.end()) tables_.push_back(table);
        }
    }
}

std::size_t DaySearch::table_of(const CharacterSheet& sheet) const {
    return table_of_pair_[pair_index(sheet.race, sheet.profession)];
}

int DaySearch::tables() const {
    return static_cast<int>(std::count_if(tables_.begin(), tables_.end(),
                                           [](const Table& table) { return !table.times.empty(); }));
}

void DaySearch::want(const CharacterSheet& sheet) { tables_[table_of(sheet)].wanted = true; }

void DaySearch::build_wanted() {
    std::vector<Table*> building;
    for (Table& table : tables_) {
        // An empty vector marks a table as not built; every span is at least 1, so a built one is
        // never empty.
        if (!table.wanted || !table.times.empty()) continue;
        // One entry for each combination of the five draws: a Hobit Valecnik has 6 * 6 * 11 * 6 *
        // 6 = 14256.
        table.times.assign(static_cast<std::size_t>(table.spans[0] * table.spans[1] * table.spans[2] *
                                                    table.reroll_spans[0] * table.reroll_spans[1]),
                           ClockTimes{});
        building.push_back(&table);
    }
    if (building.empty()) return;
    ++passes_;
    // The day in blocks of times, in its order (so that the first time met
    // is the earliest): the states of a block's seven draws once, then every
    // table over the block while it is at hand.
    constexpr std::size_t kBlock = 4000;
    // The loops below run whole blocks only, so a remainder would carry the last one past
    // midnight.
    static_assert(kHundredthsPerDay % kBlock == 0);
    std::vector<std::uint32_t> states(7 * kBlock);
    // The state after draw k is a_k * seed + c_k.
    std::array<std::uint32_t, 7> a{};
    std::array<std::uint32_t, 7> c{};
    // Seed 0 leaves just c_k, and seed 1 gives a_k + c_k, so subtracting yields a_k. Unsigned
    // wraparound keeps this exact modulo 2^32.
    Generator unit(0);
    for (std::size_t k = 0; k < a.size(); ++k) {
        unit.random_below(1);
        c[k] = unit.state();
    }
    Generator one(1);
    for (std::size_t k = 0; k < a.size(); ++k) {
        one.random_below(1);
        a[k] = one.state() - c[k];
    }
    // Lives outside the block loop and must keep step with start + i: the seed is taken from this
    // time, while the entry records the index. The hour needs no wrap, as the loop ends with the
    // day.
    TimeOfDay time;
    for (std::int32_t start = 0; start < kHundredthsPerDay; start += static_cast<std::int32_t>(kBlock)) {
        for (std::size_t i = 0; i < kBlock; ++i) {
            const std::uint32_t seed = seed_from_time(time);
            // States are grouped by draw, not by time, so each table reads five contiguous runs.
            for (std::size_t k = 0; k < a.size(); ++k) states[k * kBlock + i] = a[k] * seed + c[k];
            if (++time.hundredths == 100) {
                time.hundredths = 0;
                if (++time.second == 60) {
                    time.second = 0;
                    if (++time.minute == 60) {
                        time.minute = 0;
                        ++time.hour;
                    }
                }
            }
        }
        for (Table* table : building) {
            const std::uint32_t* first = &states[static_cast<std::size_t>(table->draws[0] - 1) * kBlock];
            const std::uint32_t* second = &states[static_cast<std::size_t>(table->draws[1] - 1) * kBlock];
            const std::uint32_t* third = &states[static_cast<std::size_t>(table->draws[2] - 1) * kBlock];
            const std::uint32_t* sixth = &states[5 * kBlock];
            const std::uint32_t* seventh = &states[6 * kBlock];
            const auto [n0, n1, n2] = table->spans;
            const auto [m0, m1] = table->reroll_spans;
            ClockTimes* times = table->times.data();
            for (std::size_t i = 0; i < kBlock; ++i) {
                // A mixed-radix number, the first kept draw weighing most. With spans 6, 6, 11 and
                // 6, 6, draws 1, 2, 3, 4, 5 go through 8, 91 and 550 to 3305.
                const std::uint32_t place =
                    (((face(first[i], n0) * n1 + face(second[i], n1)) * n2 + face(third[i], n2)) * m0 +
                     face(sixth[i], m0)) *
                        m1 +
                    face(seventh[i], m1);
                ClockTimes& at = times[place];
                if (at.count++ == 0) at.first = start + static_cast<std::int32_t>(i);
            }
        }
    }
}

// Undoes the roll: each attribute is turned back into its draw, and the draws into a place. The
// bases must come from the sheet's own race, since races with other bases may share the table.
ClockTimes DaySearch::times(const CharacterSheet& sheet) {
    const auto race = static_cast<std::size_t>(sheet.race - 1);
    const auto profession = static_cast<std::size_t>(sheet.profession - 1);
    Table& table = tables_[table_of(sheet)];
    // The draws that give these attributes; none when one is outside its die.
    std::uint32_t place = 0;
    for (std::size_t i = 0; i < table.draws.size(); ++i) {
        const auto k = static_cast<std::size_t>(table.draws[i] - 1);
        // Widened to 64 bits so that an extreme attribute value can't overflow the subtraction.
        const std::int64_t draw =
            std::int64_t{attribute_field(sheet, all_attributes[k])} - race_base_rolls[race].rolls[k].base;
        // Returns a count of 0 before any table is built, so an impossible sheet costs no pass
        // over the day.
        if (draw < 0 || draw >= table.spans[i]) return {};
        place = place * table.spans[i] + static_cast<std::uint32_t>(draw);
    }
    const auto& rerolls = profession_rerolls[profession].rerolls;
    for (std::size_t i = 0; i < rerolls.size(); ++i) {
        const Attribute attribute = rerolls[i].attribute;
        // The correction was added after the die, so it comes off too: a Hobit Valecnik's strength
        // of 10 gives 10 - 13 + 5 = draw 2.
        const std::int64_t draw = std::int64_t{attribute_field(sheet, attribute)} - rerolls[i].roll.base -
                                  race_corrections[race].corrections[index_of(attribute)];
        if (draw < 0 || draw >= table.reroll_spans[i]) return {};
        place = place * table.reroll_spans[i] + static_cast<std::uint32_t>(draw);
    }
    // A sheet never announced through want() still gets its answer, but may cost a pass of its
    // own. The reference stays valid because build_wanted fills tables without adding any.
    if (table.times.empty()) {
        table.wanted = true;
        build_wanted();
    }
    return table.times[place];
}

}  // namespace tarbik
