// Reading a row of the table formats back (a CSV line or a JSON Lines
// object, as `--format csv/json` writes them): whether it has their form,
// whether its values follow the rules, and whether its time of day rolls
// exactly this character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/character.h"
#include "sheet/sheet_check.h"
#include "sheet/sheet_columns.h"

namespace tarbik {

enum class RowVerdict {
    Rolled,          // follows the rules, and its time rolls exactly this row
    BreaksRules,     // a value the rules do not give (see `column`)
    OtherCharacter,  // follows the rules, but its time rolls other attributes
    NotARow,         // not a row as the program writes it
};

enum class RowProblem {
    None,
    // NotARow
    Fields,     // not kRowFields fields (see `fields`)
    Syntax,     // JSON: not an object of names and plain values
    FieldName,  // JSON: the name at `column` is not that column's
    Form,       // the value at `column` is not a name, number or time as written
    // BreaksRules
    UnknownNames,
    OutOfRange,
    DiffersFromRules,
};

struct RowCheck {
    RowVerdict verdict = RowVerdict::NotARow;
    RowProblem problem = RowProblem::None;
    std::size_t column = 0;     // 0 .. kColumns.size() - 1, or kColumns.size() for the time
    std::string_view value;     // the row's text of that column (FieldName: the name)
    std::size_t fields = 0;     // Fields: how many the row has
    std::int32_t expected = 0;  // DiffersFromRules: the rules' value; OtherCharacter: the time's
    AttributeRange range;       // OutOfRange
    CharacterSheet sheet;       // what was read, once known
    std::int32_t time = 0;      // the row's time, in hundredths after midnight

    std::string_view column_name() const {
        return column < kColumns.size() ? kColumns[column].name : kTimeColumn;
    }
};

// The separator of a CSV header row as --format csv writes it (one of ",",
// ";" and a tab), or none when `line` (without its line end) is not one.
std::optional<char> csv_header_separator(std::string_view line);

// A line (without its line end) of the CSV rows or of the JSON Lines.
RowCheck check_csv_row(std::string_view line, char separator);
RowCheck check_json_row(std::string_view line);

}  // namespace tarbik
