// Reading an exported sheet back: whether it has the export's form, whether
// its values follow the rules, and which times of day roll its attributes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <string_view>

#include "rules/character.h"
#include "rules/dice.h"
#include "sheet/sheet_layout.h"

namespace tarbik {

enum class SheetVerdict {
    Rolled,       // follows the rules, and some time of day rolls it
    BreaksRules,  // a value the rules do not give (see `line`)
    NoClockTime,  // follows the rules, but no time of day rolls these attributes
    NotASheet,    // not the 27 lines of an exported sheet (see `line`)
};

enum class SheetProblem {
    None,
    // NotASheet
    TooLarge,     // far more bytes than an exported sheet has
    LineForm,     // the line is not the export's line of that place
    LineMissing,  // the text ends before line 27
    LineExtra,    // the text goes on after line 27
    // BreaksRules
    UnknownNames,     // a race or profession name the catalogues do not have
    OutOfRange,       // an attribute the pair's dice cannot give
    DiffersFromRules  // the line is not what the rules derive
};

// The lowest and the highest value of one attribute.
struct AttributeRange {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// Which times of day roll a character: how many, and the first after midnight.
struct ClockTimes {
    std::int32_t count = 0;
    std::int32_t first = 0;  // hundredths after midnight, when count > 0
};

struct SheetCheck {
    SheetVerdict verdict = SheetVerdict::NotASheet;
    SheetProblem problem = SheetProblem::None;
    int line = 0;                // the line concerned, from 1
    std::string_view line_text;  // that line of the text checked (no line end)
    // DiffersFromRules: the line as the rules give it.
    std::array<char, 64> expected_chars{};
    std::size_t expected_size = 0;
    AttributeRange range;     // OutOfRange: what the dice give
    CharacterSheet sheet;     // the race, profession and attributes read, once known
    ClockTimes times;         // Rolled

    std::string_view expected() const { return {expected_chars.data(), expected_size}; }
};

// The most bytes of a text that can be a sheet; an exported sheet has
// about 400.
inline constexpr std::size_t kSheetTextMax = 4096;

// The lines where write_export puts the names and the five attributes, one
// below the other, and how many it writes.
inline constexpr int kNamesLine = export_line_of(SheetValue::Names);
inline constexpr int kFirstAttributeLine = export_line_of(SheetValue::Strength);
inline constexpr int kSheetLines = static_cast<int>(kExportLines.size());
static_assert(export_line_of(SheetValue::Charisma) == kFirstAttributeLine + kAttributeCount - 1,
              "the check reads the attributes from consecutive lines");

// Every time of day whose seed rolls these five attributes for the sheet's
// race and profession.
ClockTimes clock_times_rolling(const CharacterSheet& sheet);

// The lowest and highest value that the dice of the sheet's race and
// profession give an attribute (0 strength .. 4 charisma).
AttributeRange attribute_range(const CharacterSheet& sheet, std::int32_t attribute_index);

// The times of day of a pair's attributes, the whole day searched once for
// each race and profession: the sheets of one pair share a search.
class DaySearch {
public:
    // As clock_times_rolling, for attributes within the dice of the pair.
    ClockTimes times(const CharacterSheet& sheet);
    int searches() const { return searches_; }  // how many days were searched

private:
    // By (race - 1) * kProfessionCount + profession - 1, then by attributes.
    std::array<std::vector<ClockTimes>, kRaceCount * kProfessionCount> tables_{};
    int searches_ = 0;
};

using ClockSearch = std::function<ClockTimes(const CharacterSheet&)>;

// A number written as write_number writes it: "0", or digits without a
// leading zero, with "-" before a negative one. A line with a number written
// otherwise ("014", "+14", "-0") does not have the export's form.
bool is_written_number(std::string_view text);

// Checks a text read from a file (lines ended by CR LF or LF): first its
// form, then the names and the five attributes against the dice of the race
// and profession, then every other value against what the rules derive from
// them, and last the times of day, by `search`.
//
// With the program's tables every combination of attributes that the dice
// allow comes from at least 151 times of the day, for every pair (a slow
// test goes through them all), so NoClockTime does not come from a whole
// day's search; a search over fewer times gives it.
SheetCheck check_sheet_text(std::string_view text, const ClockSearch& search = clock_times_rolling);

}  // namespace tarbik
