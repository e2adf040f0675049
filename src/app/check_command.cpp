/*
 * Takes the bytes of each named file, decides from their first characters what they are, and
 * writes Czech answers that end in an exit status. check_sheet_files reads into one shared buffer
 * and hands the bytes to check_file_bytes, which sends the text to check_rows (CSV or JSON Lines)
 * or check_sheets, or refuses it outright. Those two get a verdict for each row or sheet and put
 * it into words through the put_ functions. Statuses are joined by taking the highest, so a later
 * good answer cannot hide an earlier bad one. The day's search is shared by all files of a run.
 */
#include "app/check_command.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/text_out.h"
#include "base/clock_time.h"
#include "base/exit_status.h"
#include "base/letter_case.h"
#include "base/text_lines.h"
#include "base/wildcard.h"
#include "sheet/day_search.h"
#include "sheet/file_reasons.h"
#include "sheet/row_check.h"
#include "sheet/sheet_check.h"

namespace tarbik {

namespace {

// Needs codes that the rules know. The answers about unknown names do without it, since a race of
// 0 stands there for one that was not found.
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

// The ClockText is a temporary that lives to the end of the whole expression, so its view is still
// valid while write_text reads it.
void put_time(TextOut& out, std::int32_t hundredth) { out.write_text(ClockText(time_at_hundredth(hundredth)).view()); }

// "radek N "<line>"" of the file.
void put_line(TextOut& out, const SheetCheck& check) {
    out.write_text("radek ");
    out.write_number(check.line);
    out.write_text(" \"");
    out.write_file_line(check.line_text);
    out.write_text("\"");
}

// The answer for one file, after its name and ": "; returns its status.
int put_verdict(TextOut& out, const SheetCheck& check, bool several) {
    // The first three verdicts return from inside the switch. Only NotASheet breaks out of it, to
    // the wording below that goes by the problem instead.
    switch (check.verdict) {
        case SheetVerdict::Rolled:
            out.write_text("odpovida pravidlum a hodiny ho mohou dat: poprve v ");
            put_time(out, check.times.first);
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
            // A race of 0 puts the blame on the race; with any other race it is the profession
            // that is unknown.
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
    // From here on the text was not recognised as a sheet at all, so every path ends in
    // kExitRefused, not in the kExitFailed of a sheet whose values are wrong.
    out.write_text("neni osobni denik z exportu, ");
    switch (check.problem) {
        case SheetProblem::TooLarge:
            // The limit holds for one sheet's text, so with several sheets in the file the message
            // speaks of the sheet and not of the file.
            out.write_text(several ? "denik ma vic nez " : "soubor ma vic nez ");
            out.write_number(static_cast<std::int32_t>(kSheetTextMax));
            out.write_text(" bajtu\n");
            break;
        case SheetProblem::LineMissing:
            // A missing line has no text to quote, so only its number is given and put_line is not
            // used.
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

// "N pole", "N poli": the word as Czech puts it after the number.
void put_fields(TextOut& out, std::size_t count) {
    out.write_number(static_cast<std::int32_t>(count));
    // 1 to 4 take "pole", 0 and everything from 5 up take "poli": 4 gives "4 pole", 5 gives "5
    // poli" and 0 gives "0 poli".
    out.write_text(count >= 1 && count <= 4 ? " pole" : " poli");
}

// A row whose time has lost its hundredths: what the check could find.
int put_near_times(TextOut& out, const RowCheck& check) {
    const NearTimes& near = check.near;
    out.write_text("odpovida pravidlum, ale cas \"");
    out.write_file_line(check.value);
    // Both branches write only the first half of the sentence, which goes on after them with " a
    // nelze ho overit presne; ". Only a fraction that is too vague ends the line here, before
    // near.count is looked at.
    if (near.writing == TimeWriting::DayFraction) {
        out.write_text("\" je zlomek dne (tabulka ho tak prevedla)");
        if (near.too_vague) {
            out.write_text(" s tak malo desetinnymi misty, ze z nej cas nelze urcit\n");
            return kExitFailed;
        }
    } else {
        out.write_text("\" nema setiny sekundy (tabulka je vynechala)");
    }
    out.write_text(" a nelze ho overit presne; ");
    // No time in the stretch gives the row, so the answer names both ends of the stretch,
    // near.first and near.last, and the row fails.
    if (near.count == 0) {
        out.write_text("zadny cas od ");
        put_time(out, near.first);
        out.write_text(" do ");
        put_time(out, near.last);
        out.write_text(" ho neda\n");
        return kExitFailed;
    }
    out.write_text(near.count == 1 ? "da ho cas " : "daji ho casy ");
    // near.count can be larger than the number of times kept in near.giving, so the loop stops at
    // the smaller of the two. With room for 3 and a count of 5, three times are written, then " a
    // dalsi, celkem 5"; with a count of 2, both are written, then ", celkem 2".
    const auto shown = std::min<std::size_t>(static_cast<std::size_t>(near.count), near.giving.size());
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) out.write_text(", ");
        put_time(out, near.giving[i]);
    }
    if (near.count > 1) {
        out.write_text(static_cast<std::size_t>(near.count) > shown ? " a dalsi, celkem " : ", celkem ");
        out.write_number(near.count);
    }
    out.write_text("\n");
    // One fitting time is enough for kExitDone, although the exact time of the row stays unknown.
    return kExitDone;
}

// The answer for one row, after its place and ": "; returns its status.
int put_row_verdict(TextOut& out, const RowCheck& check, std::string_view format) {
    // As with sheets, only NotARow leaves the switch; the other verdicts return their own status,
    // and for InexactTime put_near_times decides it.
    switch (check.verdict) {
        case RowVerdict::Rolled:
            out.write_text("odpovida pravidlum a cas ");
            put_time(out, check.time);
            out.write_text(" ho da\n");
            return kExitDone;
        case RowVerdict::OtherCharacter:
            out.write_text("hodnoty odpovidaji pravidlum, ale cas ");
            put_time(out, check.time);
            out.write_text(" je neda: ");
            // Names the column that differs together with its value in the row; check.expected is
            // the value that the row's own time would give there.
            put_column(out, check);
            out.write_text(", v tom case ");
            out.write_number(check.expected);
            out.write_text("\n");
            return kExitFailed;
        case RowVerdict::BreaksRules:
            out.write_text("neodpovida pravidlum, ");
            put_column(out, check);
            if (check.problem == RowProblem::UnknownNames) {
                // Column 0 is the race, so any other column here means the profession.
                out.write_text(check.column == 0 ? ": takovou rasu pravidla neznaji\n"
                                           : ": takove povolani pravidla neznaji\n");
            } else if (check.problem == RowProblem::OutOfRange) {
                put_dice_range(out, check.sheet, check.range);
            } else {
                out.write_text(": podle pravidel ");
                // An empty expected_text means that the right value is a number, held in
                // check.expected; otherwise the text is the right value.
                if (check.expected_text.empty()) {
                    out.write_number(check.expected);
                } else {
                    out.write_text(check.expected_text);
                }
                out.write_text("\n");
            }
            return kExitFailed;
        case RowVerdict::InexactTime: return put_near_times(out, check);
        case RowVerdict::NotARow: break;
    }
    // The format's name comes from the caller, "csv" or "json", so that one set of messages serves
    // both kinds of row.
    out.write_text("neni radek z --format ");
    out.write_text(format);
    out.write_text(", ");
    switch (check.problem) {
        case RowProblem::Fields:
            out.write_text("ma ");
            put_fields(out, check.fields);
            out.write_text(" misto ");
            out.write_number(static_cast<std::int32_t>(check.expected_fields));
            out.write_text("\n");
            break;
        case RowProblem::Quotes: out.write_text("ma uvozovky jinak, nez je CSV ma (RFC 4180)\n"); break;
        case RowProblem::UnknownName:
            out.write_text("klic \"");
            out.write_file_line(check.value);
            out.write_text("\" zadny sloupec vystupu nema\n");
            break;
        case RowProblem::NameTwice:
            out.write_text("klic \"");
            out.write_file_line(check.value);
            out.write_text("\" je v objektu dvakrat\n");
            break;
        case RowProblem::NameMissing:
            out.write_text("chybi klic \"");
            out.write_text(check.column_name());
            out.write_text("\"\n");
            break;
        case RowProblem::Form:
            put_column(out, check);
            out.write_text(" nema tvar vystupu\n");
            break;
        // Whatever problem has no case of its own above is told as a line that does not have the
        // form of a JSON object.
        default: out.write_text("nema tvar objektu JSON\n"); break;
    }
    return kExitRefused;
}

// The place of an answer: the file's name, and which sheet or row of it.
struct Place {
    // Borrowed, as `what` is: a Place is built for a single put_place call and owns no text.
    const char* name;
    std::string_view what;  // "denik" or "radek", or empty for the file's only sheet
    std::int32_t number = 0;
};

// With an empty `what` the number is left out too, so callers may pass any number: {name, "", 0}
// gives just the name and ": ".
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

// The text without the line ends and empty lines at its end.
std::string_view without_empty_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// "radek 1: neni hlavicka z --format csv, ..." and why.
void put_header_problem(TextOut& out, const CsvHeader& header) {
    // Quotes and EmptyName finish their line and return. The other problems only open a quotation
    // in the switch; the name and the closing words after it are shared.
    out.write_text("neni hlavicka z --format csv, ");
    switch (header.problem) {
        case HeaderProblem::None: break;
        case HeaderProblem::Quotes: out.write_text("ma uvozovky jinak, nez je CSV ma (RFC 4180)\n"); return;
        case HeaderProblem::EmptyName:
            // header.field counts from 0. With 3 fields, field 2 is the last one, so its missing
            // name means that the line ends with a separator; field 1 is told as "pole 2".
            if (header.field + 1 == header.layout.fields) {
                out.write_text("konci oddelovacem\n");
            } else {
                out.write_text("pole ");
                out.write_number(static_cast<std::int32_t>(header.field + 1));
                out.write_text(" nema nazev\n");
            }
            return;
        case HeaderProblem::UnknownName:
        case HeaderProblem::NameTwice: out.write_text("sloupec \""); break;
        case HeaderProblem::NameMissing: out.write_text("chybi sloupec \""); break;
    }
    out.write_file_line(header.name);
    out.write_text(header.problem == HeaderProblem::UnknownName ? "\" vystup nema\n"
                   : header.problem == HeaderProblem::NameTwice ? "\" je tam dvakrat\n"
                                                               : "\"\n");
}

// Every row of a CSV or JSON Lines text; returns the highest status.
int check_rows(TextOut& out, const char* name, std::string_view text, const std::optional<CsvHeader>& header) {
    // Line ends at the end of the text are cut first, so that they are not taken for rows without
    // content.
    LineReader lines(without_empty_end(text));
    std::string_view line;
    std::int32_t number = 0;
    if (header) {
        lines.next(line);
        ++number;
        if (header->problem != HeaderProblem::None) {
            put_place(out, {name, "radek", number});
            put_header_problem(out, *header);
            // Rows are read by the header's layout, so after a bad header none of them is checked
            // and the file gets this one answer.
            return kExitRefused;
        }
    }
    int status = kExitDone;
    while (lines.next(line)) {
        ++number;
        put_place(out, {name, "radek", number});
        const RowCheck check = header ? check_csv_row(line, header->layout) : check_json_row(line);
        // Works because the statuses grow with gravity: done 0, failed 1, refused 2.
        status = std::max(status, put_row_verdict(out, check, header ? "csv" : "json"));
    }
    // The number is still 1 only when the loop found no line after the header. Without this test
    // such a file would pass with kExitDone and no answer at all.
    if (header && number == 1) {
        put_place(out, {name, "", 0});
        out.write_text("ma jen hlavicku CSV, zadny radek s postavou\n");
        return kExitRefused;
    }
    return status;
}

// Every sheet of a text; returns the highest status. The sheets are read
// twice: first to tell the day's search every pair to come, so that one
// pass over the day serves the whole file, then to answer each.
int check_sheets(TextOut& out, const char* name, std::string_view text, DaySearch& day) {
    const ClockSearch wanted = [&day](const CharacterSheet& sheet) {
        day.want(sheet);
        return ClockTimes{1, 0};
    };
    SheetSplitter counting(text);
    std::string_view sheet_text;
    std::int32_t sheets = 0;
    while (counting.next(sheet_text)) {
        ++sheets;
        check_sheet_text(sheet_text, wanted);
    }
    // Known only after the first pass has counted all sheets, and needed before the first answer:
    // it decides whether places read "denik 1", "denik 2" or just the file's name.
    const bool several = sheets > 1;
    const ClockSearch search = [&day](const CharacterSheet& sheet) { return day.times(sheet); };
    int status = kExitDone;
    std::int32_t number = 0;
    // A fresh splitter, since the first one has been run to its end. The text must stay unchanged
    // between the two passes, or day.times would be asked for sheets that were never announced.
    SheetSplitter splitter(text);
    while (splitter.next(sheet_text)) {
        const SheetCheck check = check_sheet_text(sheet_text, search);
        put_place(out, {name, several ? "denik" : "", ++number});
        status = std::max(status, put_verdict(out, check, several));
    }
    return status;
}

// The two bytes of UTF-16's byte order mark, little or big endian.
constexpr std::string_view kUtf16Little = "\xff\xfe";
constexpr std::string_view kUtf16Big = "\xfe\xff";
constexpr std::string_view kUtf8Mark = "\xef\xbb\xbf";

// A UTF-16 text (after its mark) made the ASCII text it holds, in the same
// place; false when it holds anything else.
bool utf16_to_ascii(std::span<char> bytes, bool little, std::size_t& size) {
    // Each UTF-16 unit takes two bytes, so an odd length cannot be whole; the test also keeps i +
    // 1 inside the span in the loop.
    if (bytes.size() % 2 != 0) return false;
    size = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto high = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        // ASCII in UTF-16 has a zero high byte and a low byte up to 0x7f. "A" is 41 00 in little
        // endian and 00 41 in big endian; both give low 0x41 and high 0.
        if (high != 0 || low > 0x7f) return false;
        // Writing never overtakes reading: the pair at i goes to place i / 2, and both its bytes
        // are already read. On a later false the front of the buffer is already rewritten, so the
        // caller must not use it as UTF-16 again.
        bytes[size++] = static_cast<char>(low);
    }
    return true;
}

// The first bytes of a printed sheet (--format html), after any blanks.
bool is_html(std::string_view text) {
    // For an empty or blank text find_first_not_of gives npos, and substr would throw on it; the
    // smaller value gives an empty head instead.
    const std::size_t start = std::min(text.find_first_not_of(" \t\r\n"), text.size());
    const std::string_view head = text.substr(start, 14);
    // 14 and 5 are the lengths of the two openings, so each is compared with exactly as many
    // characters of the head.
    return same_in_any_case(head.substr(0, 14), "<!doctype html") || same_in_any_case(head.substr(0, 5), "<html");
}

}  // namespace

// The order of the tests matters: the encoding is settled first, because the later tests look at
// plain characters, and a byte order mark left in front would hide a "<", a "{" or the header's
// first name. Sheets come last, as what is left when nothing else fits.
int check_file_bytes(TextOut& out, const char* name, std::span<char> bytes, DaySearch& day) {
    std::string_view text(bytes.data(), bytes.size());
    // What Windows PowerShell writes with ">": UTF-16 with its mark.
    if (text.starts_with(kUtf16Little) || text.starts_with(kUtf16Big)) {
        std::size_t size = 0;
        if (!utf16_to_ascii(bytes.subspan(2), text.starts_with(kUtf16Little), size)) {
            put_place(out, {name, "", 0});
            out.write_text("je v UTF-16 a ma jine znaky nez ASCII, coz zadny vystup programu nema; "
                           "ulozte ho jako UTF-8\n");
            return kExitRefused;
        }
        // The conversion wrote from just after the mark, so the text starts at byte 2 and is only
        // `size` long; the bytes behind it are leftovers.
        text = std::string_view(bytes.data() + 2, size);
    }
    // What a spreadsheet's "CSV UTF-8" writes first.
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    if (is_html(text)) {
        put_place(out, {name, "", 0});
        out.write_text("je tisteny denik (--format html), ten se neoveruje; overte CSV nebo deniky "
                       "tehoz behu (--format csv nebo denik se stejnymi volbami)\n");
        return kExitRefused;
    }
    // Only spaces and tabs are skipped here, not line ends, so the "{" has to stand on the first
    // line. The min guards substr against npos as in is_html.
    if (text.substr(std::min(text.find_first_not_of(" \t"), text.size())).starts_with('{')) {
        return check_rows(out, name, text, std::nullopt);
    }
    // An empty result means that the first line is not taken for a header, and the text goes on to
    // the sheets. A header with a problem is still a result, and check_rows tells what is wrong
    // with it.
    const auto header = read_csv_header(first_line(text));
    if (header) return check_rows(out, name, text, header);
    return check_sheets(out, name, text, day);
}

int check_sheet_files(std::span<const char* const> names, FileSystem& files, std::FILE* out_file,
                      std::FILE* err_file) {
    TextOut out(out_file);
    TextOut err(err_file);
    // Written only as far as a file reaches.
    const auto buffer = std::make_unique_for_overwrite<char[]>(kFileMax);
    // One buffer serves all files in turn. The texts being checked are views into it, so a file's
    // answers have to be written before the next file is read.
    const std::span<char> into(buffer.get(), kFileMax);
    DaySearch day;
    int status = kExitDone;
    std::vector<std::string> matches;
    const auto check_file = [&](const char* name) {
        // The name "-" stands for standard input, and the answers show it as it was given.
        const ReadResult read =
            std::string_view(name) == "-" ? files.read_standard_input(into) : files.read_file(name, into);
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
            // Sends the message out before the next file's answers, so that the order holds in
            // this direction too.
            err.flush();
            // Plain assignment is enough, as no status is higher; the run goes on with the
            // remaining files.
            status = kExitRefused;
            return;
        }
        status = std::max(status, check_file_bytes(out, name, into.first(read.size), day));
    };
    for (const char* name : names) {
        matches.clear();
        // A name without wildcards, or one the file system does not expand, is opened just as it
        // was given, so a pattern left unexpanded is treated as an ordinary file name.
        if (!has_wildcards(name) || !files.expand_wildcards(name, matches)) {
            check_file(name);
        } else if (matches.empty()) {
            out.flush();
            err.write_text("tarbik: zadny soubor neodpovida vzoru \"");
            err.write_argument(name);
            err.write_text("\"\n");
            err.flush();
            // A pattern without a match counts like an unreadable file and does not stop the names
            // after it.
            status = kExitRefused;
        } else {
            for (const std::string& match : matches) check_file(match.c_str());
        }
    }
    // An output that cannot be written is kExitFailed, unless a file gave more.
    return std::max(status, out.finish(status, err));
}

}  // namespace tarbik
