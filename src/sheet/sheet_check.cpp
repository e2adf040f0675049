#include "sheet/sheet_check.h"

#include <algorithm>

#include "base/number.h"
#include "base/text_file.h"
#include "base/text_lines.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "sheet/export_file.h"

namespace tarbik {

namespace {

// The lines of a text, without their line ends (CR LF or LF); a last line
// without a line end counts too. One line past the sheet's is kept, to tell
// that there is one.
struct Lines {
    std::array<std::string_view, kSheetLines + 1> line{};
    int count = 0;
};

Lines split_lines(std::string_view text) {
    Lines lines;
    LineReader reader(text);
    std::string_view line;
    while (lines.count < static_cast<int>(lines.line.size()) && reader.next(line)) {
        lines.line[static_cast<std::size_t>(lines.count++)] = line;
    }
    return lines;
}

// The export of a sheet, as write_export writes it.
struct ExportedLines {
    TextFile file;
    Lines lines;

    explicit ExportedLines(const CharacterSheet& sheet) {
        file.open({});
        write_export(file, sheet);
        lines = split_lines(file.text());
    }
};

constexpr bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
constexpr bool is_capital(char ch) { return ch >= 'A' && ch <= 'Z'; }

// A number as write_number writes it starts at `at`: "0", or digits without
// a leading zero, with "-" before a negative one.
constexpr bool number_at(std::string_view s, std::size_t at) {
    if (at < s.size() && s[at] == '-') return at + 1 < s.size() && is_digit(s[at + 1]) && s[at + 1] != '0';
    return at < s.size() && is_digit(s[at]);
}

// Where the number at `at` ends: after its "0", or after its digits.
constexpr std::size_t number_end(std::string_view s, std::size_t at) {
    if (s[at] == '-') ++at;
    if (s[at] == '0') return at + 1;
    while (at < s.size() && is_digit(s[at])) ++at;
    return at;
}

// The line has the form of `model`: the same text, with any number where the
// model has a number.
constexpr bool same_form(std::string_view line, std::string_view model) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < model.size()) {
        if (number_at(model, j)) {
            if (!number_at(line, i)) return false;
            i = number_end(line, i);
            j = number_end(model, j);
        } else {
            if (i >= line.size() || line[i] != model[j]) return false;
            ++i;
            ++j;
        }
    }
    return i == line.size();
}

// The first number of a line of the right form; one beyond 32 bits is held
// as the largest (or smallest) there is.
std::int32_t first_number(std::string_view line) {
    std::size_t at = 0;
    while (!number_at(line, at)) ++at;
    return decimal_value(line.substr(at, number_end(line, at) - at));
}

// The names line: the model's text before the names, then two names of
// capitals with one blank between them. Gives the two names.
bool read_names(std::string_view line, std::string_view model, const CharacterSheet& model_sheet,
                std::string_view& race, std::string_view& profession) {
    const std::size_t names = model_sheet.race_name.size() + 1 + model_sheet.profession_name.size();
    const std::string_view head = model.substr(0, model.size() - names);
    if (line.substr(0, head.size()) != head) return false;
    const std::string_view rest = line.substr(head.size());
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return false;
    race = rest.substr(0, blank);
    profession = rest.substr(blank + 1);
    const auto capitals = [](std::string_view word) {
        return !word.empty() && std::all_of(word.begin(), word.end(), is_capital);
    };
    return capitals(race) && capitals(profession);
}

SheetCheck not_a_sheet(SheetProblem problem, int line, std::string_view text = {}) {
    SheetCheck check;
    check.verdict = SheetVerdict::NotASheet;
    check.problem = problem;
    check.line = line;
    check.line_text = text;
    return check;
}

// The line that every exported sheet starts with.
constexpr std::string_view kFirstLine = kExportLines[0].label;

}  // namespace

bool is_written_number(std::string_view text) { return number_at(text, 0) && number_end(text, 0) == text.size(); }

SheetCheck check_sheet_text(std::string_view text, const ClockSearch& search) {
    if (text.size() > kSheetTextMax) return not_a_sheet(SheetProblem::TooLarge, 0);

    // The form: the lines of any exported sheet, numbers and names aside.
    CharacterSheet model_sheet;
    model_sheet.race = static_cast<std::int32_t>(Race::Hobit);
    model_sheet.profession = static_cast<std::int32_t>(Profession::Valecnik);
    for (const Attribute attribute : all_attributes) attribute_field(model_sheet, attribute) = 10;
    derive_values(model_sheet);
    const ExportedLines model(model_sheet);

    const Lines lines = split_lines(text);
    const auto line_of = [&](int number) { return lines.line[static_cast<std::size_t>(number - 1)]; };
    const auto model_of = [&](int number) { return model.lines.line[static_cast<std::size_t>(number - 1)]; };
    std::string_view race_name;
    std::string_view profession_name;
    for (int number = 1; number <= std::min(lines.count, kSheetLines); ++number) {
        const bool fits = number == kNamesLine
                              ? read_names(line_of(number), model_of(number), model_sheet, race_name,
                                           profession_name)
                              : same_form(line_of(number), model_of(number));
        if (!fits) return not_a_sheet(SheetProblem::LineForm, number, line_of(number));
    }
    if (lines.count < kSheetLines) return not_a_sheet(SheetProblem::LineMissing, lines.count + 1);
    if (lines.count > kSheetLines) {
        return not_a_sheet(SheetProblem::LineExtra, kSheetLines + 1, lines.line[kSheetLines]);
    }

    SheetCheck check;
    check.verdict = SheetVerdict::BreaksRules;
    const auto breaks = [&](SheetProblem problem, int number) {
        check.problem = problem;
        check.line = number;
        check.line_text = line_of(number);
        return check;
    };

    // The names, then the five attributes, which the dice give; everything
    // else follows from them.
    std::array<std::int32_t, kAttributeCount> attributes{};
    for (std::int32_t k = 0; k < kAttributeCount; ++k) {
        attributes[static_cast<std::size_t>(k)] = first_number(line_of(export_line_of(attribute_value(k))));
    }
    CharacterSheet& sheet = check.sheet;
    const WrittenReading reading = read_written_character(sheet, race_name, profession_name, attributes);
    switch (reading.problem) {
        case WrittenProblem::None: break;
        case WrittenProblem::UnknownRace:
        case WrittenProblem::UnknownProfession: return breaks(SheetProblem::UnknownNames, kNamesLine);
        case WrittenProblem::OutOfRange:
            check.range = reading.range;
            return breaks(SheetProblem::OutOfRange, export_line_of(attribute_value(reading.attribute)));
    }
    const ExportedLines derived(sheet);
    for (int number = 1; number <= kSheetLines; ++number) {
        const std::string_view expected = derived.lines.line[static_cast<std::size_t>(number - 1)];
        if (line_of(number) == expected) continue;
        check.expected_size = std::min(expected.size(), check.expected_chars.size());
        std::copy_n(expected.begin(), check.expected_size, check.expected_chars.begin());
        return breaks(SheetProblem::DiffersFromRules, number);
    }

    check.times = search(sheet);
    check.verdict = check.times.count > 0 ? SheetVerdict::Rolled : SheetVerdict::NoClockTime;
    return check;
}

bool SheetSplitter::next(std::string_view& sheet) {
    if (rest_.empty() && started_) return false;
    started_ = true;
    // Line by line to the next form feed; a sheet's first line after the
    // first line starts the next sheet.
    for (std::size_t at = 0;;) {
        const std::size_t stop = rest_.find_first_of("\f\n", at);
        if (stop == std::string_view::npos) {
            sheet = rest_;
            rest_ = {};
            return true;
        }
        if (rest_[stop] == '\f') {
            sheet = rest_.substr(0, stop);
            rest_.remove_prefix(stop + 1);
            return true;
        }
        at = stop + 1;
        const std::string_view line = rest_.substr(at, std::min(rest_.size() - at, kFirstLine.size() + 2));
        if (first_line(line.substr(0, line.find('\f'))) == kFirstLine) {
            sheet = rest_.substr(0, at);
            rest_.remove_prefix(at);
            return true;
        }
    }
}

}  // namespace tarbik
