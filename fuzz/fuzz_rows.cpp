// The check of one row of the table formats: a CSV line with each of its
// separators, or a JSON Lines object.
//
// Input: the first byte chooses the format (its value modulo 4: 0 JSON
// Lines, 1 CSV with ",", 2 with ";", 3 with a tab); the rest is the line.
// Properties:
//   - the verdict and the problem agree (a row that is not one has a problem
//     of its form, one that breaks the rules a problem of the rules, one that
//     follows them none), the column is one of the row's, and a row with the
//     wrong number of fields says how many it has;
//   - the check says the same of the same line every time;
//   - a row found rolled by its time is a character the program rolls:
//     written by --format for that race, profession and time, the row
//     written checks as rolled, with the same character and the same time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/roll_command.h"
#include "base/clock.h"
#include "base/clock_time.h"
#include "check.h"
#include "sheet/row_check.h"

namespace {

using tarbik::RowCheck;
using tarbik::RowProblem;
using tarbik::RowVerdict;

constexpr char kSeparators[] = {',', ';', '\t'};

// A roll given its time reads no clock.
class NoClock final : public tarbik::Clock {
public:
    tarbik::TimeOfDay time_of_day() override {
        FUZZ_REQUIRE(false, "a roll at a given time reads the clock");
        return {};
    }
    void pause_ms(int) override {}
};

RowCheck check(std::string_view line, int format) {
    return format == 0 ? tarbik::check_json_row(line) : tarbik::check_csv_row(line, kSeparators[format - 1]);
}

bool problem_of_form(RowProblem p) {
    return p == RowProblem::Fields || p == RowProblem::Quotes || p == RowProblem::Syntax ||
           p == RowProblem::UnknownName || p == RowProblem::NameTwice || p == RowProblem::NameMissing ||
           p == RowProblem::Form;
}

bool problem_of_rules(RowProblem p) {
    return p == RowProblem::UnknownNames || p == RowProblem::OutOfRange || p == RowProblem::DiffersFromRules;
}

// What roll_characters writes for one character of `sheet`'s pair at `time`.
std::string written_row(const tarbik::CharacterSheet& sheet, std::int32_t time, int format) {
    tarbik::RollRequest request;
    request.races = {sheet.race};
    request.professions = {sheet.profession};
    request.time = tarbik::time_at_hundredth(time);
    request.format = format == 0 ? tarbik::RollFormat::Json : tarbik::RollFormat::Csv;
    if (format != 0) request.separator = kSeparators[format - 1];
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    std::FILE* err = std::tmpfile();
    FUZZ_REQUIRE(out != nullptr && err != nullptr, "memory streams");
    NoClock clock;
    const int status = tarbik::roll_characters(request, clock, out, err);
    std::fclose(out);
    std::fclose(err);
    std::string all(text, size);
    std::free(text);
    FUZZ_REQUIRE(status == 0, "the roll is written");
    // JSON Lines: the one object; CSV: the row after the header.
    if (format != 0) all = all.substr(all.find('\n') + 1);
    const std::size_t end = all.find('\n');
    std::string row = all.substr(0, end);
    if (row.ends_with('\r')) row.pop_back();
    return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int format = data[0] % 4;
    const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    const RowCheck first = check(line, format);

    switch (first.verdict) {
        case RowVerdict::NotARow:
            FUZZ_REQUIRE(problem_of_form(first.problem), "a row that is not one has a problem of its form");
            break;
        case RowVerdict::BreaksRules:
            FUZZ_REQUIRE(problem_of_rules(first.problem), "a row that breaks the rules has a problem of the rules");
            break;
        case RowVerdict::Rolled:
        case RowVerdict::OtherCharacter:
        case RowVerdict::InexactTime:
            FUZZ_REQUIRE(first.problem == RowProblem::None, "a row that follows the rules has no problem");
            break;
    }
    FUZZ_REQUIRE(first.column <= tarbik::kColumns.size(), "column %zu", first.column);
    if (first.problem == RowProblem::Fields) {
        FUZZ_REQUIRE(first.fields != first.expected_fields, "the wrong number of fields: %zu", first.fields);
    }

    const RowCheck again = check(line, format);
    FUZZ_REQUIRE(again.verdict == first.verdict && again.problem == first.problem && again.column == first.column,
                 "the same line checks the same");

    if (first.verdict == RowVerdict::Rolled) {
        FUZZ_REQUIRE(first.time >= 0 && first.time < 24 * 360000, "a time within the day: %d", first.time);
        const std::string row = written_row(first.sheet, first.time, format);
        const RowCheck written = check(row, format);
        FUZZ_REQUIRE(written.verdict == RowVerdict::Rolled && written.sheet == first.sheet && written.time == first.time,
                     "the row written for the character found checks as it: %s", row.c_str());
    }
    return 0;
}
