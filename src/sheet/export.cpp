/*
 * Saves a finished character sheet as a text file under a name typed at the console. The screen
 * loop turns the typed text into a file name, fills a text file with the sheet's lines and hands
 * it to the console to close. The result of that close decides whether the loop ends or explains
 * the failure and asks again. The sheet is only read, so its derived values must be set
 * beforehand.
 */
#include "sheet/export.h"

#include "sheet/sheet_lines.h"

namespace tarbik {

ExportName::ExportName(std::string_view typed) {
    // Cutting to 8 characters first is what keeps both loops inside chars_, which has room for 8
    // characters of the longest UTF-8 form plus the extension. The limit counts characters, not
    // bytes: "kudůk" is 5 characters but 6 bytes, so size_ ends at 10. Empty input gives just
    // ".txt".
    typed = utf8_prefix(typed, kTypedMax);
    for (const char ch : typed) chars_[size_++] = ch;
    for (const char ch : kExtension) chars_[size_++] = ch;
}

void write_export(TextFile& file, const CharacterSheet& sheet) {
    file.write_line("OSOBNI DENIK");
    // Without text, write_line ends the current line; here nothing has been started, so it leaves
    // a blank one.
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
    // The four limits are 1 to 4 times carry_base: a strength bonus of +2 gives 420, so 420, 840,
    // 1260 and 1680.
    write_load_line(file, "ZADNE NALOZENI: ", sheet.carry_base);
    write_load_line(file, "MIRNE NALOZENI: ", 2 * sheet.carry_base);
    write_load_line(file, "STRED.NALOZENI: ", 3 * sheet.carry_base);
    write_load_line(file, "VELKE NALOZENI: ", 4 * sheet.carry_base);
    file.write_line();
    file.write_text("Pohyblivost:");
    file.write_number(sheet.movement);
    file.write_line();
    file.write_line();
    // Experience and level are fixed text, as the sheet has no fields for them.
    file.write_line("Zkusenost: 0");
    file.write_line("Uroven   : 1");
}

std::string_view file_error_text(SaveError error) {
    switch (error) {
        case SaveError::None: return {};
        case SaveError::NotFound: return "adresar neexistuje";
        case SaveError::NotADirectory: return "cast cesty neni adresar";
        case SaveError::AccessDenied: return "pristup odepren";
        case SaveError::ReadOnly: return "disk je jen pro cteni";
        case SaveError::NoSpace: return "disk je plny";
        case SaveError::TooLarge: return "soubor by byl prilis velky";
        case SaveError::IsADirectory: return "pod timto nazvem je adresar";
        case SaveError::NotAFile: return "pod timto nazvem neni obycejny soubor";
        case SaveError::BadName: return "system souboru takovy nazev neprijme";
        case SaveError::DeviceName: return "takovy nazev patri zarizeni";
        case SaveError::NoSuchDrive: return "jednotka neexistuje";
        case SaveError::IoError: return "chyba zapisu na disk";
        case SaveError::Other: return {};
    }
    // Reached only by a value that is no enumerator; the empty text makes the caller show the
    // system's number instead.
    return {};
}

void export_sheet(Console& console, const CharacterSheet& sheet) {
    console.clear_screen();
    console.set_text_color(color::kLightMagenta);
    console.write_line(" Export tarbiku do textoveho souboru");
    console.set_text_color(color::kYellow);
    console.write_line();
    for (;;) {
        console.write_text("Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: ");
        const ExportName name(console.read_text_line(ExportName::kTypedMax));
        console.write_line("Ukladam...");

        // Name and file are made anew on each pass, so nothing from a failed attempt gets into the
        // next.
        TextFile file;
        file.open(name.view());
        write_export(file, sheet);
        const SaveResult saved = console.close_text_file(file);
        if (saved.ok()) {
            console.write_line("Ulozeno.");
            return;
        }

        // The new text is not under the name; the sheet is kept, and another
        // name can be tried.
        console.set_text_color(color::kLightRed);
        console.write_text("Soubor ");
        console.write_text(name.view());
        console.write_text(" nelze ulozit: ");
        const std::string_view reason = file_error_text(saved.error);
        if (reason.empty()) {
            console.write_text("chyba cislo ");
            console.write_number(saved.system_code);
        } else {
            console.write_text(reason);
        }
        console.write_line(".");
        if (saved.old_text_lost) console.write_line("Puvodni obsah souboru je ztracen.");
        // The prompt's yellow is set before the loop, so the red of the error has to be undone
        // here.
        console.set_text_color(color::kYellow);
    }
}

}  // namespace tarbik
