#include "app/check_command.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "app/text_out.h"
#include "console/clock_time.h"
#include "sheet/file_reasons.h"
#include "sheet/sheet_check.h"

namespace tarbik {

namespace {

void write_names(TextOut& out, const CharacterSheet& sheet) {
    out.write_text(race_entry(sheet.race).sheet_name);
    out.write_text(" ");
    out.write_text(profession_entry(sheet.profession).sheet_name);
}

// "radek N "<line>"" of the file.
void write_line(TextOut& out, const SheetCheck& check) {
    out.write_text("radek ");
    out.write_number(check.line);
    out.write_text(" \"");
    out.write_file_line(check.line_text);
    out.write_text("\"");
}

// The answer for one file, after its name and ": "; returns its status.
int write_verdict(TextOut& out, const SheetCheck& check) {
    switch (check.verdict) {
        case SheetVerdict::Rolled:
            out.write_text("odpovida pravidlum a hodiny ho mohou dat: poprve v ");
            out.write_text(ClockText(time_at_hundredth(check.times.first)).view());
            out.write_text(", za den celkem ");
            out.write_number(check.times.count);
            out.write_text("krat\n");
            return 0;
        case SheetVerdict::NoClockTime:
            out.write_text("hodnoty odpovidaji pravidlum, ale zadny cas dne nedava techto pet vlastnosti pro ");
            write_names(out, check.sheet);
            out.write_text("\n");
            return 1;
        case SheetVerdict::BreaksRules:
            out.write_text("neodpovida pravidlum, ");
            write_line(out, check);
            if (check.problem == SheetProblem::UnknownNames) {
                out.write_text(check.sheet.race == 0 ? ": takovou rasu pravidla neznaji\n"
                                               : ": takove povolani pravidla neznaji\n");
            } else if (check.problem == SheetProblem::OutOfRange) {
                out.write_text(": kostky pro ");
                write_names(out, check.sheet);
                out.write_text(" davaji ");
                out.write_number(check.range.lowest);
                out.write_text(" az ");
                out.write_number(check.range.highest);
                out.write_text("\n");
            } else {
                out.write_text(": podle pravidel \"");
                out.write_file_line(check.expected());
                out.write_text("\"\n");
            }
            return 1;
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
            write_line(out, check);
            out.write_text(" je navic\n");
            break;
        default:
            write_line(out, check);
            out.write_text(" nema tvar exportu\n");
            break;
    }
    return 2;
}

}  // namespace

int check_sheet_files(std::span<const char* const> names, FileSystem& files, std::FILE* out_file,
                      std::FILE* err_file) {
    TextOut out(out_file);
    TextOut err(err_file);
    // Held in place: a sheet's bytes and the answer for them.
    static std::array<char, kSheetTextMax> text;
    static SheetCheck check;
    int status = 0;
    for (const char* name : names) {
        const ReadResult read = files.read_file(name, text);
        if (read.error == FileError::TooLarge) {
            check = check_oversized_text();
        } else if (!read.ok()) {
            // After the answers before it, where both streams go to one place.
            out.flush();
            err.write_text("tarbik: soubor \"");
            err.write_argument(name);
            err.write_text("\" nelze precist: ");
            write_reason(err, read_reason(read.error), read.system_code);
            err.write_text("\n");
            err.flush();
            status = 2;
            continue;
        } else {
            check = check_sheet_text({text.data(), read.size});
        }
        out.write_argument(name);
        out.write_text(": ");
        status = std::max(status, write_verdict(out, check));
    }
    return out.finish(status, err);
}

}  // namespace tarbik
