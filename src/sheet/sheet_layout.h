// The sheet's layout as data: the rows of the sheet screen, the lines of the
// export file and the rows of the printed sheet, each a label, the value
// shown after it and, on the screen, its colour; and the one way from a
// value to the sheet's number or text. show_sheet, write_export and
// write_html_sheet write these rows, the sheet check finds its lines in
// them, and the columns of the command line's tables (sheet_columns.h,
// read back as well as written) name their values alike; none of these
// outputs reads a CharacterSheet's fields itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/colors.h"
#include "rules/character.h"

namespace tarbik {

// What a row shows after its label, in the form given.
enum class SheetValue : std::uint8_t {
    None,          // the label alone: a heading, or a blank row when it is empty too
    Names,         // "<race> <profession>", the sheet's names
    Strength,      // the attributes: "<value> /<bonus>"
    Dexterity,
    Constitution,
    Intelligence,
    Charisma,
    HitPoints,     // "<number>"
    MagicPoints,   // "<number>"
    ObjectsPerception,     // "<number>%"
    MechanismsPerception,  // "<number>%"
    NoLoad,        // "<load> mn": 1, 2, 3 and 4 times the carry base
    LightLoad,
    MediumLoad,
    HeavyLoad,
    Movement,      // "<number>"
    Size,          // the size class's letter
    Level,         // "<number>": a new character's, kFirstLevel
};

// Of a value shown in two parts, which one: the attribute or its bonus, the
// race or the profession.
enum class SheetPart : std::uint8_t { First, Second };

struct SheetRow {
    std::string_view label;  // the text before the value
    SheetValue value = SheetValue::None;
    std::uint8_t colour = color::kLightGrey;  // of the label and the value, on the screen
    // On the screen, text before the label in a colour of its own.
    std::string_view lead = {};
    std::uint8_t lead_colour = color::kLightGrey;
};

// The rows of the sheet screen from its top; the separator and the action
// prompt follow them.
inline constexpr std::array<SheetRow, 22> kScreenRows{{
    {"Rasa a povolani: ", SheetValue::Names, color::kLightRed},
    {},
    {"Sila        ", SheetValue::Strength, color::kLightBlue},
    {"Obratnost   ", SheetValue::Dexterity, color::kLightBlue},
    {"Odolnost    ", SheetValue::Constitution, color::kLightBlue},
    {"Inteligence ", SheetValue::Intelligence, color::kLightBlue},
    {"Charisma    ", SheetValue::Charisma, color::kLightBlue},
    {},
    {"Zivoty:     ", SheetValue::HitPoints, color::kYellow},
    {"Magy:       ", SheetValue::MagicPoints, color::kYellow},
    {"Velikost:   ", SheetValue::Size, color::kLightBlue},
    {},
    {" OBJEKTY - ", SheetValue::ObjectsPerception, color::kLightBlue, "Postreh:", color::kYellow},
    {"         MECHAN. - ", SheetValue::MechanismsPerception, color::kLightBlue},
    {},
    {"NOSNOST:", SheetValue::None, color::kYellow},
    {"zadne nalozeni - ", SheetValue::NoLoad, color::kLightBlue},
    {"mirne nalozeni - ", SheetValue::LightLoad, color::kLightBlue},
    {"stredni naloz. - ", SheetValue::MediumLoad, color::kLightBlue},
    {"velke nalozeni - ", SheetValue::HeavyLoad, color::kLightBlue},
    {},
    {"Pohyblivost: ", SheetValue::Movement, color::kWhite},
}};

// The lines of the export file, in plain text (no colours).
inline constexpr std::array<SheetRow, 27> kExportLines{{
    {"OSOBNI DENIK"},
    {},
    {"Rasa a povolani: ", SheetValue::Names},
    {},
    {"Zivoty: ", SheetValue::HitPoints},
    {"Magy:   ", SheetValue::MagicPoints},
    {},
    {"Sila:        ", SheetValue::Strength},
    {"Obratnost:   ", SheetValue::Dexterity},
    {"Odolnost:    ", SheetValue::Constitution},
    {"Inteligence: ", SheetValue::Intelligence},
    {"Charisma:    ", SheetValue::Charisma},
    {},
    {"Postreh:"},
    {"OBJEKTY: ", SheetValue::ObjectsPerception},
    {"MECHAN.: ", SheetValue::MechanismsPerception},
    {},
    {"Nosnost:"},
    {"ZADNE NALOZENI: ", SheetValue::NoLoad},
    {"MIRNE NALOZENI: ", SheetValue::LightLoad},
    {"STRED.NALOZENI: ", SheetValue::MediumLoad},
    {"VELKE NALOZENI: ", SheetValue::HeavyLoad},
    {},
    {"Pohyblivost:", SheetValue::Movement},
    {},
    {"Zkusenost: 0"},
    {"Uroven   : 1"},
}};

// The rows of the printed sheet, in UTF-8 with the Czech letters: the
// heading with the names and the level, then tables of values, each after a
// row of its title, two side by side; an empty row ends a pair.
inline constexpr std::array<SheetRow, 23> kPrintedRows{{
    {"Rasa a povolání:", SheetValue::Names},
    {"Úroveň:", SheetValue::Level},
    {"Vlastnosti"},
    {"Síla", SheetValue::Strength},
    {"Obratnost", SheetValue::Dexterity},
    {"Odolnost", SheetValue::Constitution},
    {"Inteligence", SheetValue::Intelligence},
    {"Charisma", SheetValue::Charisma},
    {"Životy, velikost, pohyb"},
    {"Životy", SheetValue::HitPoints},
    {"Magy", SheetValue::MagicPoints},
    {"Velikost", SheetValue::Size},
    {"Pohyblivost", SheetValue::Movement},
    {},
    {"Postřeh"},
    {"Objekty", SheetValue::ObjectsPerception},
    {"Mechanismy", SheetValue::MechanismsPerception},
    {"Nosnost"},
    {"Žádné naložení", SheetValue::NoLoad},
    {"Mírné naložení", SheetValue::LightLoad},
    {"Střední naložení", SheetValue::MediumLoad},
    {"Velké naložení", SheetValue::HeavyLoad},
}};

// The attribute of index 0 (strength) .. 4 (charisma) as a value.
constexpr SheetValue attribute_value(std::int32_t index) {
    return static_cast<SheetValue>(static_cast<std::int32_t>(SheetValue::Strength) + index);
}

constexpr bool is_attribute_value(SheetValue value) {
    return value >= SheetValue::Strength && value <= SheetValue::Charisma;
}

constexpr bool is_text_value(SheetValue value) { return value == SheetValue::Names || value == SheetValue::Size; }

// The number a value shows, or of an attribute its bonus (SheetPart::Second).
// Of the names, which are text, the race's code, or the profession's.
constexpr std::int32_t sheet_number(const CharacterSheet& sheet, SheetValue value,
                                    SheetPart part = SheetPart::First) {
    const bool second = part == SheetPart::Second;
    switch (value) {
        case SheetValue::Names: return second ? sheet.profession : sheet.race;
        case SheetValue::Strength: return second ? sheet.strength_bonus : sheet.strength;
        case SheetValue::Dexterity: return second ? sheet.dexterity_bonus : sheet.dexterity;
        case SheetValue::Constitution: return second ? sheet.constitution_bonus : sheet.constitution;
        case SheetValue::Intelligence: return second ? sheet.intelligence_bonus : sheet.intelligence;
        case SheetValue::Charisma: return second ? sheet.charisma_bonus : sheet.charisma;
        case SheetValue::HitPoints: return sheet.hit_points;
        case SheetValue::MagicPoints: return sheet.magic_points;
        case SheetValue::ObjectsPerception: return sheet.objects_perception;
        case SheetValue::MechanismsPerception: return sheet.mechanisms_perception;
        case SheetValue::NoLoad: return sheet.carry_base;
        case SheetValue::LightLoad: return 2 * sheet.carry_base;
        case SheetValue::MediumLoad: return 3 * sheet.carry_base;
        case SheetValue::HeavyLoad: return 4 * sheet.carry_base;
        case SheetValue::Movement: return sheet.movement;
        case SheetValue::Level: return kFirstLevel;
        case SheetValue::None:
        case SheetValue::Size: break;
    }
    return 0;
}

// The text a text value shows: the race's sheet name, or the profession's
// (SheetPart::Second); the size class's letter.
constexpr std::string_view sheet_text(const CharacterSheet& sheet, SheetValue value,
                                      SheetPart part = SheetPart::First) {
    if (value == SheetValue::Names) return part == SheetPart::Second ? sheet.profession_name : sheet.race_name;
    if (value == SheetValue::Size) return sheet.size_class;
    return {};
}

// Writes the value in its form into `out`, which takes write_text and
// write_number (the console, a text file).
template <typename Out>
void write_sheet_value(Out& out, const CharacterSheet& sheet, SheetValue value) {
    switch (value) {
        case SheetValue::None: return;
        case SheetValue::Names:
            out.write_text(sheet_text(sheet, value));
            out.write_text(" ");
            out.write_text(sheet_text(sheet, value, SheetPart::Second));
            return;
        case SheetValue::Size: out.write_text(sheet_text(sheet, value)); return;
        case SheetValue::Strength:
        case SheetValue::Dexterity:
        case SheetValue::Constitution:
        case SheetValue::Intelligence:
        case SheetValue::Charisma:
            out.write_number(sheet_number(sheet, value));
            out.write_text(" /");
            out.write_number(sheet_number(sheet, value, SheetPart::Second));
            return;
        case SheetValue::ObjectsPerception:
        case SheetValue::MechanismsPerception:
            out.write_number(sheet_number(sheet, value));
            out.write_text("%");
            return;
        case SheetValue::NoLoad:
        case SheetValue::LightLoad:
        case SheetValue::MediumLoad:
        case SheetValue::HeavyLoad:
            out.write_number(sheet_number(sheet, value));
            out.write_text(" mn");
            return;
        case SheetValue::HitPoints:
        case SheetValue::MagicPoints:
        case SheetValue::Movement:
        case SheetValue::Level: out.write_number(sheet_number(sheet, value)); return;
    }
}

// The line of the export file (from 1) that shows `value`.
constexpr int export_line_of(SheetValue value) {
    for (std::size_t i = 0; i < kExportLines.size(); ++i) {
        if (kExportLines[i].value == value) return static_cast<int>(i + 1);
    }
    return 0;
}

}  // namespace tarbik
