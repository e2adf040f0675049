/*
 * Rolls a batch of characters without a console and writes them in one of four formats. Each
 * character gets its own time from BatchTimes, and that time seeds the roll, serves any draw of
 * race or profession and is written by the CSV, JSON and HTML branches. Output passes through one
 * TextOut, whose failure stops the loop and whose finish gives the exit status.
 */
#include "app/roll_command.h"

#include <array>
#include <string_view>

#include "app/batch_times.h"
#include "app/text_out.h"
#include "base/clock_time.h"
#include "base/exit_status.h"
#include "base/text_file.h"
#include "platform/native_platform.h"
#include "rules/character.h"
#include "rules/timed_roll.h"
#include "sheet/export_file.h"
#include "sheet/sheet_columns.h"
#include "sheet/sheet_html.h"

namespace tarbik {

namespace {

// The printed sheet's pieces, written through the output.
class HtmlText final : public HtmlOut {
public:
    // Keeps a reference, so the TextOut must outlive this adapter.
    explicit HtmlText(TextOut& out) : out_(out) {}
    void text(std::string_view text) override { out_.write_text(text); }

private:
    TextOut& out_;
};

// The sheet is first composed in a TextFile by write_export, then copied to the output as one
// text.
void write_sheet(TextOut& out, const CharacterSheet& sheet) {
    TextFile file;
    file.open({});
    write_export(file, sheet);
    out.write_text(file.text());
}

// A column's value: a number, or a text (in quotes for JSON).
void write_column(TextOut& out, const CharacterSheet& sheet, const Column& column, std::string_view quote) {
    if (is_text_value(column.value)) {
        out.write_text(quote);
        out.write_text(sheet_text(sheet, column.value, column.part));
        out.write_text(quote);
    } else {
        out.write_number(sheet_number(sheet, column.value, column.part));
    }
}

// Header and rows walk kColumns in the same order, which keeps names above their values. The time
// stands last, so a separator can follow each column without leaving one at the line's end.
void write_csv_header(TextOut& out, std::string_view separator) {
    for (const Column& column : kColumns) {
        out.write_text(column.name);
        out.write_text(separator);
    }
    out.write_text(kTimeColumn);
    out.write_text("\r\n");
}

// No value needs quoting: the names are capitals, the numbers digits.
void write_csv_row(TextOut& out, const CharacterSheet& sheet, const ClockText& time, std::string_view separator) {
    for (const Column& column : kColumns) {
        write_column(out, sheet, column, {});
        out.write_text(separator);
    }
    out.write_text(time.view());
    out.write_text("\r\n");
}

// No string needs escaping, for the same reason.
void write_json_line(TextOut& out, const CharacterSheet& sheet, const ClockText& time) {
    out.write_text("{");
    for (const Column& column : kColumns) {
        out.write_text("\"");
        out.write_text(column.name);
        out.write_text("\":");
        write_column(out, sheet, column, "\"");
        // The comma is right even after the last column, because the time's pair follows.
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
    // The clock is read once at most, when the request has no time; later characters take their
    // times from the batch.
    BatchTimes times(hundredth_of_day(request.time ? *request.time : clock.time_of_day()));
    TextOut out(out_file);
    HtmlText html(out);
    // A view of the request's own character, valid as long as the request is.
    const std::string_view separator(&request.separator, 1);
    if (request.format == RollFormat::Csv) write_csv_header(out, separator);
    if (request.format == RollFormat::Html) write_html_start(html);

    // Wraps round the list: with 3 entries, k = 4 takes index 1, and a single entry serves every
    // k. The list must not be empty, as the remainder by 0 is undefined.
    const auto entry = [](const std::vector<std::int32_t>& list, std::int32_t k) {
        return list[static_cast<std::size_t>(k) % list.size()];
    };
    CharacterSheet sheet;
    for (std::int32_t k = 0; k < request.count && !out.failed(); ++k) {
        const std::int32_t hundredth = times.next();
        const TimeOfDay time = time_at_hundredth(hundredth);
        sheet.race = entry(request.races, k);
        // The code is taken from the list afresh for each character, so kDrawn is seen again and
        // drawn with that character's hundredth. Both codes must be settled before the roll.
        if (sheet.race == kDrawn) sheet.race = drawn_race(hundredth);
        sheet.profession = entry(request.professions, k);
        if (sheet.profession == kDrawn) sheet.profession = drawn_profession(hundredth);
        roll_character_at(sheet, time);
        switch (request.format) {
            case RollFormat::Sheet:
                // The form feed goes between sheets, not after the last: 3 characters give 2 of
                // them.
                if (k > 0) out.write_text("\f");
                write_sheet(out, sheet);
                break;
            case RollFormat::Csv: write_csv_row(out, sheet, ClockText(time), separator); break;
            case RollFormat::Json: write_json_line(out, sheet, ClockText(time)); break;
            case RollFormat::Html: write_html_sheet(html, sheet, time); break;
        }
    }
    if (request.format == RollFormat::Html) write_html_end(html);
    TextOut errors(err);
    return out.finish(kExitDone, errors);
}

}  // namespace tarbik
