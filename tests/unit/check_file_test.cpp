// A whole file for tarbik --overit, as a game master brings it: what
// spreadsheets, editors, cat and Windows PowerShell leave, and what the
// check says it cannot check.
#include "app/check_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/text_file.h"
#include "rules/timed_roll.h"
#include "sheet/export_file.h"
#include "support/fakes.h"
#include "support/scratch_file.h"

namespace tarbik {
namespace {

struct Answer {
    int status = 0;
    std::string out;
};

// The answers for `bytes` as the file "f".
Answer answered(std::string bytes) {
    std::FILE* file = testing::scratch_file();
    EXPECT_NE(file, nullptr);
    Answer answer;
    {
        // The block ends `out` before the file under it is read back and closed. Each call has its
        // own DaySearch, so no state in it passes from one answer to the next.
        TextOut out(file);
        DaySearch day;
        answer.status = check_file_bytes(out, "f", {bytes.data(), bytes.size()}, day);
        out.flush();
    }
    answer.out = testing::read_and_close(file);
    return answer;
}

// The sheet that 12:34:56.78 rolls for a pair, as the export writes it.
std::string sheet_of(std::int32_t race, std::int32_t profession) {
    CharacterSheet sheet;
    sheet.race = race;
    sheet.profession = profession;
    roll_character_at(sheet, {12, 34, 56, 78});
    TextFile file;
    file.open({});
    write_export(file, sheet);
    return std::string(file.text());
}

// The rows that 20:00:00.00 rolls for HOBIT VALECNIK, as --format csv
// writes them.
const std::string kHeader =
    "rasa;povolani;sila;sila_oprava;obratnost;obratnost_oprava;odolnost;odolnost_oprava;inteligence;"
    "inteligence_oprava;charisma;charisma_oprava;zivoty;magy;velikost;postreh_objekty;postreh_mechanismy;nosnost;"
    "pohyblivost;cas\r\n";
// Twenty fields, as many as the header names; the last is the time, which a later test replaces.
const std::string kRow = "HOBIT;VALECNIK;11;0;16;2;13;1;12;0;16;2;11;0;A;12;11;360;12;20:00:00.00\r\n";
// The same character as kRow, but its line ends in LF alone.
const std::string kJson =
    "{\"rasa\":\"HOBIT\",\"povolani\":\"VALECNIK\",\"sila\":11,\"sila_oprava\":0,\"obratnost\":16,"
    "\"obratnost_oprava\":2,\"odolnost\":13,\"odolnost_oprava\":1,\"inteligence\":12,\"inteligence_oprava\":0,"
    "\"charisma\":16,\"charisma_oprava\":2,\"zivoty\":11,\"magy\":0,\"velikost\":\"A\",\"postreh_objekty\":12,"
    "\"postreh_mechanismy\":11,\"nosnost\":360,\"pohyblivost\":12,\"cas\":\"20:00:00.00\"}\n";
const std::string kRolled = "odpovida pravidlum a cas 20:00:00.00 ho da\n";

// Fits ASCII text only: the high byte of each unit is 0, so 'r' becomes 72 00 or 00 72.
std::string utf16(const std::string& text, bool little) {
    std::string bytes = little ? "\xff\xfe" : "\xfe\xff";
    for (const char ch : text) {
        // The braces make a string of two characters, one of them NUL; in parentheses the two
        // would be read as a count and a character.
        bytes += little ? std::string{ch, '\0'} : std::string{'\0', ch};
    }
    return bytes;
}

TEST(CheckFile, WhatOtherToolsLeaveIsReadAsTheProgramsOwn) {
    struct Case {
        std::string what;
        std::string bytes;
        int status;
        // Empty for a sheet, whose answer goes on with the time found for it; then only the
        // beginning is compared.
        std::string out;
    };
    const std::string bom = "\xef\xbb\xbf";
    const std::string sheet = sheet_of(3, 1);
    const Case cases[] = {
        {"csv", kHeader + kRow, 0, "f, radek 2: " + kRolled},
        {"csv with a byte order mark", bom + kHeader + kRow, 0, "f, radek 2: " + kRolled},
        {"json with a byte order mark", bom + kJson, 0, "f, radek 1: " + kRolled},
        {"blank lines at the end", kHeader + kRow + "\r\n\r\n\n", 0, "f, radek 2: " + kRolled},
        {"utf-16, little endian", utf16(kHeader + kRow, true), 0, "f, radek 2: " + kRolled},
        {"utf-16, big endian", utf16(kJson, false), 0, "f, radek 1: " + kRolled},
        {"utf-16 with other letters", utf16(kJson, true) + "\x0d\x01", 2,
         "f: je v UTF-16 a ma jine znaky nez ASCII, coz zadny vystup programu nema; ulozte ho jako UTF-8\n"},
        {"only the header", kHeader, 2, "f: ma jen hlavicku CSV, zadny radek s postavou\n"},
        {"a header with a separator at the end", kHeader.substr(0, kHeader.size() - 2) + ";\r\n" + kRow, 2,
         "f, radek 1: neni hlavicka z --format csv, konci oddelovacem\n"},
        {"a printed sheet", "<!DOCTYPE html>\n<html lang=\"cs\">", 2,
         "f: je tisteny denik (--format html), ten se neoveruje; overte CSV nebo deniky tehoz behu "
         "(--format csv nebo denik se stejnymi volbami)\n"},
        {"one field", kHeader + "HOBIT\r\n", 2, "f, radek 2: neni radek z --format csv, ma 1 pole misto 20\n"},
        {"two fields", kHeader + "HOBIT;ELF\r\n", 2, "f, radek 2: neni radek z --format csv, ma 2 pole misto 20\n"},
        {"five fields", kHeader + "1;2;3;4;5\r\n", 2, "f, radek 2: neni radek z --format csv, ma 5 poli misto 20\n"},
        {"a sheet with a byte order mark", bom + sheet, 0, ""},
        {"a sheet and a trailing form feed", sheet + "\f", 0, ""},
    };
    for (const Case& c : cases) {
        const Answer answer = answered(c.bytes);
        EXPECT_EQ(answer.status, c.status) << c.what;
        if (c.out.empty()) {
            EXPECT_EQ(answer.out.rfind("f: odpovida pravidlum a hodiny ho mohou dat: poprve v ", 0), 0u)
                << c.what << ": " << answer.out;
            // The first line feed is the last character: one sheet, one line.
            EXPECT_EQ(answer.out.find('\n'), answer.out.size() - 1) << c.what << ": " << answer.out;
        } else {
            EXPECT_EQ(answer.out, c.out) << c.what;
        }
    }
}

// Sheets are told apart with a form feed between them or without, and a form feed at the end adds
// no fourth sheet.
TEST(CheckFile, SheetsJoinedByCatAreEachASheet) {
    const std::string a = sheet_of(3, 1);
    const std::string b = sheet_of(4, 4);
    for (const std::string& text : {a + b + a, a + "\f" + b + a, a + b + "\f" + a + "\f"}) {
        const Answer answer = answered(text);
        EXPECT_EQ(answer.status, 0);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < answer.out.size();) {
            const std::size_t end = answer.out.find('\n', at);
            lines.push_back(answer.out.substr(at, end - at));
            at = end + 1;
        }
        // Stops here on another count, since lines[0] and lines[2] are read below.
        ASSERT_EQ(lines.size(), 3u) << answer.out;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].rfind("f, denik " + std::to_string(k + 1) + ": odpovida pravidlum a hodiny", 0), 0u)
                << lines[k];
        }
        // Sheets 1 and 3 are the same text, so from the first colon on, past their numbers, the
        // answers must agree.
        EXPECT_EQ(lines[0].substr(lines[0].find(':')), lines[2].substr(lines[2].find(':')));
    }
}

// The message says "soubor" when the file is one sheet and "denik" when it is one of several. The
// good sheet after the large one is still answered, though the status is 2.
TEST(CheckFile, ATooLargeSheetAmongManyIsNamedAsThatSheet) {
    const std::string a = sheet_of(3, 1);
    const Answer alone = answered(std::string(5000, 'x'));
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, "f: neni osobni denik z exportu, soubor ma vic nez 4096 bajtu\n");
    const Answer among = answered(a + "\f" + std::string(5000, 'x') + "\f" + a);
    EXPECT_EQ(among.status, 2);
    EXPECT_NE(among.out.find("f, denik 2: neni osobni denik z exportu, denik ma vic nez 4096 bajtu\n"),
              std::string::npos)
        << among.out;
    EXPECT_NE(among.out.find("f, denik 3: odpovida pravidlum"), std::string::npos) << among.out;
}

// A time damaged by a spreadsheet does not fail the row by itself: the status stays 0 while some
// time near what is left gives the row, and is 1 when none does.
TEST(CheckFile, ATimeThatLostItsHundredthsIsSaidInWords) {
    std::string row = kRow;
    // 11 is the length of "20:00:00.00", so nothing else changes.
    row.replace(row.find("20:00:00.00"), 11, "20:00:00");
    Answer answer = answered(kHeader + row);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.out.rfind("f, radek 2: odpovida pravidlum, ale cas \"20:00:00\" nema setiny sekundy (tabulka je "
                               "vynechala) a nelze ho overit presne; ",
                               0),
              0u)
        << answer.out;
    EXPECT_NE(answer.out.find("20:00:00.00"), std::string::npos) << answer.out;
    row = kRow;
    // 0.8333333333 of 86400 seconds is 72000 seconds to the hundredth, 20:00:00, here with a
    // decimal comma.
    row.replace(row.find("20:00:00.00"), 11, "0,8333333333");
    answer = answered(kHeader + row);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.out, "f, radek 2: odpovida pravidlum, ale cas \"0,8333333333\" je zlomek dne (tabulka ho tak "
                          "prevedla) a nelze ho overit presne; da ho cas 20:00:00.00\n");
    // Another second's: none of its hundredths gives the row.
    row = kRow;
    // The span in the answer holds both the times that become 10:00:00 by cutting, 10:00:00.00 to
    // .99, and those that become it by rounding, from 09:59:59.50.
    row.replace(row.find("20:00:00.00"), 11, "10:00:00");
    answer = answered(kHeader + row);
    EXPECT_EQ(answer.status, 1);
    EXPECT_EQ(answer.out.substr(answer.out.find("; ")),
              "; zadny cas od 09:59:59.50 do 10:00:00.99 ho neda\n");
}

// The file that cannot be read is named on standard error and makes the whole status 2, while the
// other two operands are answered on standard output under their own names. 67108864 bytes are 64
// MiB.
TEST(CheckFile, StandardInputIsReadThroughTheFileSystemAsAFileIs) {
    testing::MemoryFileSystem files;
    files.standard_input = kHeader + kRow;
    files.files["a.csv"] = kHeader + kRow;
    files.unreadable["b.csv"] = {FileError::TooLarge};
    std::FILE* out = testing::scratch_file();
    std::FILE* err = testing::scratch_file();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    const char* names[] = {"-", "a.csv", "b.csv"};
    EXPECT_EQ(check_sheet_files(names, files, out, err), 2);
    EXPECT_EQ(testing::read_and_close(out), "-, radek 2: " + kRolled + "a.csv, radek 2: " + kRolled);
    EXPECT_EQ(testing::read_and_close(err), "tarbik: soubor \"b.csv\" nelze precist: ma vic nez 67108864 bajtu\n");
}

}  // namespace
}  // namespace tarbik
