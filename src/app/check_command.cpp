#include "app/check_command.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "app/text_out.h"
#include "base/clock_time.h"
#include "base/exit_status.h"
#include "sheet/file_reasons.h"
#include "sheet/row_check.h"
#include "sheet/sheet_check.h"

namespace tarbik {

namespace {

// The most bytes of a file read: far more than 100,000 sheets or rows.
constexpr std::size_t kFileMax = 64u << 20;

// Standard input ("-"), read whole into `into`.
ReadResult read_standard_input(std::span<char> into) {
    ReadResult result;
    result.size = std::fread(into.data(), 1, into.size(), stdin);
    if (std::ferror(stdin)) return {FileError::IoError};
    if (result.size == into.size() && std::fgetc(stdin) != EOF) return {FileError::TooLarge};
    return result;
}

void put_names(TextOut& out, const CharacterSheet& sheet) {
    out.write_text(race_entry(sheet.race).sheet_name);
    out.write_text(" ");
    out.write_text(profession_entry(sheet.profession).sheet_name);
}

// ": kostky pro <names> davaji LOW az HIGH": an attribute outside its dice.
void put_dice_range(TextOut& out, const CharacterSheet& sheet, AttributeRange range) {
    out.write_text(": kostky pro ");
    put_names(out, sheet);
    out.write_text(" davaji ");
    out.write_number(range.lowest);
    out.write_text(" az ");
    out.write_number(range.highest);
    out.write_text("\n");
}

// "radek N "<line>"" of the file.
void put_line(TextOut& out, const SheetCheck& check) {
    out.write_text("radek ");
    out.write_number(check.line);
    out.write_text(" \"");
    out.write_file_line(check.line_text);
    out.write_text("\"");
}

// The answer for one file, after its name and ": "; returns its status.
int put_verdict(TextOut& out, const SheetCheck& check) {
    switch (check.verdict) {
        case SheetVerdict::Rolled:
            out.write_text("odpovida pravidlum a hodiny ho mohou dat: poprve v ");
            out.write_text(ClockText(time_at_hundredth(check.times.first)).view());
            out.write_text(", za den celkem ");
            out.write_number(check.times.count);
            out.write_text("krat\n");
            return kExitDone;
        case SheetVerdict::NoClockTime:
            out.write_text("hodnoty odpovidaji pravidlum, ale zadny cas dne nedava techto pet vlastnosti pro ");
            put_names(out, check.sheet);
            out.write_text("\n");
            return kExitFailed;
        case SheetVerdict::BreaksRules:
            out.write_text("neodpovida pravidlum, ");
            put_line(out, check);
            if (check.problem == SheetProblem::UnknownNames) {
                out.write_text(check.sheet.race == 0 ? ": takovou rasu pravidla neznaji\n"
                                               : ": takove povolani pravidla neznaji\n");
            } else if (check.problem == SheetProblem::OutOfRange) {
                put_dice_range(out, check.sheet, check.range);
            } else {
                out.write_text(": podle pravidel \"");
                out.write_file_line(check.expected());
                out.write_text("\"\n");
            }
            return kExitFailed;
        case SheetVerdict::NotASheet: break;
    }
    out.write_text("neni osobni denik z exportu, ");
    switch (check.problem) {
        case SheetProblem::TooLarge:
            out.write_text("soubor ma vic nez ");
            out.write_number(static_cast<std::int32_t>(kSheetTextMax));
            out.write_text(" bajtu\n");
            break;
        case SheetProblem::LineMissing:
            out.write_text("chybi radek ");
            out.write_number(check.line);
            out.write_text("\n");
            break;
        case SheetProblem::LineExtra:
            put_line(out, check);
            out.write_text(" je navic\n");
            break;
        default:
            put_line(out, check);
            out.write_text(" nema tvar exportu\n");
            break;
    }
    return kExitRefused;
}

// "sloupec NAME "VALUE"" of a row.
void put_column(TextOut& out, const RowCheck& check) {
    out.write_text("sloupec ");
    out.write_text(check.column_name());
    out.write_text(" \"");
    out.write_file_line(check.value);
    out.write_text("\"");
}

// The answer for one row, after its place and ": "; returns its status.
int put_row_verdict(TextOut& out, const RowCheck& check, std::string_view format) {
    switch (check.verdict) {
        case RowVerdict::Rolled:
            out.write_text("odpovida pravidlum a cas ");
            out.write_text(ClockText(time_at_hundredth(check.time)).view());
            out.write_text(" ho da\n");
            return kExitDone;
        case RowVerdict::OtherCharacter:
            out.write_text("hodnoty odpovidaji pravidlum, ale cas ");
            out.write_text(ClockText(time_at_hundredth(check.time)).view());
            out.write_text(" je neda: ");
            put_column(out, check);
            out.write_text(", v tom case ");
            out.write_number(check.expected);
            out.write_text("\n");
            return kExitFailed;
        case RowVerdict::BreaksRules:
            out.write_text("neodpovida pravidlum, ");
            put_column(out, check);
            if (check.problem == RowProblem::UnknownNames) {
                out.write_text(check.column == 0 ? ": takovou rasu pravidla neznaji\n"
                                           : ": takove povolani pravidla neznaji\n");
            } else if (check.problem == RowProblem::OutOfRange) {
                put_dice_range(out, check.sheet, check.range);
            } else {
                out.write_text(": podle pravidel ");
                out.write_number(check.expected);
                out.write_text("\n");
            }
            return kExitFailed;
        case RowVerdict::NotARow: break;
    }
    out.write_text("neni radek z --format ");
    out.write_text(format);
    out.write_text(", ");
    switch (check.problem) {
        case RowProblem::Fields:
            out.write_text("ma ");
            out.write_number(static_cast<std::int32_t>(check.fields));
            out.write_text(" poli misto ");
            out.write_number(static_cast<std::int32_t>(kRowFields));
            out.write_text("\n");
            break;
        case RowProblem::FieldName:
            out.write_text("na miste pole ");
            out.write_text(check.column_name());
            out.write_text(" je \"");
            out.write_file_line(check.value);
            out.write_text("\"\n");
            break;
        case RowProblem::Form:
            put_column(out, check);
            out.write_text(" nema tvar vystupu\n");
            break;
        default: out.write_text("nema tvar objektu JSON\n"); break;
    }
    return kExitRefused;
}

// The place of an answer: the file's name, and which sheet or row of it.
struct Place {
    const char* name;
    std::string_view what;  // "denik" or "radek", or empty for the file's only sheet
    std::int32_t number = 0;
};

void put_place(TextOut& out, const Place& place) {
    out.write_argument(place.name);
    if (!place.what.empty()) {
        out.write_text(", ");
        out.write_text(place.what);
        out.write_text(" ");
        out.write_number(place.number);
    }
    out.write_text(": ");
}

// The lines of a text, without their line ends (CR LF or LF), one at a
// time; a last line end ends the last line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}
    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        return true;
    }

private:
    std::string_view rest_;
};

// Every row of a CSV or JSON Lines text; returns the highest status.
int check_rows(TextOut& out, const char* name, std::string_view text, std::optional<char> separator) {
    LineReader lines(text);
    std::string_view line;
    std::int32_t number = 0;
    if (separator) {
        lines.next(line);  // the header
        ++number;
    }
    int status = kExitDone;
    while (lines.next(line)) {
        ++number;
        put_place(out, {name, "radek", number});
        const RowCheck check = separator ? check_csv_row(line, *separator) : check_json_row(line);
        status = std::max(status, put_row_verdict(out, check, separator ? "csv" : "json"));
    }
    return status;
}

// Every sheet of a text, form feeds between them; returns the highest status.
int check_sheets(TextOut& out, const char* name, std::string_view text, DaySearch& day) {
    const bool several = text.find('\f') != std::string_view::npos;
    const ClockSearch search = [&day](const CharacterSheet& sheet) { return day.times(sheet); };
    int status = kExitDone;
    std::int32_t number = 0;
    for (;;) {
        const std::size_t end = text.find('\f');
        const SheetCheck check = check_sheet_text(text.substr(0, end), search);
        put_place(out, {name, several ? "denik" : "", ++number});
        status = std::max(status, put_verdict(out, check));
        if (end == std::string_view::npos) return status;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

int check_sheet_files(std::span<const char* const> names, FileSystem& files, std::FILE* out_file,
                      std::FILE* err_file) {
    TextOut out(out_file);
    TextOut err(err_file);
    // Written only as far as a file reaches.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kFileMax);
    const std::span<char> into(buffer.get(), kFileMax);
    DaySearch day;
    int status = kExitDone;
    for (const char* name : names) {
        const ReadResult read = std::string_view(name) == "-" ? read_standard_input(into) : files.read_file(name, into);
        if (!read.ok()) {
            // After the answers before it, where both streams go to one place.
            out.flush();
            err.write_text("tarbik: soubor \"");
            err.write_argument(name);
            err.write_text("\" nelze precist: ");
            if (read.error == FileError::TooLarge) {
                err.write_text("ma vic nez ");
                err.write_number(static_cast<std::int32_t>(kFileMax));
                err.write_text(" bajtu");
            } else {
                write_reason(err, read_reason(read.error), read.system_code);
            }
            err.write_text("\n");
            err.flush();
            status = kExitRefused;
            continue;
        }
        const std::string_view bytes(into.data(), read.size);
        const std::string_view first_line = bytes.substr(0, bytes.find('\n'));
        const auto separator = csv_header_separator(first_line.ends_with('\r') ? first_line.substr(0, first_line.size() - 1)
                                                                             : first_line);
        if (separator || bytes.starts_with('{')) {
            status = std::max(status, check_rows(out, name, bytes, separator));
        } else {
            status = std::max(status, check_sheets(out, name, bytes, day));
        }
    }
    return out.finish(status, err);
}

}  // namespace tarbik
