/*
 * Draws the rolled character row by row from kScreenRows, then a separator and the action line,
 * each piece in its colour. It only writes to the console and reads no key.
 */
#include "sheet/sheet_screen.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "base/utf8.h"
#include "sheet/sheet_layout.h"

namespace tarbik {

namespace {

constexpr int kSeparatorWidth = 79;

// The action line below the separator, piece by piece in its colours.
struct ActionPiece {
    std::string_view text;
    std::uint8_t colour;
};
constexpr std::array<ActionPiece, 7> kActionLine{{
    {"Co chcete udelat? ", color::kLightCyan},
    {"Export textu do souboru ", color::kLightGrey},
    {"(E)", color::kWhite},
    {", Znovu nahazet", color::kLightGrey},
    {" (N)", color::kWhite},
    {", Konec", color::kLightGrey},
    {" (K)", color::kWhite},
}};

}  // namespace

void show_sheet(Console& console, const CharacterSheet& sheet) {
    console.clear_screen();
    for (const SheetRow& row : kScreenRows) {
        if (!row.lead.empty()) {
            console.set_text_color(row.lead_colour);
            console.write_text(row.lead);
        }
        // The value is written in the label's colour; an empty row sets none, so the previous
        // colour stays in force.
        if (!row.label.empty()) console.set_text_color(row.colour);
        console.write_text(row.label);
        write_sheet_value(console, sheet, row.value);
        console.write_line();
    }

    console.set_text_color(color::kWhite);
    static constexpr auto kSeparator = [] {
        constexpr Utf8Char kLine = utf8_encode(kHorizontalLine);
        std::array<char, kSeparatorWidth * kLine.size> line{};
        // Repeats the character's bytes in turn: with 3 bytes the array holds 79 * 3 = 237, and i
        // = 4 takes byte 1.
        for (std::size_t i = 0; i < line.size(); ++i) line[i] = kLine.bytes[i % kLine.size];
        return line;
    }();
    console.write_line({kSeparator.data(), kSeparator.size()});

    for (const ActionPiece& piece : kActionLine) {
        console.set_text_color(piece.colour);
        // Compares addresses, so the loop must bind by reference: a copy would never match,
        // leaving the row unended.
        if (&piece == &kActionLine.back()) {
            console.write_line(piece.text);
        } else {
            console.write_text(piece.text);
        }
    }
}

}  // namespace tarbik
