#include "sheet/row_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include "base/clock_time.h"
#include "base/generator.h"
#include "rules/catalogue_names.h"
#include "rules/derive.h"
#include "rules/dice.h"

namespace tarbik {

namespace {

// The column of a value's part.
constexpr std::size_t column_of(SheetValue value, SheetPart part = SheetPart::First) {
    std::size_t i = 0;
    while (i < kColumns.size() && (kColumns[i].value != value || kColumns[i].part != part)) ++i;
    return i;
}
constexpr std::size_t kRaceColumn = column_of(SheetValue::Names);
constexpr std::size_t kProfessionColumn = column_of(SheetValue::Names, SheetPart::Second);

// The check reads the names and the five attributes.
constexpr bool has_the_read_columns() {
    for (std::int32_t k = 0; k < kAttributeCount; ++k) {
        if (column_of(attribute_value(k)) == kColumns.size()) return false;
    }
    return kRaceColumn < kColumns.size() && kProfessionColumn < kColumns.size();
}
static_assert(has_the_read_columns(), "a column for each of the names and the attributes");

// The fields of a row, and whether each was a JSON string.
struct Fields {
    std::array<std::string_view, kRowFields> text{};
    std::array<bool, kRowFields> quoted{};
};

RowCheck not_a_row(RowProblem problem, std::size_t column = 0, std::string_view value = {}) {
    RowCheck check;
    check.problem = problem;
    check.column = column;
    check.value = value;
    return check;
}

std::int32_t number_of(std::string_view text) {
    std::int32_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        value = text.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                    : std::numeric_limits<std::int32_t>::max();
    }
    return value;
}

// `quoted_names`: the names are strings and the numbers are not (JSON); in
// CSV nothing is quoted.
RowCheck check_fields(const Fields& fields, bool json) {
    // The form of every field first: names of capitals, numbers as the
    // program writes them, the time as HH:MM:SS.hh.
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const std::string_view text = fields.text[i];
        const bool fits = !is_text_value(kColumns[i].value)
                              ? !fields.quoted[i] && is_written_number(text)
                              : fields.quoted[i] == json && !text.empty() &&
                                    std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
        if (!fits) return not_a_row(RowProblem::Form, i, text);
    }
    const std::string_view time_text = fields.text[kColumns.size()];
    const auto time = parse_clock_time(time_text);
    if (!time || fields.quoted[kColumns.size()] != json) return not_a_row(RowProblem::Form, kColumns.size(), time_text);

    RowCheck check;
    check.verdict = RowVerdict::BreaksRules;
    check.time = hundredth_of_day(*time);
    const auto breaks = [&](RowProblem problem, std::size_t column) {
        check.problem = problem;
        check.column = column;
        check.value = fields.text[column];
        return check;
    };
    // The names, then the five attributes, which the dice give; everything
    // else follows from them.
    CharacterSheet& sheet = check.sheet;
    sheet.race = race_of_sheet_name(fields.text[kRaceColumn]);
    if (sheet.race == 0) return breaks(RowProblem::UnknownNames, kRaceColumn);
    sheet.profession = profession_of_sheet_name(fields.text[kProfessionColumn]);
    if (sheet.profession == 0) return breaks(RowProblem::UnknownNames, kProfessionColumn);
    for (std::int32_t k = 0; k < kAttributeCount; ++k) {
        const Attribute attribute = all_attributes[static_cast<std::size_t>(k)];
        const std::size_t column = column_of(attribute_value(k));
        attribute_field(sheet, attribute) = number_of(fields.text[column]);
        check.range = attribute_range(sheet, k);
        const std::int32_t value = attribute_field(sheet, attribute);
        if (value < check.range.lowest || value > check.range.highest) return breaks(RowProblem::OutOfRange, column);
    }
    check.range = {};
    derive_values(sheet);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (is_text_value(kColumns[i].value)) continue;
        const std::int32_t derived = sheet_number(sheet, kColumns[i].value, kColumns[i].part);
        if (number_of(fields.text[i]) == derived) continue;
        check.expected = derived;
        return breaks(RowProblem::DiffersFromRules, i);
    }

    // The row's time rolls these attributes, or it is another character.
    CharacterSheet rolled;
    rolled.race = sheet.race;
    rolled.profession = sheet.profession;
    Generator generator(seed_from_time(*time));
    roll_character(rolled, generator);
    for (std::int32_t k = 0; k < kAttributeCount; ++k) {
        const SheetValue value = attribute_value(k);
        if (sheet_number(rolled, value) == sheet_number(sheet, value)) continue;
        check.verdict = RowVerdict::OtherCharacter;
        check.column = column_of(value);
        check.value = fields.text[check.column];
        check.expected = sheet_number(rolled, value);
        return check;
    }
    check.verdict = RowVerdict::Rolled;
    check.problem = RowProblem::None;
    return check;
}

constexpr bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

std::optional<char> csv_header_separator(std::string_view line) {
    const std::string_view first = kColumns[0].name;
    if (line.size() <= first.size() || !line.starts_with(first)) return std::nullopt;
    const char separator = line[first.size()];
    if (kCsvSeparators.find(separator) == std::string_view::npos) return std::nullopt;
    for (const Column& column : kColumns) {
        if (!line.starts_with(column.name) || line.size() == column.name.size() ||
            line[column.name.size()] != separator) {
            return std::nullopt;
        }
        line.remove_prefix(column.name.size() + 1);
    }
    if (line != kTimeColumn) return std::nullopt;
    return separator;
}

RowCheck check_csv_row(std::string_view line, char separator) {
    Fields fields;
    std::size_t count = 0;
    for (;;) {
        const std::size_t end = line.find(separator);
        if (count < kRowFields) fields.text[count] = line.substr(0, end);
        ++count;
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 1);
    }
    if (count != kRowFields) {
        RowCheck check = not_a_row(RowProblem::Fields);
        check.fields = count;
        return check;
    }
    return check_fields(fields, false);
}

// An object of names and plain values, blanks allowed between them:
// {"rasa":"ELF",...,"cas":"18:30:05.25"}, the names in the columns' order.
RowCheck check_json_row(std::string_view line) {
    Fields fields;
    std::size_t at = 0;
    const auto skip_blanks = [&] {
        while (at < line.size() && is_blank(line[at])) ++at;
    };
    const auto take = [&](char ch) {
        skip_blanks();
        if (at >= line.size() || line[at] != ch) return false;
        ++at;
        return true;
    };
    // A string without escapes, or a bare value up to the next , } or blank.
    const auto value = [&](std::string_view& text, bool& quoted) {
        skip_blanks();
        quoted = at < line.size() && line[at] == '"';
        if (quoted) {
            const std::size_t end = line.find_first_of("\"\\", at + 1);
            if (end == std::string_view::npos || line[end] != '"') return false;
            text = line.substr(at + 1, end - at - 1);
            at = end + 1;
            return true;
        }
        const std::size_t end = std::min(line.find_first_of(",} \t", at), line.size());
        text = line.substr(at, end - at);
        at = end;
        return !text.empty();
    };
    if (!take('{')) return not_a_row(RowProblem::Syntax);
    std::size_t count = 0;
    for (;;) {
        std::string_view name;
        bool quoted = false;
        if (!value(name, quoted) || !quoted || !take(':')) return not_a_row(RowProblem::Syntax);
        std::string_view text;
        bool text_quoted = false;
        if (!value(text, text_quoted)) return not_a_row(RowProblem::Syntax);
        if (count < kRowFields) {
            const std::string_view column = count < kColumns.size() ? kColumns[count].name : kTimeColumn;
            if (name != column) return not_a_row(RowProblem::FieldName, count, name);
            fields.text[count] = text;
            fields.quoted[count] = text_quoted;
        }
        ++count;
        if (take('}')) break;
        if (!take(',')) return not_a_row(RowProblem::Syntax);
    }
    skip_blanks();
    if (at != line.size()) return not_a_row(RowProblem::Syntax);
    if (count != kRowFields) {
        RowCheck check = not_a_row(RowProblem::Fields);
        check.fields = count;
        return check;
    }
    return check_fields(fields, true);
}

}  // namespace tarbik
