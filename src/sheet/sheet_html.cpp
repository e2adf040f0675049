#include "sheet/sheet_html.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/clock_time.h"
#include "base/number.h"
#include "sheet/sheet_layout.h"

namespace tarbik {

namespace {

// A4 laid out inside the page: the page has no margin of its own, so that a
// browser has no room for its header and footer (date, title, address,
// page number), and each sheet is one page with its margins inside, its
// ruled lines sharing what the rest leaves, down to the footer. On a
// screen each sheet is a sheet of paper of its own, no wider than A4's
// text, and on a narrow screen its tables one under another. Black on
// white, the values at 14 pt, the labels at 12 pt, the footer small. The
// fonts first have the Czech letters; every rule is under .denik (a sheet) or
// .deniky (this document's body), so that the web page can print the same
// sheets among its own.
constexpr std::string_view kStart = R"(<!DOCTYPE html>
<html lang="cs">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Osobní deník – Tarbik</title>
<style>
@page { size: A4 portrait; margin: 0; }
.deniky { margin: 0; }
.denik { box-sizing: border-box; color: #000; background: #fff;
  font: 12pt/1.3 "DejaVu Serif", "Liberation Serif", "Noto Serif", Cambria, "Times New Roman", serif; }
.denik h1 { font-size: 18pt; margin: 0 0 4mm; padding-bottom: 2mm; border-bottom: 1.5pt solid #000; }
.denik h1 { text-transform: uppercase; }
.denik h1 span { font-weight: normal; text-transform: none; }
.denik h1 .uroven { float: right; margin-left: 6mm; }
.denik h2 { font-size: 12pt; margin: 0 0 1.5mm; text-transform: uppercase; letter-spacing: 0.05em; }
.denik .sloupce { display: flex; gap: 10mm; margin-bottom: 5mm; }
.denik .sloupce > div { flex: 1; min-width: 0; }
.denik table { border-collapse: collapse; width: 100%; }
.denik th, .denik td { border: 0.75pt solid #000; padding: 0.7mm 2.5mm; text-align: left; font-weight: normal; }
.denik thead th { font-size: 10.5pt; font-style: italic; }
.denik td { font-size: 14pt; font-weight: bold; text-align: right; width: 22mm; white-space: nowrap; }
.denik td.nyni { width: 24mm; }
.denik .pole { display: flex; align-items: flex-end; gap: 3mm; height: 8mm; border-bottom: 0.75pt solid #000; }
.denik .pole b { font-weight: normal; white-space: nowrap; }
.denik .dvojice { display: flex; gap: 10mm; margin-bottom: 4mm; }
.denik .dvojice .pole { flex: 1; }
.denik .radek { height: 7.5mm; border-bottom: 0.5pt solid #000; }
.denik footer { margin-top: 5mm; font-size: 8.5pt; border-top: 0.5pt solid #000; padding-top: 1mm; }
@media print {
  .denik { width: 210mm; height: 297mm; padding: 12mm 14mm 10mm; display: flex; flex-direction: column;
    break-inside: avoid; page-break-inside: avoid; }
  .denik + .denik { break-before: page; page-break-before: always; }
  .denik .radek { height: auto; flex: 1 0 7mm; }
}
@media screen {
  .deniky { background: #e4e4e4; }
  .denik { max-width: 210mm; margin: 8mm auto; padding: 10mm 14mm; border: 1px solid #999;
    box-shadow: 0 1mm 3mm rgba(0, 0, 0, 0.25); }
}
@media screen and (max-width: 640px) {
  .denik { margin: 0 0 6mm; padding: 4mm 3mm; font-size: 11pt; border-width: 0 0 1px; }
  .denik h1 { font-size: 15pt; }
  .denik .sloupce, .denik .dvojice { flex-direction: column; gap: 4mm; }
  .denik td { font-size: 13pt; width: auto; }
}
</style>
</head>
<body class="deniky">
)";

constexpr std::string_view kEnd = "</body>\n</html>\n";

// The head of a table of attributes, which has two columns of numbers.
constexpr std::string_view kAttributeHead = "<thead><tr><th></th><th>hodnota</th><th>oprava</th></tr></thead>\n";

// The fields filled in by pen: two side by side on a line, or one label
// with the ruled lines below it.
constexpr std::array<std::array<std::string_view, 2>, 2> kFieldPairs{{
    {"Jméno postavy", "Hráč"},
    {"Zkušenost", "Peníze"},
}};
struct HandField {
    std::string_view label;
    int lines;  // ruled lines under the labelled one
};
constexpr std::array<HandField, 3> kHandFields{{
    {"Kouzla", 4},
    {"Vybavení", 5},
    {"Poznámky", 5},
}};

// The values that change in play, with a box beside them for what is left.
constexpr bool has_current_box(SheetValue value) {
    return value == SheetValue::HitPoints || value == SheetValue::MagicPoints;
}

// The head of a table whose values have a box for what is left.
constexpr std::string_view kCurrentHead = "<thead><tr><th></th><th>hodnota</th><th>nyní</th></tr></thead>\n";

void number(HtmlOut& out, std::int32_t value) { out.text(decimal_text(value).view()); }

void cell(HtmlOut& out, std::int32_t value, std::string_view unit = {}) {
    out.text("<td>");
    number(out, value);
    out.text(unit);
    out.text("</td>");
}

// A bonus as a player writes it: +2, 0, -1.
void bonus_cell(HtmlOut& out, std::int32_t value) {
    out.text(value > 0 ? "<td>+" : "<td>");
    number(out, value);
    out.text("</td>");
}

// The unit after a number on paper.
constexpr std::string_view unit_of(SheetValue value) {
    switch (value) {
        case SheetValue::ObjectsPerception:
        case SheetValue::MechanismsPerception: return " %";
        case SheetValue::NoLoad:
        case SheetValue::LightLoad:
        case SheetValue::MediumLoad:
        case SheetValue::HeavyLoad: return " mn";
        default: return {};
    }
}

// A row of a value table: its label, then the value's cell, or for an
// attribute the cells of the value and of its bonus.
void value_row(HtmlOut& out, const CharacterSheet& sheet, const SheetRow& row) {
    out.text("<tr><th>");
    out.text(row.label);
    out.text("</th>");
    if (is_text_value(row.value)) {
        out.text("<td>");
        out.text(sheet_text(sheet, row.value));
        out.text("</td>");
    } else {
        cell(out, sheet_number(sheet, row.value), unit_of(row.value));
        if (is_attribute_value(row.value)) bonus_cell(out, sheet_number(sheet, row.value, SheetPart::Second));
        if (has_current_box(row.value)) out.text("<td class=\"nyni\"></td>");
    }
    out.text("</tr>\n");
}

// The heading: the names as the rules spell them, with their letters, and
// at its right each other row before the first title (the level).
void heading(HtmlOut& out, const CharacterSheet& sheet, std::span<const SheetRow> rows) {
    out.text("<h1>");
    for (const SheetRow& row : rows.subspan(1)) {
        out.text("<span class=\"uroven\">");
        out.text(row.label);
        out.text(" ");
        number(out, sheet_number(sheet, row.value));
        out.text("</span>");
    }
    const SheetRow& names = rows.front();
    out.text("<span>");
    out.text(names.label);
    out.text("</span> ");
    out.text(race_entry(sheet_number(sheet, names.value)).czech_name);
    out.text(" ");
    out.text(profession_entry(sheet_number(sheet, names.value, SheetPart::Second)).czech_name);
    out.text("</h1>\n");
}

// Does the table whose title is at `title` have a value with a box?
bool table_has_current_box(std::size_t title) {
    for (std::size_t i = title + 1; i < kPrintedRows.size() && kPrintedRows[i].value != SheetValue::None; ++i) {
        if (has_current_box(kPrintedRows[i].value)) return true;
    }
    return false;
}

// The rows of kPrintedRows after the heading's: a table after each title,
// beside the one before it unless an empty row has ended their pair.
void printed_tables(HtmlOut& out, const CharacterSheet& sheet, std::size_t first) {
    bool in_table = false;
    bool in_pair = false;
    const auto end_table = [&] {
        if (in_table) out.text("</table>\n</div>\n");
        in_table = false;
    };
    const auto end_pair = [&] {
        end_table();
        if (in_pair) out.text("</div>\n");
        in_pair = false;
    };
    for (std::size_t i = first; i < kPrintedRows.size(); ++i) {
        const SheetRow& row = kPrintedRows[i];
        if (row.label.empty()) {
            end_pair();
        } else if (row.value == SheetValue::None) {
            end_table();
            if (!in_pair) out.text("<div class=\"sloupce\">\n");
            out.text("<div>\n<h2>");
            out.text(row.label);
            out.text("</h2>\n<table>\n");
            if (i + 1 < kPrintedRows.size() && is_attribute_value(kPrintedRows[i + 1].value)) out.text(kAttributeHead);
            if (table_has_current_box(i)) out.text(kCurrentHead);
            in_table = true;
            in_pair = true;
        } else {
            value_row(out, sheet, row);
        }
    }
    end_pair();
}

// The rows before the first title are the heading's, the names first.
constexpr std::size_t kFirstTitle = [] {
    std::size_t i = 0;
    while (i < kPrintedRows.size() && kPrintedRows[i].value != SheetValue::None) ++i;
    return i;
}();
static_assert(kFirstTitle >= 1 && kPrintedRows[0].value == SheetValue::Names);

void field(HtmlOut& out, std::string_view label) {
    out.text("<div class=\"pole\"><b>");
    out.text(label);
    out.text(":</b></div>\n");
}

void field_pair(HtmlOut& out, const std::array<std::string_view, 2>& labels) {
    out.text("<div class=\"dvojice\">\n");
    for (const std::string_view label : labels) field(out, label);
    out.text("</div>\n");
}

// A text as HTML's text: the characters that markup gives meaning written
// as references.
void escaped(HtmlOut& out, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string_view reference;
        switch (text[at]) {
            case '&': reference = "&amp;"; break;
            case '<': reference = "&lt;"; break;
            case '>': reference = "&gt;"; break;
            case '"': reference = "&quot;"; break;
            default: continue;
        }
        out.text(text.substr(from, at - from));
        out.text(reference);
        from = at + 1;
    }
    out.text(text.substr(from));
}

}  // namespace

void write_html_start(HtmlOut& out) { out.text(kStart); }

void write_html_end(HtmlOut& out) { out.text(kEnd); }

void write_html_sheet(HtmlOut& out, const CharacterSheet& sheet, const TimeOfDay& rolled, std::string_view link) {
    out.text("<section class=\"denik\">\n");
    heading(out, sheet, std::span(kPrintedRows).first(kFirstTitle));
    field_pair(out, kFieldPairs[0]);
    printed_tables(out, sheet, kFirstTitle);
    field_pair(out, kFieldPairs[1]);
    for (const HandField& hand : kHandFields) {
        field(out, hand.label);
        for (int i = 0; i < hand.lines; ++i) out.text("<div class=\"radek\"></div>\n");
    }
    const ClockText time(rolled);
    out.text("<footer>Hozeno programem Tarbik z času ");
    out.text(time.view());
    if (!link.empty()) {
        out.text(" (znovu: <span class=\"odkaz\">");
        escaped(out, link);
        out.text("</span>)</footer>\n</section>\n");
        return;
    }
    out.text(" (znovu: tarbik --rasa ");
    number(out, sheet_number(sheet, SheetValue::Names));
    out.text(" --povolani ");
    number(out, sheet_number(sheet, SheetValue::Names, SheetPart::Second));
    out.text(" --cas ");
    out.text(time.view());
    out.text(")</footer>\n</section>\n");
}

}  // namespace tarbik
