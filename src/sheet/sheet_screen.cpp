#include "sheet/sheet_screen.h"

#include <array>

#include "base/utf8.h"
#include "sheet/sheet_layout.h"

namespace tarbik {

namespace {

constexpr int kSeparatorWidth = 79;

}  // namespace

void show_sheet(Console& console, const CharacterSheet& sheet) {
    console.clear_screen();
    for (const SheetRow& row : kScreenRows) {
        if (!row.lead.empty()) {
            console.set_text_color(row.lead_colour);
            console.write_text(row.lead);
        }
        if (!row.label.empty()) console.set_text_color(row.colour);
        console.write_text(row.label);
        write_sheet_value(console, sheet, row.value);
        console.write_line();
    }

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
