// Exported sheets read back: their form, their values against the rules, and
// the times of day that roll them.
#include "sheet/sheet_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "base/clock_time.h"
#include "base/text_file.h"
#include "rules/dice.h"
#include "sheet/day_search.h"
#include "sheet/export_file.h"
#include "support/characters.h"
#include "support/rulebook.h"
#include "support/text_lines.h"

namespace tarbik {
namespace {

namespace rb = rulebook;
using testing::character;

// The five attributes that the seed of a time of day rolls, by the rulebook.
rb::Attributes rulebook_roll(int race, int profession, const TimeOfDay& t) {
    // The hundredths go into the seed along with the hour, minute and second, so the tests have to
    // try every hundredth of a day and not just every second.
    return rb::roll_from_seed(race, profession, rb::seed_from_time(t.hour, t.minute, t.second, t.hundredths));
}

// Goes through the program's own writer, so the tests read real export output rather than a sheet
// typed in by hand. The returned string owns its bytes and outlives the local file object.
std::string exported(const CharacterSheet& sheet) {
    TextFile file;
    file.open("x.txt");
    write_export(file, sheet);
    return std::string(file.text());
}

// Puts the end after every line, the last one included, and gives an empty text for no lines. A
// test that wants no final line end has to take it off itself.
std::string joined(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + std::string(end);
    return text;
}

// The times of day that roll each combination of a pair's attributes, by the
// rulebook over the whole day: the search the check's own is held to. By
// each attribute's value above the lowest of its dice, as digits of a number
// whose bases are the dice's spans.
struct RulebookDay {
    // Must be filled before times, because its spans set the size of that table and place() reads
    // it for every index.
    std::array<rb::Range, rb::kAttributes> ranges;
    // One entry for each combination, found through place(). A count of zero means that no time of
    // day rolls it, and first then says nothing.
    std::vector<ClockTimes> times;

    RulebookDay(int race, int profession) : ranges(rb::pair_ranges(race, profession)) {
        std::size_t size = 1;
        // The spans multiply, both ends counted: five attributes of six values each need 6 * 6 * 6
        // * 6 * 6 = 7776 entries.
        for (const rb::Range& range : ranges) size *= static_cast<std::size_t>(range.highest - range.lowest + 1);
        times.assign(size, ClockTimes{});
        for (std::int32_t h = 0; h < kHundredthsPerDay; ++h) {
            // Relies on every roll staying within the pair's ranges, since the index into times is
            // not checked.
            ClockTimes& at = times[place(rulebook_roll(race, profession, time_at_hundredth(h)))];
            // The hours run upwards, so the roll that finds the count still at zero is the
            // earliest one, and later hits only raise the count.
            if (at.count++ == 0) at.first = h;
        }
    }
    // The first attribute is the highest digit and the last one the lowest. For a dwarf warrior
    // the last three values 18, 11 and 8 lie 2, 3 and 1 above their lowest 16, 8 and 7, and with
    // spans of six they add 2 * 36 + 3 * 6 + 1 = 91.
    std::size_t place(const rb::Attributes& a) const {
        std::size_t place = 0;
        for (std::size_t k = 0; k < a.size(); ++k) {
            // The value must not be below the lowest of its range: the negative difference would
            // turn into a huge unsigned number and the index would leave the table.
            place = place * static_cast<std::size_t>(ranges[k].highest - ranges[k].lowest + 1) +
                    static_cast<std::size_t>(a[k] - ranges[k].lowest);
        }
        return place;
    }
};

// The check with the program's search of the day, one for every test.
DaySearch& shared_day() {
    // Built at the first call and then kept for the whole process, so later tests can use what it
    // has already searched. A test that counts passes or tables needs a DaySearch of its own, or
    // its numbers would depend on which tests ran before.
    static DaySearch day;
    return day;
}
// The search is handed over as a callback, which is why another test can put one in its place that
// finds nothing.
SheetCheck checked(std::string_view text) {
    return check_sheet_text(text, [](const CharacterSheet& sheet) { return shared_day().times(sheet); });
}

const CharacterSheet kDwarfWarrior = character(Race::Trpaslik, Profession::Valecnik, {16, 9, 18, 11, 8});

TEST(SheetLines, TheCheckReadsTheLinesWhereTheExportWritesThem) {
    const std::vector<std::string> lines = testing::crlf_lines(exported(kDwarfWarrior));
    // Stops the test on a wrong number of lines, before the next check indexes into them. Line
    // constants count from 1, hence the subtraction there.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kSheetLines));
    EXPECT_EQ(lines[kNamesLine - 1], "Rasa a povolani: TRPASLIK VALECNIK");
}

TEST(CheckSheet, AnExportedSheetIsFoundAtEveryTimeThatRollsIt) {
    const std::string text = exported(kDwarfWarrior);
    const SheetCheck check = checked(text);
    ASSERT_EQ(check.verdict, SheetVerdict::Rolled) << check.line;
    EXPECT_EQ(check.problem, SheetProblem::None);
    const rb::Attributes attributes{16, 9, 18, 11, 8};
    // The count and the first time, by the rulebook over the whole day.
    std::int32_t count = 0;
    // Hundredth 0, midnight, is a valid first time, so "not found yet" needs a negative value.
    std::int32_t first = -1;
    for (std::int32_t h = 0; h < kHundredthsPerDay; ++h) {
        // Race 3 and profession 1 are the numbers of Trpaslik and Valecnik, and must agree with
        // kDwarfWarrior, as the attributes above must.
        if (rulebook_roll(3, 1, time_at_hundredth(h)) != attributes) continue;
        if (first < 0) first = h;
        ++count;
    }
    EXPECT_EQ(check.times.count, count);
    EXPECT_EQ(check.times.first, first);
    EXPECT_GT(count, 0);
    // LF line ends, and no line end after the last line, read alike.
    std::string lf = joined(testing::crlf_lines(text), "\n");
    EXPECT_EQ(checked(lf).times.first, first);
    lf.pop_back();
    EXPECT_EQ(checked(lf).times.count, count);
}

TEST(DaySearch, EveryCombinationOfTheDiceHasTheRulebooksTimesInOnePassForAnyParty) {
    // A pair of every profession with each race's dice for the attributes
    // it keeps: Kuduk (all six-sided), Hobit (charisma eleven), Clovek
    // (strength eleven, charisma sixteen), Barbar (charisma sixteen).
    std::vector<std::pair<int, int>> party;
    for (const int race : {2, 1, 5, 6}) {
        for (int profession = 1; profession <= rb::kProfessions; ++profession) party.emplace_back(race, profession);
    }
    // A fresh search, so that passes() counts this test's work alone.
    DaySearch day;
    for (const auto& [race, profession] : party) {
        CharacterSheet sheet;
        sheet.race = race;
        sheet.profession = profession;
        // All pairs are announced before the first call of times(), which is what lets a single
        // pass serve them all. Race and profession are enough here, because they alone decide the
        // dice.
        day.want(sheet);
    }
    for (const auto& [race, profession] : party) {
        // Rolls the whole day again for each pair, 24 * 60 * 60 * 100 = 8640000 times, which makes
        // this by far the slowest part of the test.
        const RulebookDay expected(race, profession);
        const std::array<rb::Range, rb::kAttributes>& ranges = expected.ranges;
        // Every combination within the dice, by counting through them.
        rb::Attributes a{};
        for (std::size_t k = 0; k < a.size(); ++k) a[k] = ranges[k].lowest;
        std::int32_t combinations = 0;
        for (;;) {
            CharacterSheet sheet;
            sheet.race = race;
            sheet.profession = profession;
            for (std::size_t k = 0; k < a.size(); ++k) attribute_field(sheet, all_attributes[k]) = a[k];
            const ClockTimes times = day.times(sheet);
            const ClockTimes want = expected.times[expected.place(a)];
            ASSERT_EQ(times.count, want.count) << race << " " << profession << " " << a[0] << " " << a[4];
            // The first time is compared only where there is one; for a combination never rolled
            // the count of zero is the whole answer.
            if (want.count > 0) {
                ASSERT_EQ(times.first, want.first) << race << " " << profession;
            }
            ++combinations;
            // Counts like an odometer, the last attribute fastest. With intelligence 8 to 13 and
            // charisma 7 to 12, the values 8 and 12 are followed by 9 and 7: charisma is at its
            // highest, goes back to its lowest and carries into intelligence.
            std::size_t k = a.size();
            while (k > 0 && a[k - 1] == ranges[k - 1].highest) {
                a[k - 1] = ranges[k - 1].lowest;
                --k;
            }
            // The carry ran past the first attribute, so the combination just compared was the
            // last one.
            if (k == 0) break;
            ++a[k - 1];
        }
        // Shows that the counting went through the whole table and did not stop early, which the
        // comparisons alone would not reveal.
        EXPECT_EQ(static_cast<std::size_t>(combinations), expected.times.size()) << race << " " << profession;
    }
    // One pass over the day for all twenty pairs, and outside the dice none.
    EXPECT_EQ(day.passes(), 1);
    CharacterSheet outside;
    outside.race = 5;
    outside.profession = 3;
    // The pair itself was in the party, so only the charisma is out of place, and the lookup must
    // answer without going over the day again.
    outside.charisma = 99;
    EXPECT_EQ(day.times(outside).count, 0);
    EXPECT_EQ(day.passes(), 1);
}

TEST(DaySearch, OneSheetBuildsOnlyTheTableOfItsPair) {
    DaySearch day;
    // No want() comes first: times() has to make the pass and the table by itself.
    const ClockTimes times = day.times(kDwarfWarrior);
    EXPECT_GT(times.count, 0);
    EXPECT_EQ(day.passes(), 1);
    EXPECT_EQ(day.tables(), 1);
    // A pair whose profession keeps the same dice shares the table.
    CharacterSheet kuduk = kDwarfWarrior;
    kuduk.race = static_cast<std::int32_t>(Race::Kuduk);
    kuduk.strength = 14;
    kuduk.constitution = 17;
    // The result is not looked at; what matters is that the call adds no pass.
    day.times(kuduk);
    EXPECT_EQ(day.passes(), 1);
}

TEST(CheckSheet, ATimesSearchThatFindsNoneSaysSo) {
    // The sheet keeps to all the rules, so the empty search result alone decides the verdict. The
    // parsed sheet must still be there for the caller.
    const SheetCheck check =
        check_sheet_text(exported(kDwarfWarrior), [](const CharacterSheet&) { return ClockTimes{}; });
    EXPECT_EQ(check.verdict, SheetVerdict::NoClockTime);
    EXPECT_EQ(check.sheet.race, 3);
    EXPECT_EQ(check.sheet.profession, 1);
}

TEST(CheckSheet, AttributeRangesAreThoseOfTheRulebook) {
    for (int race = 1; race <= rb::kRaces; ++race) {
        for (int profession = 1; profession <= rb::kProfessions; ++profession) {
            CharacterSheet sheet;
            sheet.race = race;
            sheet.profession = profession;
            for (int k = 0; k < rb::kAttributes; ++k) {
                const AttributeRange range = attribute_range(sheet, k);
                // Races and professions count from 1 and the rulebook's table from 0, while the
                // attribute index k counts from 0 in both.
                const rb::Range& expected =
                    rb::kPairRanges[static_cast<std::size_t>(race - 1)][static_cast<std::size_t>(profession - 1)]
                                   [static_cast<std::size_t>(k)];
                EXPECT_EQ(range.lowest, expected.lowest) << race << " " << profession << " " << k;
                EXPECT_EQ(range.highest, expected.highest) << race << " " << profession << " " << k;
            }
        }
    }
}

// An edit of the dwarf warrior's 27 lines.
using Edit = std::function<void(std::vector<std::string>&)>;

// Lines count from 1, as in SheetCheck. The lambda keeps copies of the number and the text,
// because it runs long after this call has returned.
Edit replace(int line, std::string text) {
    return [=](std::vector<std::string>& lines) { lines[static_cast<std::size_t>(line - 1)] = text; };
}
// The lines after it move up, so the check meets the next line in the place of the missing one.
Edit remove(int line) {
    return [=](std::vector<std::string>& lines) { lines.erase(lines.begin() + (line - 1)); };
}
Edit append(std::string text) {
    return [=](std::vector<std::string>& lines) { lines.push_back(text); };
}

TEST(CheckSheet, EditedSheetsAreToldApartWithTheLineConcerned) {
    // Every field is compared in every case, so an empty expected text or a range of {} also
    // demands that the check leaves these unset.
    struct Case {
        std::string what;
        Edit edit;
        SheetVerdict verdict;
        SheetProblem problem;
        int line;
        std::string expected;  // DiffersFromRules: the line the rules give
        AttributeRange range;  // OutOfRange
    };
    const auto breaks = SheetVerdict::BreaksRules;
    const auto not_a_sheet = SheetVerdict::NotASheet;
    const Case cases[] = {
        {"hit points", replace(5, "Zivoty: 14"), breaks, SheetProblem::DiffersFromRules, 5, "Zivoty: 13", {}},
        {"magic points", replace(6, "Magy:   7"), breaks, SheetProblem::DiffersFromRules, 6, "Magy:   0", {}},
        {"a bonus", replace(9, "Obratnost:   9 /0"), breaks, SheetProblem::DiffersFromRules, 9,
         "Obratnost:   9 /-1", {}},
        {"objects", replace(15, "OBJEKTY: 11%"), breaks, SheetProblem::DiffersFromRules, 15, "OBJEKTY: 16%", {}},
        {"a load", replace(21, "STRED.NALOZENI: 1261 mn"), breaks, SheetProblem::DiffersFromRules, 21,
         "STRED.NALOZENI: 1260 mn", {}},
        {"movement", replace(24, "Pohyblivost:12"), breaks, SheetProblem::DiffersFromRules, 24, "Pohyblivost:11",
         {}},
        {"experience", replace(26, "Zkusenost: 100"), breaks, SheetProblem::DiffersFromRules, 26, "Zkusenost: 0",
         {}},
        // A number is written as the export writes it, or the line is not
        // the export's: no leading zero, no plus sign, no "-0".
        {"leading zero", replace(8, "Sila:        016 /2"), not_a_sheet, SheetProblem::LineForm, 8, "", {}},
        {"hit points with a zero", replace(5, "Zivoty: 014"), not_a_sheet, SheetProblem::LineForm, 5, "", {}},
        {"hit points with a plus", replace(5, "Zivoty: +14"), not_a_sheet, SheetProblem::LineForm, 5, "", {}},
        {"minus zero", replace(9, "Obratnost:   11 /-0"), not_a_sheet, SheetProblem::LineForm, 9, "", {}},
        {"a blank in a number", replace(5, "Zivoty: 1 4"), not_a_sheet, SheetProblem::LineForm, 5, "", {}},
        // Hit points and movement would follow from a strength of 22; the
        // attribute is what the dice cannot give.
        {"strength high", replace(8, "Sila:        22 /5"), breaks, SheetProblem::OutOfRange, 8, "", {14, 19}},
        {"constitution low", replace(10, "Odolnost:    3 /-4"), breaks, SheetProblem::OutOfRange, 10, "", {16, 21}},
        {"huge charisma", replace(12, "Charisma:    99999999999 /5"), breaks, SheetProblem::OutOfRange, 12, "",
         {7, 12}},
        {"negative", replace(11, "Inteligence: -11 /0"), breaks, SheetProblem::OutOfRange, 11, "", {8, 13}},
        {"unknown race", replace(3, "Rasa a povolani: GOBLIN VALECNIK"), breaks, SheetProblem::UnknownNames, 3, "",
         {}},
        {"unknown profession", replace(3, "Rasa a povolani: TRPASLIK MAG"), breaks, SheetProblem::UnknownNames, 3,
         "", {}},
        {"another pair", replace(3, "Rasa a povolani: HOBIT VALECNIK"), breaks, SheetProblem::OutOfRange, 8, "",
         {8, 13}},
        {"a line missing", remove(14), not_a_sheet, SheetProblem::LineForm, 14, "", {}},
        {"an empty line missing", remove(2), not_a_sheet, SheetProblem::LineForm, 2, "", {}},
        {"the last line missing", remove(27), not_a_sheet, SheetProblem::LineMissing, 27, "", {}},
        {"a line more", append("Poznamka"), not_a_sheet, SheetProblem::LineExtra, 28, "", {}},
        {"an empty line more", append(""), not_a_sheet, SheetProblem::LineExtra, 28, "", {}},
        {"a word for a number", replace(8, "Sila:        sestnact /2"), not_a_sheet, SheetProblem::LineForm, 8, "", {}},
        {"a blank more", replace(5, "Zivoty:  13"), not_a_sheet, SheetProblem::LineForm, 5, "", {}},
        {"lower-case names", replace(3, "Rasa a povolani: trpaslik valecnik"), not_a_sheet, SheetProblem::LineForm,
         3, "", {}},
        {"one name", replace(3, "Rasa a povolani: TRPASLIK"), not_a_sheet, SheetProblem::LineForm, 3, "", {}},
        {"three names", replace(3, "Rasa a povolani: TRPASLIK VALECNIK X"), not_a_sheet, SheetProblem::LineForm, 3,
         "", {}},
        {"a stray CR", replace(1, "OSOBNI\rDENIK"), not_a_sheet, SheetProblem::LineForm, 1, "", {}},
        {"a plus sign", replace(8, "Sila:        16 /+2"), not_a_sheet, SheetProblem::LineForm, 8, "", {}},
    };
    for (const Case& c : cases) {
        // Exported anew for each case, so that edits do not pile up.
        std::vector<std::string> lines = testing::crlf_lines(exported(kDwarfWarrior));
        c.edit(lines);
        const std::string text = joined(lines);
        const SheetCheck check = checked(text);
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        EXPECT_EQ(check.problem, c.problem) << c.what;
        EXPECT_EQ(check.line, c.line) << c.what;
        if (c.line >= 1 && c.line <= static_cast<int>(lines.size())) {
            EXPECT_EQ(check.line_text, lines[static_cast<std::size_t>(c.line - 1)]) << c.what;
        }
        EXPECT_EQ(check.expected(), c.expected) << c.what;
        EXPECT_EQ(check.range.lowest, c.range.lowest) << c.what;
        EXPECT_EQ(check.range.highest, c.range.highest) << c.what;
    }
}

TEST(CheckSheet, TextsThatAreNoSheetAtAll) {
    EXPECT_EQ(checked("").problem, SheetProblem::LineMissing);
    EXPECT_EQ(checked("").line, 1);
    EXPECT_EQ(checked("OSOBNI DENIK\r\n").line, 2);
    // The length is given because the bytes hold zeros, at which a plain C string would end. The
    // literal is split after \x7f since the E that follows would be read as another hex digit.
    const SheetCheck binary = checked(std::string_view("\x7f" "ELF\x02\x01\x01\0\0", 9));
    EXPECT_EQ(binary.problem, SheetProblem::LineForm);
    EXPECT_EQ(binary.line, 1);
    // Beyond the most a sheet can be, the text is not read line by line.
    const SheetCheck large = checked(std::string(kSheetTextMax + 1, '\n'));
    EXPECT_EQ(large.verdict, SheetVerdict::NotASheet);
    EXPECT_EQ(large.problem, SheetProblem::TooLarge);
    // Exactly the maximum is still read, and fails on its form instead, so the limit itself is
    // allowed.
    EXPECT_EQ(checked(std::string(kSheetTextMax, '\n')).problem, SheetProblem::LineForm);
}

TEST(ClockTime, HundredthsOfTheDayAndTheirText) {
    struct Case {
        std::int64_t hundredth;
        TimeOfDay time;
        std::string text;
    };
    // Each row is held in three forms that must convert into one another: 12:34:56.78 is 12 * 3600
    // + 34 * 60 + 56 = 45296 seconds, thus hundredth 4529678.
    const Case cases[] = {
        {0, {0, 0, 0, 0}, "00:00:00.00"},
        {99, {0, 0, 0, 99}, "00:00:00.99"},
        {100, {0, 0, 1, 0}, "00:00:01.00"},
        {4529678, {12, 34, 56, 78}, "12:34:56.78"},
        {kHundredthsPerDay - 1, {23, 59, 59, 99}, "23:59:59.99"},
    };
    for (const Case& c : cases) {
        const TimeOfDay t = time_at_hundredth(c.hundredth);
        EXPECT_EQ(ClockText(t).view(), c.text);
        EXPECT_EQ(hundredth_of_day(c.time), c.hundredth) << c.text;
        const auto parsed = parse_clock_time(c.text);
        // Stops here on a failed parse, because the next line dereferences the result.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(hundredth_of_day(*parsed), c.hundredth) << c.text;
        // A day later is the same time.
        EXPECT_EQ(ClockText(time_at_hundredth(c.hundredth + kHundredthsPerDay)).view(), c.text);
    }
    // Each text misses the form HH:MM:SS.hh or its limits in one way. "+2:34:56.78" has the right
    // length and its separators in place, so the parser has to look at every digit, and a lenient
    // number reader that takes signs or blanks would not do.
    for (const char* bad : {"", "12:34:56", "12:34:56.7", "12:34:56.789", "1:34:56.78", "24:00:00.00",
                            "23:60:00.00", "23:59:60.00", "12-34-56.78", "12:34:56,78", "+2:34:56.78",
                            " 12:34:56.78", "ab:cd:ef.gh"}) {
        EXPECT_FALSE(parse_clock_time(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace tarbik
