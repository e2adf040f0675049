// The columns of the table formats (csv, json): each one's ASCII name and
// the sheet's value under it, named as the layout's rows name theirs (its
// number or text from sheet_layout.h), then the clock time that rolled it.
// The same columns are written and read back, in any order; a file without
// `velikost` (as the program wrote before it had the column) is read too.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "sheet/sheet_layout.h"

namespace tarbik {

struct Column {
    std::string_view name;
    SheetValue value;
    SheetPart part = SheetPart::First;  // Second: an attribute's bonus, the profession
};

inline constexpr std::array<Column, 19> kColumns{{
    {"rasa", SheetValue::Names},
    {"povolani", SheetValue::Names, SheetPart::Second},
    {"sila", SheetValue::Strength},
    {"sila_oprava", SheetValue::Strength, SheetPart::Second},
    {"obratnost", SheetValue::Dexterity},
    {"obratnost_oprava", SheetValue::Dexterity, SheetPart::Second},
    {"odolnost", SheetValue::Constitution},
    {"odolnost_oprava", SheetValue::Constitution, SheetPart::Second},
    {"inteligence", SheetValue::Intelligence},
    {"inteligence_oprava", SheetValue::Intelligence, SheetPart::Second},
    {"charisma", SheetValue::Charisma},
    {"charisma_oprava", SheetValue::Charisma, SheetPart::Second},
    {"zivoty", SheetValue::HitPoints},
    {"magy", SheetValue::MagicPoints},
    {"velikost", SheetValue::Size},
    {"postreh_objekty", SheetValue::ObjectsPerception},
    {"postreh_mechanismy", SheetValue::MechanismsPerception},
    {"nosnost", SheetValue::NoLoad},  // the carrying base
    {"pohyblivost", SheetValue::Movement},
}};
inline constexpr std::string_view kTimeColumn = "cas";
inline constexpr std::size_t kRowFields = kColumns.size() + 1;
// The column a row may lack.
inline constexpr std::string_view kOptionalColumn = "velikost";

// The separators that a CSV output may have between its fields: none of them
// stands in a value the program writes (capitals, digits, "-", ":" and "."), and spreadsheets
// know each. A comma as RFC 4180 has it; a semicolon where the comma is the
// decimal point (as in Czech); a tab.
inline constexpr std::string_view kCsvSeparators = ",;\t";

}  // namespace tarbik
