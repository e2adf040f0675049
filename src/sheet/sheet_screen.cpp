#include "sheet/sheet_screen.h"

#include <array>

#include "console/utf8.h"
#include "sheet/sheet_lines.h"

namespace tarbik {

namespace {

constexpr int kSeparatorWidth = 79;

}  // namespace

void show_sheet(Console& console, const CharacterSheet& sheet) {
    console.clear_screen();

    console.set_text_color(color::kLightRed);
    write_names_line(console, sheet);
    console.write_line();

    console.set_text_color(color::kLightBlue);
    write_attribute_line(console, "Sila        ", sheet.strength, sheet.strength_bonus);
    write_attribute_line(console, "Obratnost   ", sheet.dexterity, sheet.dexterity_bonus);
    write_attribute_line(console, "Odolnost    ", sheet.constitution, sheet.constitution_bonus);
    write_attribute_line(console, "Inteligence ", sheet.intelligence, sheet.intelligence_bonus);
    write_attribute_line(console, "Charisma    ", sheet.charisma, sheet.charisma_bonus);
    console.write_line();

    console.set_text_color(color::kYellow);
    console.write_text("Zivoty:     ");
    console.write_number(sheet.hit_points);
    console.write_line();
    console.write_text("Magy:       ");
    console.write_number(sheet.magic_points);
    console.write_line();
    console.set_text_color(color::kLightBlue);
    console.write_text("Velikost:   ");
    console.write_line(sheet.size_class);
    console.write_line();

    console.set_text_color(color::kYellow);
    console.write_text("Postreh:");
    console.set_text_color(color::kLightBlue);
    console.write_text(" OBJEKTY - ");
    console.write_number(sheet.objects_perception);
    console.write_line("%");
    console.write_text("         MECHAN. - ");
    console.write_number(sheet.mechanisms_perception);
    console.write_line("%");
    console.write_line();

    console.set_text_color(color::kYellow);
    console.write_line("NOSNOST:");
    console.set_text_color(color::kLightBlue);
    write_load_line(console, "zadne nalozeni - ", sheet.carry_base);
    write_load_line(console, "mirne nalozeni - ", 2 * sheet.carry_base);
    write_load_line(console, "stredni naloz. - ", 3 * sheet.carry_base);
    write_load_line(console, "velke nalozeni - ", 4 * sheet.carry_base);
    console.write_line();

    console.set_text_color(color::kWhite);
    console.write_text("Pohyblivost: ");
    console.write_number(sheet.movement);
    console.write_line();

    console.set_text_color(color::kWhite);
    static constexpr auto kSeparator = [] {
        constexpr Utf8Char kLine = utf8_encode(kHorizontalLine);
        std::array<char, kSeparatorWidth * kLine.size> line{};
        for (std::size_t i = 0; i < line.size(); ++i) line[i] = kLine.bytes[i % kLine.size];
        return line;
    }();
    console.write_line({kSeparator.data(), kSeparator.size()});

    console.set_text_color(color::kLightCyan);
    console.write_text("Co chcete udelat? ");
    console.set_text_color(color::kLightGrey);
    console.write_text("Export textu do souboru ");
    console.set_text_color(color::kWhite);
    console.write_text("(E)");
    console.set_text_color(color::kLightGrey);
    console.write_text(", Znovu nahazet");
    console.set_text_color(color::kWhite);
    console.write_text(" (N)");
    console.set_text_color(color::kLightGrey);
    console.write_text(", Konec");
    console.set_text_color(color::kWhite);
    console.write_line(" (K)");
}

}  // namespace tarbik
