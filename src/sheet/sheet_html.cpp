#include "sheet/sheet_html.h"

#include <array>
#include <cstdint>

#include "console/clock_time.h"
#include "console/number.h"

namespace tarbik {

namespace {

// A4 with room for a browser's default margins (about 10 mm); black on
// white, the values at 14 pt, the labels at 12 pt, the footer small. The
// fonts first have the Czech letters; every rule is under .denik, so that
// the web page can print the same pages among its own.
constexpr std::string_view kStart = R"(<!DOCTYPE html>
<html lang="cs">
<head>
<meta charset="utf-8">
<title>Osobní deník – Tarbik</title>
<style>
@page { size: A4 portrait; margin: 12mm 14mm; }
.denik { box-sizing: border-box; width: 100%; color: #000; background: #fff;
  font: 12pt/1.3 "DejaVu Serif", "Liberation Serif", "Noto Serif", Cambria, "Times New Roman", serif;
  break-inside: avoid; page-break-inside: avoid; }
.denik + .denik { break-before: page; page-break-before: always; }
.denik h1 { font-size: 18pt; margin: 0 0 5mm; padding-bottom: 2mm; border-bottom: 1.5pt solid #000; }
.denik h1 { text-transform: uppercase; }
.denik h1 span { font-weight: normal; text-transform: none; }
.denik h2 { font-size: 12pt; margin: 0 0 1.5mm; text-transform: uppercase; letter-spacing: 0.05em; }
.denik .sloupce { display: flex; gap: 10mm; margin-bottom: 5mm; }
.denik .sloupce > div { flex: 1; }
.denik table { border-collapse: collapse; width: 100%; }
.denik th, .denik td { border: 0.75pt solid #000; padding: 0.7mm 2.5mm; text-align: left; font-weight: normal; }
.denik thead th { font-size: 10.5pt; font-style: italic; }
.denik td { font-size: 14pt; font-weight: bold; text-align: right; width: 22mm; white-space: nowrap; }
.denik .pole { display: flex; align-items: flex-end; gap: 3mm; height: 8mm; border-bottom: 0.75pt solid #000; }
.denik .pole b { font-weight: normal; white-space: nowrap; }
.denik .dvojice { display: flex; gap: 10mm; }
.denik .dvojice .pole { flex: 1; }
.denik .radek { height: 7.5mm; border-bottom: 0.5pt solid #000; }
.denik footer { margin-top: 5mm; font-size: 8.5pt; border-top: 0.5pt solid #000; padding-top: 1mm; }
</style>
</head>
<body>
)";

constexpr std::string_view kEnd = "</body>\n</html>\n";

// A row of one of the value tables: its label and the sheet's number, or
// for the loads a multiple of the carrying base; the unit after it.
struct ValueRow {
    std::string_view label;
    std::int32_t CharacterSheet::*value;
    std::int32_t times = 1;
    std::string_view unit = {};
};

struct AttributeRow {
    std::string_view label;
    std::int32_t CharacterSheet::*value;
    std::int32_t CharacterSheet::*bonus;
};

// The five attributes, in the rules' order.
constexpr std::array<AttributeRow, 5> kAttributes{{
    {"Síla", &CharacterSheet::strength, &CharacterSheet::strength_bonus},
    {"Obratnost", &CharacterSheet::dexterity, &CharacterSheet::dexterity_bonus},
    {"Odolnost", &CharacterSheet::constitution, &CharacterSheet::constitution_bonus},
    {"Inteligence", &CharacterSheet::intelligence, &CharacterSheet::intelligence_bonus},
    {"Charisma", &CharacterSheet::charisma, &CharacterSheet::charisma_bonus},
}};

constexpr std::array<ValueRow, 2> kPoints{{
    {"Životy", &CharacterSheet::hit_points},
    {"Magy", &CharacterSheet::magic_points},
}};

constexpr std::array<ValueRow, 2> kPerceptions{{
    {"Objekty", &CharacterSheet::objects_perception, 1, " %"},
    {"Mechanismy", &CharacterSheet::mechanisms_perception, 1, " %"},
}};

constexpr std::array<ValueRow, 4> kLoads{{
    {"Žádné naložení", &CharacterSheet::carry_base, 1, " mn"},
    {"Mírné naložení", &CharacterSheet::carry_base, 2, " mn"},
    {"Střední naložení", &CharacterSheet::carry_base, 3, " mn"},
    {"Velké naložení", &CharacterSheet::carry_base, 4, " mn"},
}};

// The fields filled in by pen, with the ruled lines below each label.
struct HandField {
    std::string_view label;
    int lines;  // ruled lines under the labelled one
};
constexpr std::array<HandField, 4> kHandFields{{
    {"Zkušenost", 0},
    {"Vybavení", 5},
    {"Peníze", 0},
    {"Poznámky", 4},
}};

void number(HtmlOut& out, std::int32_t value) { out.text(decimal_text(value).view()); }

void cell(HtmlOut& out, std::int32_t value, std::string_view unit = {}) {
    out.text("<td>");
    number(out, value);
    out.text(unit);
    out.text("</td>");
}

template <std::size_t N>
void value_rows(HtmlOut& out, const CharacterSheet& sheet, const std::array<ValueRow, N>& rows) {
    for (const ValueRow& row : rows) {
        out.text("<tr><th>");
        out.text(row.label);
        out.text("</th>");
        cell(out, row.times * (sheet.*row.value), row.unit);
        out.text("</tr>\n");
    }
}

void field(HtmlOut& out, std::string_view label) {
    out.text("<div class=\"pole\"><b>");
    out.text(label);
    out.text(":</b></div>\n");
}

}  // namespace

void write_html_start(HtmlOut& out) { out.text(kStart); }

void write_html_end(HtmlOut& out) { out.text(kEnd); }

void write_html_sheet(HtmlOut& out, const CharacterSheet& sheet, const TimeOfDay& rolled) {
    out.text("<section class=\"denik\">\n<h1><span>Rasa a povolání:</span> ");
    out.text(race_entry(sheet.race).czech_name);
    out.text(" ");
    out.text(profession_entry(sheet.profession).czech_name);
    out.text("</h1>\n<div class=\"sloupce\">\n<div>\n<h2>Vlastnosti</h2>\n<table>\n"
             "<thead><tr><th></th><th>hodnota</th><th>oprava</th></tr></thead>\n");
    for (const AttributeRow& row : kAttributes) {
        out.text("<tr><th>");
        out.text(row.label);
        out.text("</th>");
        cell(out, sheet.*row.value);
        cell(out, sheet.*row.bonus);
        out.text("</tr>\n");
    }
    out.text("</table>\n</div>\n<div>\n<h2>Životy, velikost, pohyb</h2>\n<table>\n");
    value_rows(out, sheet, kPoints);
    out.text("<tr><th>Velikost</th><td>");
    out.text(sheet.size_class);
    out.text("</td></tr>\n<tr><th>Pohyblivost</th>");
    cell(out, sheet.movement);
    out.text("</tr>\n</table>\n</div>\n</div>\n<div class=\"sloupce\">\n<div>\n<h2>Postřeh</h2>\n<table>\n");
    value_rows(out, sheet, kPerceptions);
    out.text("</table>\n</div>\n<div>\n<h2>Nosnost</h2>\n<table>\n");
    value_rows(out, sheet, kLoads);
    out.text("</table>\n</div>\n</div>\n<div class=\"dvojice\">\n");
    field(out, "Jméno postavy");
    field(out, "Hráč");
    out.text("</div>\n");
    for (const HandField& hand : kHandFields) {
        field(out, hand.label);
        for (int i = 0; i < hand.lines; ++i) out.text("<div class=\"radek\"></div>\n");
    }
    const ClockText time(rolled);
    out.text("<footer>Hozeno programem Tarbik z času ");
    out.text(time.view());
    out.text(" (znovu: tarbik --rasa ");
    number(out, sheet.race);
    out.text(" --povolani ");
    number(out, sheet.profession);
    out.text(" --cas ");
    out.text(time.view());
    out.text(")</footer>\n</section>\n");
}

}  // namespace tarbik
