/*
 * Runs the dialogue that saves the sheet to a file, repeating prompt, write and close until a save
 * succeeds. File name and contents come from the export file code, and the wording of a failure
 * from the shared reasons.
 */
#include "sheet/export_screen.h"

#include "sheet/export_file.h"
#include "sheet/file_reasons.h"

namespace tarbik {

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

        TextFile file;
        file.open(name.view());
        write_export(file, sheet);
        // Success is judged from this result alone, so it must come after the whole sheet is
        // written.
        const SaveResult saved = console.close_text_file(file);
        if (saved.ok()) {
            console.write_line("Ulozeno.");
            return;
        }

        // The new text is not under the name; the sheet is kept, and another
        // name can be tried.
        console.set_text_color(color::kLightRed);
        console.write_text("Soubor ");
        // The name is shown with its extension, as it was passed to open.
        console.write_text(name.view());
        console.write_text(" nelze ulozit: ");
        write_reason(console, save_reason(saved.error), saved.system_code);
        console.write_line(".");
        if (saved.old_text_lost) console.write_line("Puvodni obsah souboru je ztracen.");
        // Restores the prompt's colour for the next pass.
        console.set_text_color(color::kYellow);
    }
}

}  // namespace tarbik
