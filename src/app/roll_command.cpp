#include "app/roll_command.h"

#include <array>
#include <cerrno>
#include <string_view>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "app/batch_times.h"
#include "app/text_out.h"
#include "console/clock_time.h"
#include "console/number.h"
#include "console/text_file.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/dice.h"
#include "sheet/export.h"
#include "sheet/sheet_columns.h"

namespace tarbik {

namespace {


// Standard output, which remembers the first write that failed and why.
class Output {
public:
    explicit Output(std::FILE* file) : file_(file) {}

    void text(std::string_view text) {
        if (failed_) return;
        if (!put(file_, text)) fail();
    }
    void number(std::int32_t value) { text(decimal_text(value).view()); }
    void flush() {
        if (!failed_ && std::fflush(file_) != 0) fail();
    }
    bool failed() const { return failed_; }
    bool reader_gone() const { return error_ == EPIPE; }

private:
    void fail() {
        failed_ = true;
        error_ = errno;
    }

    std::FILE* file_;
    bool failed_ = false;
    int error_ = 0;
};

void write_sheet(Output& out, const CharacterSheet& sheet) {
    TextFile file;
    file.open({});
    write_export(file, sheet);
    out.text({file.bytes().data(), file.bytes().size()});
}

void write_csv_header(Output& out, std::string_view separator) {
    for (const Column& column : kColumns) {
        out.text(column.name);
        out.text(separator);
    }
    out.text(kTimeColumn);
    out.text("\r\n");
}

// No value needs quoting: the names are capitals, the numbers digits.
void write_csv_row(Output& out, const CharacterSheet& sheet, const ClockText& time, std::string_view separator) {
    for (const Column& column : kColumns) {
        if (column.number) {
            out.number(sheet.*column.number);
        } else {
            out.text(sheet.*column.text);
        }
        out.text(separator);
    }
    out.text(time.view());
    out.text("\r\n");
}

// No string needs escaping, for the same reason.
void write_json_line(Output& out, const CharacterSheet& sheet, const ClockText& time) {
    out.text("{");
    for (const Column& column : kColumns) {
        out.text("\"");
        out.text(column.name);
        out.text("\":");
        if (column.number) {
            out.number(sheet.*column.number);
        } else {
            out.text("\"");
            out.text(sheet.*column.text);
            out.text("\"");
        }
        out.text(",");
    }
    out.text("\"");
    out.text(kTimeColumn);
    out.text("\":\"");
    out.text(time.view());
    out.text("\"}\n");
}

}  // namespace

int roll_characters(const RollRequest& request, Clock& clock, std::FILE* out_file, std::FILE* err) {
#if defined(_WIN32)
    // The bytes as they are: CR LF where the formats have it, and no CR added.
    _setmode(_fileno(out_file), _O_BINARY);
#endif
    BatchTimes times(hundredth_of_day(request.time ? *request.time : clock.time_of_day()));
    Output out(out_file);
    const std::string_view separator(&request.separator, 1);
    if (request.format == RollFormat::Csv) write_csv_header(out, separator);

    const auto entry = [](const std::vector<std::int32_t>& list, std::int32_t k) {
        return list[static_cast<std::size_t>(k) % list.size()];
    };
    CharacterSheet sheet;
    for (std::int32_t k = 0; k < request.count && !out.failed(); ++k) {
        const std::int32_t hundredth = times.next();
        const TimeOfDay time = time_at_hundredth(hundredth);
        sheet.race = entry(request.races, k);
        if (sheet.race == kDrawn) sheet.race = drawn_race(hundredth);
        sheet.profession = entry(request.professions, k);
        if (sheet.profession == kDrawn) sheet.profession = drawn_profession(hundredth);
        Generator generator(seed_from_time(time));
        roll_character(sheet, generator);
        derive_values(sheet);
        switch (request.format) {
            case RollFormat::Sheet:
                if (k > 0) out.text("\f");
                write_sheet(out, sheet);
                break;
            case RollFormat::Csv: write_csv_row(out, sheet, ClockText(time), separator); break;
            case RollFormat::Json: write_json_line(out, sheet, ClockText(time)); break;
        }
    }
    out.flush();
    if (!out.failed()) return 0;
    // A reader that has gone (the end of `| head`) wants no more, and no message.
    if (!out.reader_gone()) {
        put(err, "tarbik: vystup nelze zapsat\n");
        std::fflush(err);
    }
    return 1;
}

}  // namespace tarbik
