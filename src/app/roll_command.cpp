#include "app/roll_command.h"

#include <array>
#include <string_view>

#include "app/text_out.h"
#include "console/clock_time.h"
#include "console/text_file.h"
#include "native_platform.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "sheet/export_file.h"
#include "sheet/sheet_layout.h"

namespace tarbik {

namespace {

// The columns of the table formats are the sheet's (kSheetColumns); the
// clock time is the last column.
constexpr std::string_view kTimeColumn = "cas";

void write_sheet(TextOut& out, const CharacterSheet& sheet) {
    TextFile file;
    file.open({});
    write_export(file, sheet);
    out.write_text(file.text());
}

void write_csv_header(TextOut& out) {
    for (const SheetColumn& column : kSheetColumns) {
        out.write_text(column.name);
        out.write_text(",");
    }
    out.write_text(kTimeColumn);
    out.write_text("\r\n");
}

// No value needs quoting: the names are capitals, the numbers digits.
void write_csv_row(TextOut& out, const CharacterSheet& sheet, const ClockText& time) {
    for (const SheetColumn& column : kSheetColumns) {
        if (is_text_value(column.value)) {
            out.write_text(sheet_text(sheet, column.value, column.second));
        } else {
            out.write_number(sheet_number(sheet, column.value, column.second));
        }
        out.write_text(",");
    }
    out.write_text(time.view());
    out.write_text("\r\n");
}

// No string needs escaping, for the same reason.
void write_json_line(TextOut& out, const CharacterSheet& sheet, const ClockText& time) {
    out.write_text("{");
    for (const SheetColumn& column : kSheetColumns) {
        out.write_text("\"");
        out.write_text(column.name);
        out.write_text("\":");
        if (is_text_value(column.value)) {
            out.write_text("\"");
            out.write_text(sheet_text(sheet, column.value, column.second));
            out.write_text("\"");
        } else {
            out.write_number(sheet_number(sheet, column.value, column.second));
        }
        out.write_text(",");
    }
    out.write_text("\"");
    out.write_text(kTimeColumn);
    out.write_text("\":\"");
    out.write_text(time.view());
    out.write_text("\"}\n");
}

}  // namespace

int roll_characters(const RollRequest& request, Clock& clock, std::FILE* out_file, std::FILE* err) {
    // The bytes as they are: CR LF where the formats have it, and no CR added.
    native::binary_output(out_file);
    const std::int32_t start = hundredth_of_day(request.time ? *request.time : clock.time_of_day());
    TextOut out(out_file);
    if (request.format == RollFormat::Csv) write_csv_header(out);

    CharacterSheet sheet;
    sheet.race = request.race;
    sheet.profession = request.profession;
    for (std::int32_t k = 0; k < request.count && !out.failed(); ++k) {
        const TimeOfDay time = time_at_hundredth(std::int64_t{start} + k);
        Generator generator(seed_from_time(time));
        roll_character(sheet, generator);
        derive_values(sheet);
        switch (request.format) {
            case RollFormat::Sheet:
                if (k > 0) out.write_text("\f");
                write_sheet(out, sheet);
                break;
            case RollFormat::Csv: write_csv_row(out, sheet, ClockText(time)); break;
            case RollFormat::Json: write_json_line(out, sheet, ClockText(time)); break;
        }
    }
    TextOut errors(err);
    return out.finish(0, errors);
}

}  // namespace tarbik
