// Lines that the sheet screen and the export file write alike, into the
// console or into a text file (both take write_text, write_number and
// write_line).
#pragma once

#include <cstdint>
#include <string_view>

#include "rules/character.h"

namespace tarbik {

// "Rasa a povolani: <race> <profession>"
template <typename Out>
void write_names_line(Out& out, const CharacterSheet& sheet) {
    out.write_text("Rasa a povolani: ");
    out.write_text(sheet.race_name);
    out.write_text(" ");
    out.write_line(sheet.profession_name);
}

// "<label><value> /<bonus>"
template <typename Out>
void write_attribute_line(Out& out, std::string_view label, std::int32_t value, std::int32_t bonus) {
    out.write_text(label);
    out.write_number(value);
    out.write_text(" /");
    out.write_number(bonus);
    out.write_line();
}

// "<label><load> mn"
template <typename Out>
void write_load_line(Out& out, std::string_view label, std::int32_t load) {
    out.write_text(label);
    out.write_number(load);
    out.write_line(" mn");
}

}  // namespace tarbik
