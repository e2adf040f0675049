// The export file: the sheet's 27 lines of text, and the name it is saved
// under. The export screen writes it, the command line prints it and the
// sheet check reads it back; none of it needs the console.
#pragma once

#include <array>
#include <string_view>

#include "base/text_file.h"
#include "base/utf8.h"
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

}  // namespace tarbik
