/*
 * Builds the export's file name and writes its lines from the kExportLines table, one label and
 * sheet value per row, so table order is file order.
 */
#include "sheet/export_file.h"

#include "sheet/sheet_layout.h"

namespace tarbik {

ExportName::ExportName(std::string_view typed) {
    typed = utf8_prefix(typed, kTypedMax);
    for (const char ch : typed) chars_[size_++] = ch;
    for (const char ch : kExtension) chars_[size_++] = ch;
}

void write_export(TextFile& file, const CharacterSheet& sheet) {
    for (const SheetRow& line : kExportLines) {
        file.write_text(line.label);
        write_sheet_value(file, sheet, line.value);
        file.write_line();
    }
}

}  // namespace tarbik
