#include "sheet/row_check.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/clock_time.h"
#include "base/number.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "rules/timed_roll.h"
#include "sheet/sheet_check.h"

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
constexpr std::size_t kTimeIndex = kColumns.size();

// The check reads the names and the five attributes.
constexpr bool has_the_read_columns() {
    for (std::int32_t k = 0; k < kAttributeCount; ++k) {
        if (column_of(attribute_value(k)) == kColumns.size()) return false;
    }
    return kRaceColumn < kColumns.size() && kProfessionColumn < kColumns.size();
}
static_assert(has_the_read_columns(), "a column for each of the names and the attributes");

// The column (the time last) of a name, or kRowFields.
constexpr std::size_t column_named(std::string_view name) {
    if (name == kTimeColumn) return kTimeIndex;
    std::size_t i = 0;
    while (i < kColumns.size() && kColumns[i].name != name) ++i;
    return i < kColumns.size() ? i : kRowFields;
}
constexpr bool may_lack(std::size_t column) { return column < kColumns.size() && kColumns[column].name == kOptionalColumn; }

constexpr std::string_view name_of(std::size_t column) {
    return column < kColumns.size() ? kColumns[column].name : kTimeColumn;
}

// The values of a row by column (the time last), and whether each was in
// quotes and is there at all.
struct Fields {
    std::array<std::string_view, kRowFields> text{};
    std::array<bool, kRowFields> quoted{};
    std::array<bool, kRowFields> present{};
};

// The verdict is not set because a new RowCheck already starts as NotARow.
RowCheck not_a_row(RowProblem problem, std::size_t column = 0, std::string_view value = {}) {
    RowCheck check;
    check.problem = problem;
    check.column = column;
    check.value = value;
    return check;
}

constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

// The fields of a CSV line, each given to `each(index, text, quoted)` with
// the quotes of a quoted one taken off (a doubled quote inside is left
// doubled: no value of the program has one). False for a quote that is not
// as RFC 4180 has them.
template <typename Each>
bool split_csv(std::string_view line, char separator, Each each) {
    std::size_t index = 0;
    std::size_t at = 0;
    for (;;) {
        if (at < line.size() && line[at] == '"') {
            std::size_t end = at + 1;
            for (;;) {
                end = line.find('"', end);
                if (end == std::string_view::npos) return false;
                if (end + 1 < line.size() && line[end + 1] == '"') {
                    end += 2;
                    continue;
                }
                break;
            }
            each(index++, line.substr(at + 1, end - at - 1), true);
            at = end + 1;
            if (at == line.size()) return true;
            if (line[at] != separator) return false;
            ++at;
        } else {
            const std::size_t end = std::min(line.find(separator, at), line.size());
            const std::string_view text = line.substr(at, end - at);
            if (text.find('"') != std::string_view::npos) return false;
            each(index++, text, false);
            if (end == line.size()) return true;
            at = end + 1;
        }
    }
}

// A written time: exactly one hundredth, or the hundredths it can stand for.
struct WrittenTime {
    TimeWriting writing = TimeWriting::Exact;
    bool too_vague = false;
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The most hundredths searched for a time without its hundredths: a day
// fraction of four decimals spans 865, one of three too many to search for
// each row of a long file.
constexpr std::int32_t kNearMost = 1'000;

// HH:MM:SS.hh (or H:MM:SS.hh) with "." or "," before the hundredths, which
// may be one digit (tenths) or none: a spreadsheet shows them so.
std::optional<WrittenTime> read_clock_time(std::string_view text) {
    std::array<char, 11> chars{'0', '0', ':', '0', '0', ':', '0', '0', '.', '0', '0'};
    const std::size_t hour_digits = text.size() > 1 && text[1] == ':' ? 1 : 2;
    const std::size_t whole = hour_digits + 6;  // up to the seconds
    if (text.size() < whole || text.size() > whole + 3 || text.size() == whole + 1) return std::nullopt;
    std::copy_n(text.begin(), whole, chars.begin() + (2 - hour_digits));
    const std::size_t decimals = text.size() > whole ? text.size() - whole - 1 : 0;
    if (decimals > 0) {
        if (text[whole] != '.' && text[whole] != ',') return std::nullopt;
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(whole + 1), decimals, chars.begin() + 9);
    }
    const auto time = parse_clock_time({chars.data(), chars.size()});
    if (!time) return std::nullopt;
    const std::int32_t hundredth = hundredth_of_day(*time);
    if (decimals == 2) return WrittenTime{TimeWriting::Exact, false, hundredth, hundredth};
    // A time shown with fewer decimals was rounded or cut: it stands for the
    // hundredths from half a step below it to the end of its step.
    const std::int32_t step = decimals == 1 ? 10 : 100;
    return WrittenTime{TimeWriting::NoHundredths, false, std::max(0, hundredth - step / 2),
                       std::min(kHundredthsPerDay - 1, hundredth + step - 1)};
}

// A fraction of the day, "0." or "0," and decimal digits: the hundredths
// that round to it at its number of decimals.
std::optional<WrittenTime> read_day_fraction(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != '.' && text[1] != ',')) return std::nullopt;
    const std::string_view digits = text.substr(2);
    if (!std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
    double fraction = 0;
    double unit = 1;
    for (std::size_t i = 0; i < digits.size() && i < 17; ++i) {
        unit /= 10;
        fraction += (digits[i] - '0') * unit;
    }
    const double day = kHundredthsPerDay;
    const double low = std::ceil((fraction - unit / 2) * day - 1e-6);
    const double high = std::floor((fraction + unit / 2) * day + 1e-6);
    WrittenTime time;
    time.writing = TimeWriting::DayFraction;
    time.first = static_cast<std::int32_t>(std::clamp(low, 0.0, day - 1));
    time.last = static_cast<std::int32_t>(std::clamp(high, 0.0, day - 1));
    time.too_vague = time.last - time.first >= kNearMost;
    return time;
}

std::optional<WrittenTime> read_time(std::string_view text) {
    if (auto time = read_clock_time(text)) return time;
    return read_day_fraction(text);
}

bool same_attributes(const CharacterSheet& a, const CharacterSheet& b) {
    return std::all_of(all_attributes.begin(), all_attributes.end(),
                       [&](Attribute attribute) { return attribute_field(a, attribute) == attribute_field(b, attribute); });
}

RowCheck check_fields(const Fields& fields, bool json) {
    // The form of every field first: names of capitals, numbers as the
    // program writes them, the time as HH:MM:SS.hh. In JSON the names and
    // the time are strings and the numbers are not; in CSV quotes only hold
    // a field together.
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (!fields.present[i]) continue;
        const std::string_view text = fields.text[i];
        const bool fits = !is_text_value(kColumns[i].value)
                              ? !(json && fields.quoted[i]) && is_written_number(text)
                              : (fields.quoted[i] || !json) && !text.empty() &&
                                    std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
        if (!fits) return not_a_row(RowProblem::Form, i, text);
    }
    const std::string_view time_text = fields.text[kTimeIndex];
    const auto time = read_time(time_text);
    if (!time || (json && !fields.quoted[kTimeIndex])) return not_a_row(RowProblem::Form, kTimeIndex, time_text);

    RowCheck check;
    check.verdict = RowVerdict::BreaksRules;
    check.time = time->first;
    const auto breaks = [&](RowProblem problem, std::size_t column) {
        check.problem = problem;
        check.column = column;
        check.value = fields.text[column];
        return check;
    };
    // The names, then the five attributes, which the dice give; everything
    // else follows from them.
    std::array<std::int32_t, kAttributeCount> attributes{};
    for (std::int32_t k = 0; k < kAttributeCount; ++k) {
        attributes[static_cast<std::size_t>(k)] = decimal_value(fields.text[column_of(attribute_value(k))]);
    }
    CharacterSheet& sheet = check.sheet;
    const WrittenReading reading =
        read_written_character(sheet, fields.text[kRaceColumn], fields.text[kProfessionColumn], attributes);
    switch (reading.problem) {
        case WrittenProblem::None: break;
        case WrittenProblem::UnknownRace: return breaks(RowProblem::UnknownNames, kRaceColumn);
        case WrittenProblem::UnknownProfession: return breaks(RowProblem::UnknownNames, kProfessionColumn);
        case WrittenProblem::OutOfRange:
            check.range = reading.range;
            return breaks(RowProblem::OutOfRange, column_of(attribute_value(reading.attribute)));
    }
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (!fields.present[i] || i == kRaceColumn || i == kProfessionColumn) continue;
        if (is_text_value(kColumns[i].value)) {
            const std::string_view derived = sheet_text(sheet, kColumns[i].value, kColumns[i].part);
            if (fields.text[i] == derived) continue;
            check.expected_text = derived;
            return breaks(RowProblem::DiffersFromRules, i);
        }
        const std::int32_t derived = sheet_number(sheet, kColumns[i].value, kColumns[i].part);
        if (decimal_value(fields.text[i]) == derived) continue;
        check.expected = derived;
        return breaks(RowProblem::DiffersFromRules, i);
    }

    CharacterSheet rolled;
    rolled.race = sheet.race;
    rolled.profession = sheet.profession;
    check.problem = RowProblem::None;
    if (time->writing != TimeWriting::Exact) {
        // Which of the hundredths it can stand for give this row.
        check.verdict = RowVerdict::InexactTime;
        check.column = kTimeIndex;
        check.value = time_text;
        NearTimes& near = check.near;
        near.writing = time->writing;
        near.too_vague = time->too_vague;
        near.first = time->first;
        near.last = time->last;
        if (near.too_vague) return check;
        for (std::int32_t hundredth = time->first; hundredth <= time->last; ++hundredth) {
            roll_attributes_at(rolled, time_at_hundredth(hundredth));
            if (!same_attributes(rolled, sheet)) continue;
            if (near.count < static_cast<std::int32_t>(near.giving.size())) {
                near.giving[static_cast<std::size_t>(near.count)] = hundredth;
            }
            ++near.count;
        }
        return check;
    }
    // The row's time rolls these attributes, or it is another character.
    roll_attributes_at(rolled, time_at_hundredth(time->first));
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
    return check;
}

constexpr bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

// The fields of a header under one separator, and how many are column names.
struct HeaderFields {
    bool quotes_right = true;
    std::size_t fields = 0;
    std::size_t named = 0;
};

HeaderFields count_names(std::string_view line, char separator) {
    HeaderFields counted;
    counted.quotes_right = split_csv(line, separator, [&](std::size_t, std::string_view text, bool) {
        ++counted.fields;
        if (column_named(text) < kRowFields) ++counted.named;
    });
    if (counted.quotes_right) return counted;
    // Quotes gone wrong: the names between the separators, quotes aside.
    counted.fields = 0;
    counted.named = 0;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find(separator, at), line.size());
        std::string_view name = line.substr(at, end - at);
        if (name.starts_with('"')) name.remove_prefix(1);
        if (name.ends_with('"')) name.remove_suffix(1);
        ++counted.fields;
        if (column_named(name) < kRowFields) ++counted.named;
        at = end + 1;
    }
    return counted;
}

}  // namespace

RowLayout program_layout(char separator) {
    RowLayout layout;
    layout.separator = separator;
    layout.fields = kRowFields;
    for (std::size_t i = 0; i < kRowFields; ++i) layout.field_of[i] = i;
    return layout;
}

std::optional<CsvHeader> read_csv_header(std::string_view line) {
    // The separator under which most fields are names.
    char separator = 0;
    HeaderFields best;
    for (const char candidate : kCsvSeparators) {
        const HeaderFields counted = count_names(line, candidate);
        if (counted.named > best.named) {
            best = counted;
            separator = candidate;
        }
    }
    if (best.named == 0) return std::nullopt;

    CsvHeader header;
    header.layout.separator = separator;
    header.layout.fields = best.fields;
    header.layout.field_of.fill(kNoField);
    if (!best.quotes_right) {
        header.problem = HeaderProblem::Quotes;
        return header;
    }
    split_csv(line, separator, [&](std::size_t field, std::string_view name, bool) {
        if (header.problem != HeaderProblem::None) return;
        const auto wrong = [&](HeaderProblem problem) {
            header.problem = problem;
            header.field = field;
            header.name = name;
        };
        const std::size_t column = column_named(name);
        if (name.empty()) {
            wrong(HeaderProblem::EmptyName);
        } else if (column == kRowFields) {
            wrong(HeaderProblem::UnknownName);
        } else if (header.layout.field_of[column] != kNoField) {
            wrong(HeaderProblem::NameTwice);
        } else {
            header.layout.field_of[column] = field;
        }
    });
    if (header.problem != HeaderProblem::None) return header;
    for (std::size_t column = 0; column < kRowFields; ++column) {
        if (header.layout.field_of[column] != kNoField || may_lack(column)) continue;
        header.problem = HeaderProblem::NameMissing;
        header.name = name_of(column);
        break;
    }
    return header;
}

std::optional<char> csv_header_separator(std::string_view line) {
    const auto header = read_csv_header(line);
    if (!header || header->problem != HeaderProblem::None) return std::nullopt;
    return header->layout.separator;
}

RowCheck check_csv_row(std::string_view line, const RowLayout& layout) {
    // The column in each field.
    std::array<std::size_t, kRowFields> column_in{};
    column_in.fill(kNoField);
    for (std::size_t column = 0; column < kRowFields; ++column) {
        if (layout.field_of[column] < column_in.size()) column_in[layout.field_of[column]] = column;
    }
    Fields fields;
    std::size_t count = 0;
    const bool quotes_right = split_csv(line, layout.separator, [&](std::size_t field, std::string_view text, bool quoted) {
        ++count;
        if (field >= column_in.size() || column_in[field] == kNoField) return;
        fields.text[column_in[field]] = text;
        fields.quoted[column_in[field]] = quoted;
        fields.present[column_in[field]] = true;
    });
    if (!quotes_right) return not_a_row(RowProblem::Quotes);
    if (count != layout.fields) {
        RowCheck check = not_a_row(RowProblem::Fields);
        check.fields = count;
        check.expected_fields = layout.fields;
        return check;
    }
    return check_fields(fields, false);
}

RowCheck check_csv_row(std::string_view line, char separator) { return check_csv_row(line, program_layout(separator)); }

// An object of names and plain values, blanks allowed between them:
// {"rasa":"ELF",...,"cas":"18:30:05.25"}, the names in any order.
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
    for (;;) {
        std::string_view name;
        bool quoted = false;
        if (!value(name, quoted) || !quoted || !take(':')) return not_a_row(RowProblem::Syntax);
        std::string_view text;
        bool text_quoted = false;
        if (!value(text, text_quoted)) return not_a_row(RowProblem::Syntax);
        const std::size_t column = column_named(name);
        if (column == kRowFields) return not_a_row(RowProblem::UnknownName, 0, name);
        if (fields.present[column]) return not_a_row(RowProblem::NameTwice, column, name);
        fields.text[column] = text;
        fields.quoted[column] = text_quoted;
        fields.present[column] = true;
        if (take('}')) break;
        if (!take(',')) return not_a_row(RowProblem::Syntax);
    }
    skip_blanks();
    if (at != line.size()) return not_a_row(RowProblem::Syntax);
    for (std::size_t column = 0; column < kRowFields; ++column) {
        if (!fields.present[column] && !may_lack(column)) return not_a_row(RowProblem::NameMissing, column);
    }
    return check_fields(fields, true);
}

}  // namespace tarbik
