// The export of the sheet to a text file whose name the user types.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/text_file.h"
#include "console/utf8.h"
#include "rules/character.h"

namespace tarbik {

// The typed name (its first 8 characters as typed, in UTF-8) with ".txt"
// appended.
class ExportName {
public:
    static constexpr std::size_t kTypedMax = 8;
    static constexpr std::string_view kExtension = ".txt";

    explicit ExportName(std::string_view typed);
    std::string_view view() const { return {chars_.data(), size_}; }

private:
    std::array<char, kTypedMax * kUtf8MaxBytes + kExtension.size()> chars_{};
    std::size_t size_ = 0;
};

// The 27 lines of the export file.
void write_export(TextFile& file, const CharacterSheet& sheet);

// Why a file could not be saved, in words for the user; empty for Other,
// which is shown by the system's error number.
std::string_view file_error_text(SaveError error);

// The export screen: asks for a name and writes the file; a name under which
// the file cannot be written is reported and another one asked for.
// Entered in colour 15; returns once "Ulozeno." is shown.
void export_sheet(Console& console, const CharacterSheet& sheet);

}  // namespace tarbik
