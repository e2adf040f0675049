#include "sheet/export_file.h"

#include "sheet/sheet_lines.h"

namespace tarbik {

ExportName::ExportName(std::string_view typed) {
    typed = utf8_prefix(typed, kTypedMax);
    for (const char ch : typed) chars_[size_++] = ch;
    for (const char ch : kExtension) chars_[size_++] = ch;
}

void write_export(TextFile& file, const CharacterSheet& sheet) {
    file.write_line("OSOBNI DENIK");
    file.write_line();
    write_names_line(file, sheet);
    file.write_line();
    file.write_text("Zivoty: ");
    file.write_number(sheet.hit_points);
    file.write_line();
    file.write_text("Magy:   ");
    file.write_number(sheet.magic_points);
    file.write_line();
    file.write_line();
    write_attribute_line(file, "Sila:        ", sheet.strength, sheet.strength_bonus);
    write_attribute_line(file, "Obratnost:   ", sheet.dexterity, sheet.dexterity_bonus);
    write_attribute_line(file, "Odolnost:    ", sheet.constitution, sheet.constitution_bonus);
    write_attribute_line(file, "Inteligence: ", sheet.intelligence, sheet.intelligence_bonus);
    write_attribute_line(file, "Charisma:    ", sheet.charisma, sheet.charisma_bonus);
    file.write_line();
    file.write_line("Postreh:");
    file.write_text("OBJEKTY: ");
    file.write_number(sheet.objects_perception);
    file.write_line("%");
    file.write_text("MECHAN.: ");
    file.write_number(sheet.mechanisms_perception);
    file.write_line("%");
    file.write_line();
    file.write_line("Nosnost:");
    write_load_line(file, "ZADNE NALOZENI: ", sheet.carry_base);
    write_load_line(file, "MIRNE NALOZENI: ", 2 * sheet.carry_base);
    write_load_line(file, "STRED.NALOZENI: ", 3 * sheet.carry_base);
    write_load_line(file, "VELKE NALOZENI: ", 4 * sheet.carry_base);
    file.write_line();
    file.write_text("Pohyblivost:");
    file.write_number(sheet.movement);
    file.write_line();
    file.write_line();
    file.write_line("Zkusenost: 0");
    file.write_line("Uroven   : 1");
}

}  // namespace tarbik
