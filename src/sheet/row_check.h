// Reading a row of the table formats back (a CSV line or a JSON Lines
// object, as `--format csv/json` writes them, or as a spreadsheet or an
// editor leaves them): whether it has their form, whether its values follow
// the rules, and whether its time of day rolls exactly this character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/character.h"
#include "rules/written_character.h"
#include "sheet/sheet_columns.h"

namespace tarbik {

enum class RowVerdict {
    Rolled,          // follows the rules, and its time rolls exactly this row
    BreaksRules,     // a value the rules do not give (see `column`)
    OtherCharacter,  // follows the rules, but its time rolls other attributes
    InexactTime,     // follows the rules, but its time has lost its hundredths (see `near`)
    NotARow,         // not a row as the program writes it
};

enum class RowProblem {
    None,
    // NotARow
    Fields,       // CSV: not as many fields as the header has (see `fields`)
    Quotes,       // CSV: a quote not as RFC 4180 has them
    Syntax,       // JSON: not an object of names and plain values
    UnknownName,  // JSON: a name (in `value`) that is no column's
    NameTwice,    // JSON: a column's name (in `value`) a second time
    NameMissing,  // JSON: the column at `column` is not there
    Form,         // the value at `column` is not a name, number or time as written
    // BreaksRules
    UnknownNames,
    OutOfRange,
    DiffersFromRules,
};

// How the time was written, when it was not HH:MM:SS.hh.
enum class TimeWriting {
    Exact,         // HH:MM:SS.hh, or with a decimal comma
    NoHundredths,  // HH:MM:SS, or with tenths only
    DayFraction,   // a fraction of the day, as a spreadsheet keeps a time
};

// InexactTime: the times of day that the written time can stand for, and
// those of them that give this row.
struct NearTimes {
    TimeWriting writing = TimeWriting::Exact;
    bool too_vague = false;      // a day fraction with too few digits to search
    std::int32_t first = 0;      // the first and the last hundredth searched
    std::int32_t last = 0;
    std::int32_t count = 0;      // how many give the row
    std::array<std::int32_t, 4> giving{};  // the first of them
};

struct RowCheck {
    RowVerdict verdict = RowVerdict::NotARow;
    RowProblem problem = RowProblem::None;
    std::size_t column = 0;     // 0 .. kColumns.size() - 1, or kColumns.size() for the time
    std::string_view value;     // the row's text of that column (UnknownName, NameTwice: the name)
    std::size_t fields = 0;     // Fields: how many the row has
    std::size_t expected_fields = 0;  // Fields: how many the header has
    std::int32_t expected = 0;  // DiffersFromRules: the rules' value; OtherCharacter: the time's
    std::string_view expected_text;  // DiffersFromRules of a text column: the rules' text
    AttributeRange range;       // OutOfRange
    CharacterSheet sheet;       // what was read, once known
    std::int32_t time = 0;      // the row's time, in hundredths after midnight
    NearTimes near;             // InexactTime

    std::string_view column_name() const {
        return column < kColumns.size() ? kColumns[column].name : kTimeColumn;
    }
};

// Where the columns stand in the fields of a CSV row: by column (the time
// last), the field that holds it, or kNoField.
inline constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
struct RowLayout {
    char separator = ',';
    std::size_t fields = kRowFields;
    std::array<std::size_t, kRowFields> field_of{};
};

// The columns as --format csv writes them, in their order.
RowLayout program_layout(char separator);

enum class HeaderProblem {
    None,
    Quotes,       // a quote not as RFC 4180 has them
    EmptyName,    // a field without a name (a separator at the end, or two together)
    UnknownName,  // a name that is no column's
    NameTwice,    // a column's name a second time
    NameMissing,  // a column (other than velikost) without a field
};

struct CsvHeader {
    RowLayout layout;
    HeaderProblem problem = HeaderProblem::None;
    std::size_t field = 0;  // the field concerned, from 0
    std::string_view name;  // its name, or for NameMissing the column's
};

// The first line (without its line end, after any byte order mark) of a
// CSV file: none when it is plainly no CSV header (no column's name in it
// for any of the separators); otherwise its separator (the one under which
// most of its fields are column names), where each column stands, and what
// is wrong with it, if anything. A field may be in quotes, as RFC 4180 has
// them; no column's name needs them.
std::optional<CsvHeader> read_csv_header(std::string_view line);

// The separator of a CSV header row as --format csv writes it (one of ",",
// ";" and a tab) or a spreadsheet leaves it, or none when `line` (without
// its line end) is not a header with every column.
std::optional<char> csv_header_separator(std::string_view line);

// A line (without its line end) of the CSV rows, by the header's layout or
// in the program's order; a field may be in quotes.
RowCheck check_csv_row(std::string_view line, const RowLayout& layout);
RowCheck check_csv_row(std::string_view line, char separator);
// A line of JSON Lines: an object of the columns' names, in any order, with
// blanks between its parts; the names and texts are strings, the numbers
// are not.
RowCheck check_json_row(std::string_view line);

}  // namespace tarbik
