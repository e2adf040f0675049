// A link to a roll: the values the page's address gives, read into the run's
// start or refused with the line that names the wrong one; and the link made
// for a character, which reads back as its start.
#include "app/start_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/characters.h"

namespace tarbik {
namespace {

using testing::character;

TEST(StartLink, ValuesReadOrTheWrongOneNamed) {
    struct Case {
        std::string race, profession, time;
        std::int32_t want_race, want_profession;  // 0: the menu
        std::string problem;
    };
    const Case cases[] = {
        {"3", "1", "12:34:56.78", 3, 1, ""},
        {"7", "5", "00:00:00.00", 7, 5, ""},
        {"1", "1", "23:59:59.99", 1, 1, ""},
        {"", "", "", 0, 0, ""},  // no link: the menu, and nothing said
        {"0", "1", "12:34:56.78", 0, 0, "Chybny odkaz: rasa \"0\" neni cislo od 1 do 7"},
        {"8", "1", "12:34:56.78", 0, 0, "Chybny odkaz: rasa \"8\" neni cislo od 1 do 7"},
        {"elf", "1", "12:34:56.78", 0, 0, "Chybny odkaz: rasa \"elf\" neni cislo od 1 do 7"},
        {"-3", "1", "12:34:56.78", 0, 0, "Chybny odkaz: rasa \"-3\" neni cislo od 1 do 7"},
        {"", "1", "12:34:56.78", 0, 0, "Chybny odkaz: rasa chybi"},
        {"3", "6", "12:34:56.78", 0, 0, "Chybny odkaz: povolani \"6\" neni cislo od 1 do 5"},
        {"3", "", "12:34:56.78", 0, 0, "Chybny odkaz: povolani chybi"},
        {"3", "1", "24:00:00.00", 0, 0, "Chybny odkaz: cas \"24:00:00.00\" neni cas HH:MM:SS.hh"},
        {"3", "1", "12:34:56", 0, 0, "Chybny odkaz: cas \"12:34:56\" neni cas HH:MM:SS.hh"},
        {"3", "1", "", 0, 0, "Chybny odkaz: cas chybi"},
        // The first wrong value is the one named.
        {"9", "9", "x", 0, 0, "Chybny odkaz: rasa \"9\" neni cislo od 1 do 7"},
        // A long value is quoted in part.
        {std::string(40, '7'), "1", "12:34:56.78", 0, 0,
         "Chybny odkaz: rasa \"" + std::string(24, '7') + "...\" neni cislo od 1 do 7"},
    };
    for (const Case& c : cases) {
        const StartLink link(c.race, c.profession, c.time);
        SCOPED_TRACE(c.race + " " + c.profession + " " + c.time);
        EXPECT_EQ(link.problem(), c.problem);
        EXPECT_EQ(link.start().race, c.want_race);
        EXPECT_EQ(link.start().profession, c.want_profession);
        EXPECT_EQ(link.start().chosen(), c.want_race != 0);
    }
    const StartLink link("3", "1", "12:34:56.78");
    EXPECT_EQ(link.start().time.hour, 12);
    EXPECT_EQ(link.start().time.minute, 34);
    EXPECT_EQ(link.start().time.second, 56);
    EXPECT_EQ(link.start().time.hundredths, 78);
}

TEST(StartLink, TheLinkMadeForACharacterReadsBackAsItsStart) {
    const CharacterSheet sheet = character(Race::Trpaslik, Profession::Valecnik, {16, 9, 18, 11, 8});
    const TimeOfDay rolled{7, 5, 9, 3};
    const LinkQuery query(sheet, rolled);
    EXPECT_EQ(query.view(), "?rasa=3&povolani=1&cas=07:05:09.03");

    // The values as the page's address gives them back.
    const std::string text(query.view().substr(1));
    std::string values[3];
    std::size_t at = 0;
    for (std::string& value : values) {
        const std::size_t equals = text.find('=', at);
        const std::size_t end = std::min(text.find('&', at), text.size());
        value = text.substr(equals + 1, end - equals - 1);
        at = end + 1;
    }
    const StartLink link(values[0], values[1], values[2]);
    EXPECT_EQ(link.problem(), "");
    EXPECT_EQ(link.start().race, sheet.race);
    EXPECT_EQ(link.start().profession, sheet.profession);
    EXPECT_EQ(link.start().time.second, 9);
    EXPECT_EQ(link.start().time.hundredths, 3);
}

}  // namespace
}  // namespace tarbik
