#include "app/check_command.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string_view>

#include "app/text_out.h"
#include "console/clock_time.h"
#include "console/number.h"
#include "sheet/file_reasons.h"
#include "sheet/sheet_check.h"

namespace tarbik {

namespace {

void put_number(std::FILE* out, std::int32_t value) { put(out, decimal_text(value).view()); }

struct ErrorStream {
    std::FILE* file;
    void write_text(std::string_view text) { put(file, text); }
    void write_number(std::int32_t value) { put_number(file, value); }
};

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

}  // namespace

int check_sheet_files(std::span<const char* const> names, FileSystem& files, std::FILE* out, std::FILE* err) {
    // Held in place: a sheet's bytes and the answer for them.
    static std::array<char, kSheetTextMax> text;
    static SheetCheck check;
    int status = 0;
    for (const char* name : names) {
        const ReadResult read = files.read_file(name, text);
        if (read.error == FileError::TooLarge) {
            check = check_oversized_text();
        } else if (!read.ok()) {
            std::fflush(out);
            put(err, "tarbik: soubor \"");
            put_argument(err, name);
            put(err, "\" nelze precist: ");
            ErrorStream words{err};
            write_reason(words, read_reason(read.error), read.system_code);
            put(err, "\n");
            std::fflush(err);
            status = 2;
            continue;
        } else {
            check = check_sheet_text({text.data(), read.size});
        }
        put_argument(out, name);
        put(out, ": ");
        status = std::max(status, put_verdict(out, check));
    }
    if (std::fflush(out) == 0 && !std::ferror(out)) return status;
    if (errno != EPIPE) {
        put(err, "tarbik: vystup nelze zapsat\n");
        std::fflush(err);
    }
    return 1;
}

}  // namespace tarbik
