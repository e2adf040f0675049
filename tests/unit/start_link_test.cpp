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
        // Every missing value named.
        {"", "", "", 0, 0, "Chybny odkaz: rasa, povolani a cas chybi"},
        {"", "", "12:34:56.78", 0, 0, "Chybny odkaz: rasa a povolani chybi"},
        {"9", "1", "", 0, 0, "Chybny odkaz: cas chybi"},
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
        // A NUL, a control or a byte of no character makes the value wrong,
        // and the line shows each escaped: nothing of the value acts on it.
        {std::string("3\0junk", 6), "1", "12:00:00.00", 0, 0, "Chybny odkaz: rasa \"3\\u0000junk\" neni cislo od 1 do 7"},
        {"3", "1", std::string("12:00:00.00\0", 12), 0, 0,
         "Chybny odkaz: cas \"12:00:00.00\\u0000\" neni cas HH:MM:SS.hh"},
        {"3", "1\t", "12:00:00.00", 0, 0, "Chybny odkaz: povolani \"1\\u0009\" neni cislo od 1 do 5"},
        {"3\x7f", "1", "12:00:00.00", 0, 0, "Chybny odkaz: rasa \"3\\u007f\" neni cislo od 1 do 7"},
        {"3\xc2\x85", "1", "12:00:00.00", 0, 0, "Chybny odkaz: rasa \"3\\u0085\" neni cislo od 1 do 7"},
        {"\xe2\x80\xae" "abc", "1", "12:00:00.00", 0, 0, "Chybny odkaz: rasa \"\\u202eabc\" neni cislo od 1 do 7"},
        {"3", "1", "12:00:00.00\xe2\x81\xa9", 0, 0,
         "Chybny odkaz: cas \"12:00:00.00\\u2069\" neni cas HH:MM:SS.hh"},
        {"\xc4\x8d\xf0\x9f\x8e\xb2", "1", "12:00:00.00", 0, 0,
         "Chybny odkaz: rasa \"\\u010d\\u{1f3b2}\" neni cislo od 1 do 7"},
        {"\xff" "3\xc4", "1", "12:00:00.00", 0, 0, "Chybny odkaz: rasa \"\\xff3\\xc4\" neni cislo od 1 do 7"},
        {"a\\u202e", "1", "12:00:00.00", 0, 0, "Chybny odkaz: rasa \"a\\\\u202e\" neni cislo od 1 do 7"},
        // Escaped characters count as one each towards the quoted part.
        {std::string(30, '\x01'), "1", "12:00:00.00", 0, 0, [] {
             std::string line = "Chybny odkaz: rasa \"";
             for (int i = 0; i < 24; ++i) line += "\\u0001";
             return line + "...\" neni cislo od 1 do 7";
         }()},
    };
    for (const Case& c : cases) {
        const StartLink link(c.race, c.profession, c.time);
        SCOPED_TRACE(c.race + " " + c.profession + " " + c.time);
        EXPECT_EQ(link.problem(), c.problem);
        EXPECT_EQ(link.start().race, c.want_race);
        EXPECT_EQ(link.start().profession, c.want_profession);
        EXPECT_EQ(link.start().chosen(), c.want_race != 0);
    }
    EXPECT_EQ(StartLink().problem(), "") << "no link: the menu, and nothing said";
    EXPECT_FALSE(StartLink().start().chosen());
    const StartLink link("3", "1", "12:34:56.78");
    EXPECT_EQ(link.start().time.hour, 12);
    EXPECT_EQ(link.start().time.minute, 34);
    EXPECT_EQ(link.start().time.second, 56);
    EXPECT_EQ(link.start().time.hundredths, 78);
}

TEST(StartLink, ALongValueIsRefusedAndQuotedInPart) {
    // The most that the page hands over, and values far longer, as a crafted
    // address carries them: wrong, whatever their front holds.
    const std::string zeros(kLinkValueMax - 1, '0');
    EXPECT_EQ(StartLink(zeros + "3", "1", "12:00:00.00").problem(),
              "Chybny odkaz: rasa \"" + std::string(24, '0') + "...\" neni cislo od 1 do 7");
    EXPECT_EQ(StartLink("3", "1", "12:00:00.00" + std::string(kLinkValueMax - 11, '0')).problem(),
              "Chybny odkaz: cas \"12:00:00.00" + std::string(13, '0') + "...\" neni cas HH:MM:SS.hh");
    for (const std::size_t size : {std::size_t{1'320'000}, std::size_t{1'400'000}}) {
        const std::string value(size, 'A');
        const StartLink link("3", "1", value);
        EXPECT_EQ(link.problem(), "Chybny odkaz: cas \"" + std::string(24, 'A') + "...\" neni cas HH:MM:SS.hh");
        EXPECT_FALSE(link.start().chosen());
    }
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
