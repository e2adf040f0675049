#include "app/check_command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/text_out.h"
#include "console/clock_time.h"
#include "console/number.h"
#include "sheet/row_check.h"
#include "sheet/sheet_check.h"

namespace tarbik {

namespace {

// Why a file could not be read, in words.
std::string_view read_error_text(int error) {
    switch (error) {
        case ENOENT: return "soubor neexistuje";
        case ENOTDIR: return "cast cesty neni adresar";
        case EACCES:
        case EPERM: return "pristup odepren";
        case EISDIR: return "je to adresar";
        default: return {};
    }
}

// The most bytes of a file read: far more than 100,000 sheets or rows.
constexpr std::size_t kFileMax = 64u << 20;

// A whole file, or standard input for "-".
struct FileText {
    std::string bytes;
    int error = 0;  // errno of the open or the read that failed, or 0
    bool too_large = false;
};

void read_file(const char* name, FileText& text) {
    text.bytes.clear();
    text.error = 0;
    text.too_large = false;
    const bool standard_input = std::string_view(name) == "-";
    std::FILE* file = standard_input ? stdin : std::fopen(name, "rb");
    if (file == nullptr) {
        text.error = errno != 0 ? errno : EIO;
        return;
    }
    std::array<char, 1 << 16> block{};
    while (text.bytes.size() <= kFileMax) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        text.bytes.append(block.data(), got);
        if (got < block.size()) break;
    }
    if (std::ferror(file)) text.error = errno != 0 ? errno : EIO;
    text.too_large = text.bytes.size() > kFileMax;
    if (!standard_input) std::fclose(file);
}

void put_number(std::FILE* out, std::int32_t value) { put(out, decimal_text(value).view()); }

void put_names(std::FILE* out, const CharacterSheet& sheet) {
    put(out, race_entry(sheet.race).sheet_name);
    put(out, " ");
    put(out, profession_entry(sheet.profession).sheet_name);
}

// "radek N "<line>"" of the file.
void put_line(std::FILE* out, const SheetCheck& check) {
    put(out, "radek ");
    put_number(out, check.line);
    put(out, " \"");
    put_file_line(out, check.line_text);
    put(out, "\"");
}

// The answer for one file, after its name and ": "; returns its status.
int put_verdict(std::FILE* out, const SheetCheck& check) {
    switch (check.verdict) {
        case SheetVerdict::Rolled:
            put(out, "odpovida pravidlum a hodiny ho mohou dat: poprve v ");
            put(out, ClockText(time_at_hundredth(check.times.first)).view());
            put(out, ", za den celkem ");
            put_number(out, check.times.count);
            put(out, "krat\n");
            return 0;
        case SheetVerdict::NoClockTime:
            put(out, "hodnoty odpovidaji pravidlum, ale zadny cas dne nedava techto pet vlastnosti pro ");
            put_names(out, check.sheet);
            put(out, "\n");
            return 1;
        case SheetVerdict::BreaksRules:
            put(out, "neodpovida pravidlum, ");
            put_line(out, check);
            if (check.problem == SheetProblem::UnknownNames) {
                put(out, check.sheet.race == 0 ? ": takovou rasu pravidla neznaji\n"
                                               : ": takove povolani pravidla neznaji\n");
            } else if (check.problem == SheetProblem::OutOfRange) {
                put(out, ": kostky pro ");
                put_names(out, check.sheet);
                put(out, " davaji ");
                put_number(out, check.range.lowest);
                put(out, " az ");
                put_number(out, check.range.highest);
                put(out, "\n");
            } else {
                put(out, ": podle pravidel \"");
                put_file_line(out, check.expected());
                put(out, "\"\n");
            }
            return 1;
        case SheetVerdict::NotASheet: break;
    }
    put(out, "neni osobni denik z exportu, ");
    switch (check.problem) {
        case SheetProblem::TooLarge:
            put(out, "soubor ma vic nez ");
            put_number(out, static_cast<std::int32_t>(kSheetTextMax));
            put(out, " bajtu\n");
            break;
        case SheetProblem::LineMissing:
            put(out, "chybi radek ");
            put_number(out, check.line);
            put(out, "\n");
            break;
        case SheetProblem::LineExtra:
            put_line(out, check);
            put(out, " je navic\n");
            break;
        default:
            put_line(out, check);
            put(out, " nema tvar exportu\n");
            break;
    }
    return 2;
}

// "sloupec NAME "VALUE"" of a row.
void put_column(std::FILE* out, const RowCheck& check) {
    put(out, "sloupec ");
    put(out, check.column_name());
    put(out, " \"");
    put_file_line(out, check.value);
    put(out, "\"");
}

// The answer for one row, after its place and ": "; returns its status.
int put_row_verdict(std::FILE* out, const RowCheck& check, std::string_view format) {
    switch (check.verdict) {
        case RowVerdict::Rolled:
            put(out, "odpovida pravidlum a cas ");
            put(out, ClockText(time_at_hundredth(check.time)).view());
            put(out, " ho da\n");
            return 0;
        case RowVerdict::OtherCharacter:
            put(out, "hodnoty odpovidaji pravidlum, ale cas ");
            put(out, ClockText(time_at_hundredth(check.time)).view());
            put(out, " je neda: ");
            put_column(out, check);
            put(out, ", v tom case ");
            put_number(out, check.expected);
            put(out, "\n");
            return 1;
        case RowVerdict::BreaksRules:
            put(out, "neodpovida pravidlum, ");
            put_column(out, check);
            if (check.problem == RowProblem::UnknownNames) {
                put(out, check.column == 0 ? ": takovou rasu pravidla neznaji\n"
                                           : ": takove povolani pravidla neznaji\n");
            } else if (check.problem == RowProblem::OutOfRange) {
                put(out, ": kostky pro ");
                put_names(out, check.sheet);
                put(out, " davaji ");
                put_number(out, check.range.lowest);
                put(out, " az ");
                put_number(out, check.range.highest);
                put(out, "\n");
            } else {
                put(out, ": podle pravidel ");
                put_number(out, check.expected);
                put(out, "\n");
            }
            return 1;
        case RowVerdict::NotARow: break;
    }
    put(out, "neni radek z --format ");
    put(out, format);
    put(out, ", ");
    switch (check.problem) {
        case RowProblem::Fields:
            put(out, "ma ");
            put_number(out, static_cast<std::int32_t>(check.fields));
            put(out, " poli misto ");
            put_number(out, static_cast<std::int32_t>(kRowFields));
            put(out, "\n");
            break;
        case RowProblem::FieldName:
            put(out, "na miste pole ");
            put(out, check.column_name());
            put(out, " je \"");
            put_file_line(out, check.value);
            put(out, "\"\n");
            break;
        case RowProblem::Form:
            put_column(out, check);
            put(out, " nema tvar vystupu\n");
            break;
        default: put(out, "nema tvar objektu JSON\n"); break;
    }
    return 2;
}

// The place of an answer: the file's name, and which sheet or row of it.
struct Place {
    const char* name;
    std::string_view what;  // "denik" or "radek", or empty for the file's only sheet
    std::int32_t number = 0;
};

void put_place(std::FILE* out, const Place& place) {
    put_argument(out, place.name);
    if (!place.what.empty()) {
        put(out, ", ");
        put(out, place.what);
        put(out, " ");
        put_number(out, place.number);
    }
    put(out, ": ");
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
int check_rows(std::FILE* out, const char* name, std::string_view text, std::optional<char> separator) {
    LineReader lines(text);
    std::string_view line;
    std::int32_t number = 0;
    if (separator) {
        lines.next(line);  // the header
        ++number;
    }
    int status = 0;
    while (lines.next(line)) {
        ++number;
        put_place(out, {name, "radek", number});
        const RowCheck check = separator ? check_csv_row(line, *separator) : check_json_row(line);
        status = std::max(status, put_row_verdict(out, check, separator ? "csv" : "json"));
    }
    return status;
}

// Every sheet of a text, form feeds between them; returns the highest status.
int check_sheets(std::FILE* out, const char* name, std::string_view text, DaySearch& day) {
    const bool several = text.find('\f') != std::string_view::npos;
    const ClockSearch search = [&day](const CharacterSheet& sheet) { return day.times(sheet); };
    int status = 0;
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

int check_sheet_files(std::span<const char* const> names, std::FILE* out, std::FILE* err) {
    FileText text;
    DaySearch day;
    int status = 0;
    for (const char* name : names) {
        read_file(name, text);
        if (text.error != 0 || text.too_large) {
            std::fflush(out);
            put(err, "tarbik: soubor \"");
            put_argument(err, name);
            put(err, "\" nelze precist: ");
            const std::string_view reason = read_error_text(text.error);
            if (text.too_large) {
                put(err, "ma vic nez ");
                put_number(err, static_cast<std::int32_t>(kFileMax));
                put(err, " bajtu");
            } else if (reason.empty()) {
                put(err, "chyba cislo ");
                put_number(err, text.error);
            } else {
                put(err, reason);
            }
            put(err, "\n");
            std::fflush(err);
            status = 2;
            continue;
        }
        const std::string_view bytes = text.bytes;
        const std::string_view first_line = bytes.substr(0, bytes.find('\n'));
        const auto separator = csv_header_separator(first_line.ends_with('\r') ? first_line.substr(0, first_line.size() - 1)
                                                                             : first_line);
        if (separator || bytes.starts_with('{')) {
            status = std::max(status, check_rows(out, name, bytes, separator));
        } else {
            status = std::max(status, check_sheets(out, name, bytes, day));
        }
    }
    if (std::fflush(out) == 0 && !std::ferror(out)) return status;
    if (errno != EPIPE) {
        put(err, "tarbik: vystup nelze zapsat\n");
        std::fflush(err);
    }
    return 1;
}

}  // namespace tarbik
