// The printed sheet's HTML: one self-contained document, a page for each
// character with its values in their cells and the clock time in its
// footer; the printed names with the Czech letters are the sheet's names.
#include "sheet/sheet_html.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

#include "support/characters.h"

namespace tarbik {
namespace {

using testing::character;

// Gathers the pieces in the order the writers hand them over, so a test can search the whole
// document without caring where one piece ends and the next begins.
class StringOut final : public HtmlOut {
public:
    void text(std::string_view text) override { all.append(text); }
    std::string all;
};

// Goes on one character after each hit, not after its end, so overlapping hits count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The unit goes inside the cell directly after the number, so the caller passes it with its
// leading blank: 16 and " %" give "<td>16 %</td>".
std::string cell(std::int32_t value, std::string_view unit = {}) {
    return "<td>" + std::to_string(value) + std::string(unit) + "</td>";
}

// A bonus as a player writes it on paper: "+2", "0", "-1".
std::string bonus_cell(std::int32_t value) { return "<td>" + std::string(value > 0 ? "+" : "") + std::to_string(value) + "</td>"; }

constexpr std::string_view kCurrentBox = "<td class=\"nyni\"></td>";

TEST(SheetHtml, ADocumentOfPagesWithEveryValueAndTheTimeThatRolledIt) {
    const CharacterSheet dwarf = character(Race::Trpaslik, Profession::Valecnik, {16, 9, 18, 11, 8});
    const CharacterSheet elf = character(Race::Elf, Profession::Kouzelnik, {7, 14, 8, 17, 15});
    StringOut out;
    write_html_start(out);
    write_html_sheet(out, dwarf, {12, 34, 56, 78});
    write_html_sheet(out, elf, {0, 0, 0, 5});
    write_html_end(out);
    const std::string& html = out.all;

    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"cs\">"));
    EXPECT_TRUE(html.ends_with("</html>\n"));
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // A4 with no margin of the page's own, where a browser would print its
    // header and footer; a screen's width for a phone.
    EXPECT_NE(html.find("@page { size: A4 portrait; margin: 0; }"), std::string::npos);
    EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
              std::string::npos);
    // Self-contained: no script, nothing fetched from a file or an address.
    for (const std::string_view fetching : {"<script", "src=", "href=", "url(", "@import", "http", "<link"}) {
        EXPECT_EQ(html.find(fetching), std::string::npos) << fetching;
    }
    EXPECT_EQ(count(html, "<section class=\"denik\">"), 2u);

    struct Page {
        const CharacterSheet& sheet;
        std::string heading, time;
    };
    const std::size_t second = html.find("<section", html.find("<section") + 1);
    const std::string pages[] = {html.substr(0, second), html.substr(second)};
    const Page expected[] = {{dwarf, "trpaslík válečník", "12:34:56.78"}, {elf, "elf kouzelník", "00:00:00.05"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string& page = pages[i];
        const CharacterSheet& s = expected[i].sheet;
        SCOPED_TRACE(expected[i].heading);
        EXPECT_NE(page.find("<h1><span class=\"uroven\">Úroveň: 1</span><span>Rasa a povolání:</span> " +
                            expected[i].heading + "</h1>"),
                  std::string::npos);
        for (const auto& [label, value, bonus] :
             {std::tuple{"Síla", s.strength, s.strength_bonus}, std::tuple{"Obratnost", s.dexterity, s.dexterity_bonus},
              std::tuple{"Odolnost", s.constitution, s.constitution_bonus},
              std::tuple{"Inteligence", s.intelligence, s.intelligence_bonus},
              std::tuple{"Charisma", s.charisma, s.charisma_bonus}}) {
            EXPECT_NE(page.find(std::string("<tr><th>") + label + "</th>" + cell(value) + bonus_cell(bonus) + "</tr>"),
                      std::string::npos)
                << label;
        }
        for (const std::string& row :
             {// A box beside the hit and magic points for what is left of them.
              "<th>Životy</th>" + cell(s.hit_points) + std::string(kCurrentBox) + "</tr>",
              "<th>Magy</th>" + cell(s.magic_points) + std::string(kCurrentBox) + "</tr>",
              "<th>Velikost</th><td>" + std::string(s.size_class) + "</td></tr>",
              "<th>Pohyblivost</th>" + cell(s.movement) + "</tr>",
              "<th>Objekty</th>" + cell(s.objects_perception, " %"),
              "<th>Mechanismy</th>" + cell(s.mechanisms_perception, " %"),
              "<th>Žádné naložení</th>" + cell(s.carry_base, " mn"),
              "<th>Mírné naložení</th>" + cell(2 * s.carry_base, " mn"),
              "<th>Střední naložení</th>" + cell(3 * s.carry_base, " mn"),
              "<th>Velké naložení</th>" + cell(4 * s.carry_base, " mn")}) {
            EXPECT_NE(page.find(row), std::string::npos) << row;
        }
        EXPECT_EQ(count(page, std::string(kCurrentBox)), 2u);
        EXPECT_EQ(count(page, "<th>nyní</th>"), 1u);
        for (const std::string_view field :
             {"Jméno postavy:", "Hráč:", "Zkušenost:", "Kouzla:", "Vybavení:", "Peníze:", "Poznámky:"}) {
            EXPECT_EQ(count(page, field), 1u) << field;
        }
        // Ruled lines for what is written by hand: the spells, the
        // equipment and the notes.
        EXPECT_GE(count(page, "<div class=\"radek\"></div>"), 14u);
        EXPECT_NE(page.find("<footer>Hozeno programem Tarbik z času " + expected[i].time + " (znovu: tarbik --rasa " +
                            std::to_string(s.race) + " --povolani " + std::to_string(s.profession) + " --cas " +
                            expected[i].time + ")</footer>"),
                  std::string::npos);
    }
}

// On a web page the footer gives the page's link to the character, as text
// (the page puts its address before it); the rest of the page is the same.
TEST(SheetHtml, APagesSheetGivesItsLinkWhereTheCommandLinesGivesTheCommand) {
    const CharacterSheet dwarf = character(Race::Trpaslik, Profession::Valecnik, {16, 9, 18, 11, 8});
    StringOut command_line;
    write_html_sheet(command_line, dwarf, {7, 5, 9, 3});
    StringOut page;
    write_html_sheet(page, dwarf, {7, 5, 9, 3}, "?rasa=3&povolani=1&cas=07:05:09.03");
    const std::string footer = "<footer>Hozeno programem Tarbik z času 07:05:09.03 (znovu: ";
    const std::size_t at = page.all.find(footer);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(page.all.substr(0, at), command_line.all.substr(0, at));
    EXPECT_EQ(page.all.substr(at + footer.size()),
              "<span class=\"odkaz\">?rasa=3&amp;povolani=1&amp;cas=07:05:09.03</span>)</footer>\n</section>\n");
    EXPECT_EQ(command_line.all.substr(at + footer.size()),
              "tarbik --rasa 3 --povolani 1 --cas 07:05:09.03)</footer>\n</section>\n");
    // Whatever a link holds stays text.
    StringOut odd;
    write_html_sheet(odd, dwarf, {7, 5, 9, 3}, "?<img src=\"x\">&");
    EXPECT_NE(odd.all.find("<span class=\"odkaz\">?&lt;img src=&quot;x&quot;&gt;&amp;</span>"), std::string::npos);
    EXPECT_EQ(odd.all.find("<img"), std::string::npos);
}

// The bonuses are signed as a player writes them, on paper only: a positive
// one with its plus, zero and negative ones as the rules give them.
TEST(SheetHtml, APositiveBonusIsPrintedWithItsPlus) {
    CharacterSheet sheet = character(Race::Clovek, Profession::Zlodej, {10, 10, 10, 10, 10});
    sheet.strength_bonus = 3;
    sheet.dexterity_bonus = 1;
    sheet.constitution_bonus = 0;
    sheet.intelligence_bonus = -1;
    sheet.charisma_bonus = -3;
    StringOut out;
    write_html_sheet(out, sheet, {1, 2, 3, 4});
    for (const std::string_view row :
         {"<th>Síla</th><td>10</td><td>+3</td>", "<th>Obratnost</th><td>10</td><td>+1</td>",
          "<th>Odolnost</th><td>10</td><td>0</td>", "<th>Inteligence</th><td>10</td><td>-1</td>",
          "<th>Charisma</th><td>10</td><td>-3</td>"}) {
        EXPECT_NE(out.all.find(row), std::string::npos) << row;
    }
    EXPECT_EQ(out.all.find("<td>+0</td>"), std::string::npos);
    EXPECT_EQ(out.all.find("+-"), std::string::npos);
}

// The printed names spell the sheet's names with the Czech letters: without
// their marks, in capitals, they are the same words.
TEST(SheetHtml, PrintedNamesAreTheSheetNamesWithTheirLetters) {
    // Turns "trpaslík" into "TRPASLIK". The marked letters take more than one byte in UTF-8, so
    // they are matched as strings and skipped by their full length before a single byte is treated
    // as a letter.
    const auto ascii = [](std::string_view printed) {
        static const std::pair<std::string_view, char> kMarked[] = {
            {"á", 'A'}, {"č", 'C'}, {"ě", 'E'}, {"í", 'I'}, {"ř", 'R'}, {"ů", 'U'}};
        std::string out;
        for (std::size_t i = 0; i < printed.size();) {
            bool marked = false;
            for (const auto& [letter, plain] : kMarked) {
                if (printed.substr(i).starts_with(letter)) {
                    out += plain;
                    i += letter.size();
                    marked = true;
                    break;
                }
            }
            // Holds for a to z only. A name with a blank, a capital or a marked letter outside the
            // table would come out garbled and fail the comparison, so a new letter needs its
            // entry in kMarked.
            if (!marked) out += static_cast<char>(printed[i++] - 'a' + 'A');
        }
        return out;
    };
    // Both catalogues are gone through whole, so an added race or profession is checked without a
    // change here.
    for (const CatalogueEntry& entry : race_catalogue) EXPECT_EQ(ascii(entry.czech_name), entry.sheet_name);
    for (const CatalogueEntry& entry : profession_catalogue) EXPECT_EQ(ascii(entry.czech_name), entry.sheet_name);
}

}  // namespace
}  // namespace tarbik
