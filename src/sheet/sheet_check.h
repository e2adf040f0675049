// Reading an exported sheet back: whether it has the export's form, whether
// its values follow the rules, and which times of day roll its attributes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "rules/character.h"
#include "rules/dice.h"
#include "rules/written_character.h"
#include "sheet/day_search.h"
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

// The line where write_export puts the names, and how many it writes.
inline constexpr int kNamesLine = export_line_of(SheetValue::Names);
inline constexpr int kSheetLines = static_cast<int>(kExportLines.size());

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
SheetCheck check_sheet_text(std::string_view text, const ClockSearch& search);

// The sheets of a text, one at a time: each ends at a form feed, or before a
// line that is a sheet's first line ("OSOBNI DENIK"), so that sheets joined
// by a form feed or written one after another (cat a.txt b.txt) are read
// alike. The empty text after a last form feed is no sheet.
class SheetSplitter {
public:
    explicit SheetSplitter(std::string_view text) : rest_(text) {}
    bool next(std::string_view& sheet);

private:
    std::string_view rest_;
    bool started_ = false;
};

}  // namespace tarbik
