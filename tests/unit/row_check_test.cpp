// Rows of the table formats read back: a CSV line by its header, a JSON
// Lines object by its names; each column edited alone, the forms that
// spreadsheets and editors leave, and the times that have lost their
// hundredths.
#include "sheet/row_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/clock_time.h"
#include "support/rulebook.h"

namespace tarbik {
namespace {

namespace rb = rulebook;

// The columns in the order the program writes them, as a reader of its
// files knows them.
const std::vector<std::string> kNames = {
    "rasa", "povolani", "sila", "sila_oprava", "obratnost", "obratnost_oprava", "odolnost", "odolnost_oprava",
    "inteligence", "inteligence_oprava", "charisma", "charisma_oprava", "zivoty", "magy", "velikost",
    "postreh_objekty", "postreh_mechanismy", "nosnost", "pohyblivost", "cas"};

using Row = std::vector<std::pair<std::string, std::string>>;

// The HOBIT VALECNIK that 20:00:00.00 rolls, by the rulebook.
Row rulebook_row() {
    // The row comes from the rulebook helper, not from the code under test, so check_csv_row and
    // check_json_row are held against a second source. Both codes are 1, which derive turns into
    // HOBIT and VALECNIK.
    const rb::Attributes a = rb::roll_from_seed(1, 1, rb::seed_from_time(20, 0, 0, 0));
    const rb::Sheet s = rb::derive(1, 1, a);
    Row row{{"rasa", std::string(s.race_name)}, {"povolani", std::string(s.profession_name)}};
    const char* attributes[] = {"sila", "obratnost", "odolnost", "inteligence", "charisma"};
    // Each attribute is followed at once by its bonus, which fills columns 2 to 11 of kNames. The
    // order of attributes[] has to follow the index order of a and s.bonuses, since k picks from
    // all three.
    for (std::size_t k = 0; k < 5; ++k) {
        row.emplace_back(attributes[k], std::to_string(a[k]));
        row.emplace_back(std::string(attributes[k]) + "_oprava", std::to_string(s.bonuses[k]));
    }
    row.emplace_back("zivoty", std::to_string(s.hit_points));
    row.emplace_back("magy", std::to_string(s.magic_points));
    row.emplace_back("velikost", std::string(s.size_class));
    row.emplace_back("postreh_objekty", std::to_string(s.objects_perception));
    row.emplace_back("postreh_mechanismy", std::to_string(s.mechanisms_perception));
    row.emplace_back("nosnost", std::to_string(s.carry_base));
    row.emplace_back("pohyblivost", std::to_string(s.movement));
    row.emplace_back("cas", "20:00:00.00");
    return row;
}

// Decides which values json_of puts in quotes. A name not listed here is written bare, so a text
// under another name has to bring its own quotes in the value, as jmeno does further down.
bool is_text(const std::string& name) {
    return name == "rasa" || name == "povolani" || name == "velikost" || name == "cas";
}

// Values are joined as they are, with no quoting, so a value that holds the separator must already
// carry its quotes. The separator is left out while the line is still empty, which is right only
// as long as the first value is not empty.
std::string csv_of(const Row& row, char separator = ',') {
    std::string line;
    for (const auto& [name, value] : row) line += (line.empty() ? "" : std::string(1, separator)) + value;
    return line;
}
std::string header_of(const Row& row, char separator = ',') {
    std::string line;
    for (const auto& [name, value] : row) line += (line.empty() ? "" : std::string(1, separator)) + name;
    return line;
}
std::string json_of(const Row& row) {
    std::string line = "{";
    for (const auto& [name, value] : row) {
        // The line starts as an opening brace, so a size over 1 means that a pair has already been
        // written and a comma is due.
        if (line.size() > 1) line += ",";
        line += "\"" + name + "\":" + (is_text(name) ? "\"" + value + "\"" : value);
    }
    return line + "}";
}

// Returns a reference into the row, so that a test can edit one column in place; it holds until
// the row grows or goes away. If a name occurs twice, the first one is returned.
std::string& value_of(Row& row, const std::string& name) {
    for (auto& [column, value] : row) {
        if (column == name) return value;
    }
    // A mistyped column name in a test ends that test with an exception that carries the name,
    // instead of leaving the row unedited.
    throw std::logic_error(name);
}

// Goes the whole way of a file: the header is read first, and the layout it gives is used to read
// the row. Both lines are made from the same Row, so a changed column order reaches the header and
// the values alike.
RowCheck checked_csv(const Row& row, char separator = ',') {
    const auto header = read_csv_header(header_of(row, separator));
    EXPECT_TRUE(header.has_value());
    // ASSERT_TRUE cannot be used in a function that returns a value, so the missing header is
    // caught by hand before it is dereferenced.
    if (!header) return {};
    EXPECT_EQ(header->problem, HeaderProblem::None);
    return check_csv_row(csv_of(row, separator), header->layout);
}

TEST(RowCheck, TheRulebooksRowIsItsTimesInEitherFormat) {
    const Row row = rulebook_row();
    // Has to stop the test on a mismatch, because the loop below indexes kNames by the row's
    // positions.
    ASSERT_EQ(row.size(), kNames.size());
    for (std::size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i].first, kNames[i]);
    // The line is written out in full so that a change in the rulebook helper shows here, instead
    // of moving the expected and the checked values together.
    EXPECT_EQ(csv_of(row), "HOBIT,VALECNIK,11,0,16,2,13,1,12,0,16,2,11,0,A,12,11,360,12,20:00:00.00");
    for (const char separator : {',', ';', '\t'}) {
        const RowCheck csv = checked_csv(row, separator);
        EXPECT_EQ(csv.verdict, RowVerdict::Rolled) << separator;
        // Times are counted in hundredths of a second from midnight: 20 * 3600 * 100 = 7,200,000.
        EXPECT_EQ(csv.time, 7'200'000);
        // This overload is given a separator and no header, which works here because the row has
        // the columns in the order of kNames.
        EXPECT_EQ(check_csv_row(csv_of(row, separator), separator).verdict, RowVerdict::Rolled);
    }
    EXPECT_EQ(check_json_row(json_of(row)).verdict, RowVerdict::Rolled);
}

// An edit of one value, and what the check says of it.
struct ValueCase {
    std::string what;
    std::string column;  // the column edited
    std::string value;   // its new value
    // The verdict and the problem are compared for each case. An OtherCharacter row keeps the
    // rules, so its problem is None.
    RowVerdict verdict;
    RowProblem problem;
    std::string concerned;  // the column the answer names
    std::int32_t expected;  // DiffersFromRules, OtherCharacter: the rules' or the time's value
};

TEST(RowCheck, EachColumnChangedAloneIsToldWithTheColumnConcerned) {
    const auto differs = RowProblem::DiffersFromRules;
    const auto breaks = RowVerdict::BreaksRules;
    const auto other = RowVerdict::OtherCharacter;
    const auto none = RowProblem::None;
    // The cases also fix which fault is told first when one edit causes several. Strength 14 makes
    // the bonus wrong too, and KROLL does not fit size A, yet both are told as OutOfRange of sila.
    // Intelligence 11 lowers both perceptions, and the earlier column, postreh_objekty, is named.
    // A number too large for 32 bits, 99999999999, is still OutOfRange and not a fault of form.
    const ValueCase cases[] = {
        // An attribute changed while its bonus (and all that follows) is
        // kept: the rules allow it, the time does not give it.
        {"strength, its bonus kept", "sila", "12", other, none, "sila", 11},
        {"dexterity, its bonus kept", "obratnost", "15", other, none, "obratnost", 16},
        {"constitution, its bonus kept", "odolnost", "14", other, none, "odolnost", 13},
        {"charisma, its bonus kept", "charisma", "15", other, none, "charisma", 16},
        // Intelligence gives the perceptions.
        {"intelligence", "inteligence", "11", breaks, differs, "postreh_objekty", 11},
        {"strength, its bonus not kept", "sila", "13", breaks, differs, "sila_oprava", 1},
        {"a bonus", "sila_oprava", "1", breaks, differs, "sila_oprava", 0},
        {"dexterity's bonus", "obratnost_oprava", "3", breaks, differs, "obratnost_oprava", 2},
        {"constitution's bonus", "odolnost_oprava", "2", breaks, differs, "odolnost_oprava", 1},
        {"intelligence's bonus", "inteligence_oprava", "-1", breaks, differs, "inteligence_oprava", 0},
        {"charisma's bonus", "charisma_oprava", "3", breaks, differs, "charisma_oprava", 2},
        {"hit points", "zivoty", "12", breaks, differs, "zivoty", 11},
        {"magic points", "magy", "7", breaks, differs, "magy", 0},
        {"objects", "postreh_objekty", "13", breaks, differs, "postreh_objekty", 12},
        {"mechanisms", "postreh_mechanismy", "10", breaks, differs, "postreh_mechanismy", 11},
        {"carrying base", "nosnost", "390", breaks, differs, "nosnost", 360},
        {"movement, the last column", "pohyblivost", "13", breaks, differs, "pohyblivost", 12},
        {"the next hundredth", "cas", "20:00:00.01", other, none, "sila", 12},
        {"strength beyond the dice", "sila", "14", breaks, RowProblem::OutOfRange, "sila", 0},
        {"charisma beyond the dice", "charisma", "99999999999", breaks, RowProblem::OutOfRange, "charisma", 0},
        {"an unknown race", "rasa", "SKRET", breaks, RowProblem::UnknownNames, "rasa", 0},
        {"an unknown profession", "povolani", "MAG", breaks, RowProblem::UnknownNames, "povolani", 0},
        {"another race", "rasa", "KROLL", breaks, RowProblem::OutOfRange, "sila", 0},
        // Forms the program never writes.
        {"a leading zero", "zivoty", "011", RowVerdict::NotARow, RowProblem::Form, "zivoty", 0},
        {"a plus", "sila_oprava", "+0", RowVerdict::NotARow, RowProblem::Form, "sila_oprava", 0},
        {"a name in lower case", "rasa", "hobit", RowVerdict::NotARow, RowProblem::Form, "rasa", 0},
        {"no time", "cas", "25:00:00.00", RowVerdict::NotARow, RowProblem::Form, "cas", 0},
        {"hundredths past two digits", "cas", "20:00:00.000", RowVerdict::NotARow, RowProblem::Form, "cas", 0},
    };
    for (const ValueCase& c : cases) {
        // A new row for each case, so that one edit never carries over into the next.
        Row row = rulebook_row();
        value_of(row, c.column) = c.value;
        for (const bool json : {false, true}) {
            // Both formats have to give the same answer to the same edit, which is why the table
            // holds one expectation for the two.
            const RowCheck check = json ? check_json_row(json_of(row)) : checked_csv(row);
            const std::string what = c.what + (json ? " (json)" : " (csv)");
            EXPECT_EQ(check.verdict, c.verdict) << what;
            EXPECT_EQ(check.problem, c.problem) << what;
            EXPECT_EQ(check.column_name(), c.concerned) << what;
            // Only these two kinds of answer are compared by their expected value. The 0 in the
            // other cases fills the field and is not checked.
            if (c.problem == RowProblem::DiffersFromRules || c.verdict == RowVerdict::OtherCharacter) {
                EXPECT_EQ(check.expected, c.expected) << what;
            }
        }
    }
    // The size class is a text: the rules' one is said as a text.
    Row row = rulebook_row();
    // The HOBIT row has size A. With B the form is still good, so the answer is a broken rule and
    // not a row that cannot be read.
    value_of(row, "velikost") = "B";
    for (const RowCheck& check : {checked_csv(row), check_json_row(json_of(row))}) {
        EXPECT_EQ(check.verdict, RowVerdict::BreaksRules);
        EXPECT_EQ(check.problem, RowProblem::DiffersFromRules);
        EXPECT_EQ(check.column_name(), "velikost");
        EXPECT_EQ(check.expected_text, "A");
    }
}

TEST(RowCheck, AFieldMoreOrLessIsNoRow) {
    const Row row = rulebook_row();
    const std::string line = csv_of(row);
    const RowLayout layout = read_csv_header(header_of(row))->layout;
    // The counts follow from the 20 columns: one value added gives 21, the text after the first
    // comma has 19, and an empty line counts as one empty field. The types are spelled out because
    // the elements of a braced list in a range-for must all have the same type.
    for (const auto& [text, fields] : {std::pair{line + ",12", std::size_t{21}},
                                       std::pair{line.substr(line.find(',') + 1), std::size_t{19}},
                                       std::pair{std::string(), std::size_t{1}}}) {
        const RowCheck check = check_csv_row(text, layout);
        EXPECT_EQ(check.verdict, RowVerdict::NotARow) << text;
        EXPECT_EQ(check.problem, RowProblem::Fields) << text;
        EXPECT_EQ(check.fields, fields) << text;
        EXPECT_EQ(check.expected_fields, 20u) << text;
    }
    // A file of the program from before velikost: 19 columns, so 18 and 20
    // fields are no rows of it.
    Row old = row;
    // Index 14 is velikost in kNames. The column is removed from the row before both the header
    // and the line are made, so the two still agree.
    old.erase(old.begin() + 14);
    const auto header = read_csv_header(header_of(old));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->problem, HeaderProblem::None);
    EXPECT_EQ(check_csv_row(csv_of(old), header->layout).verdict, RowVerdict::Rolled);
    // Twenty fields would be right for a full header but are one too many here, so the expected
    // count has to come from the header's layout and not from a constant.
    for (const auto& [text, fields] : {std::pair{csv_of(old) + ",1", std::size_t{20}},
                                       std::pair{csv_of(old).substr(csv_of(old).find(',') + 1), std::size_t{18}}}) {
        const RowCheck check = check_csv_row(text, header->layout);
        EXPECT_EQ(check.problem, RowProblem::Fields) << text;
        EXPECT_EQ(check.fields, fields) << text;
        EXPECT_EQ(check.expected_fields, 19u) << text;
    }
    // JSON has no header to announce the older form, so velikost may simply be absent from the
    // object. A missing cas, in the next test, is refused.
    EXPECT_EQ(check_json_row(json_of(old)).verdict, RowVerdict::Rolled);
}

TEST(RowCheck, JsonObjectsAsAnEditorLeavesThemOrNot) {
    const Row row = rulebook_row();
    const std::string line = json_of(row);
    Row reversed(row.rbegin(), row.rend());
    Row pohyblivost_twice = row;
    // The second value equals the first. A repeated name is refused even when the two do not
    // contradict each other.
    pohyblivost_twice.emplace_back("pohyblivost", "12");
    // Drops cas, the last column.
    Row without_time(row.begin(), row.end() - 1);
    Row with_other = row;
    // The name is not one that is_text knows, so the value brings its own quotes to keep the
    // object valid JSON. The fault is then the name alone.
    with_other.emplace_back("jmeno", "\"Bilbo\"");
    struct Case {
        std::string what;
        std::string line;
        RowVerdict verdict;
        RowProblem problem;
        std::string value;  // UnknownName, NameTwice: the name; Form: the value
    };
    std::string spaced = "\t{ ";
    for (const auto& [name, value] : row) {
        // The opening text is three characters long, so a size over 3 means that a pair stands
        // before this one and a comma is needed.
        spaced += (spaced.size() > 3 ? " ,\t" : "") + ("\"" + name + "\"") + " :  " +
                  (is_text(name) ? "\"" + value + "\"" : value);
    }
    spaced += " }";
    std::string quoted_number = line;
    // The search text includes the closing quote of the name, so it cannot match sila_oprava. It
    // is 9 characters long, as the replace expects; the other two edits replace 13 and 7
    // characters, the values with their quotes.
    quoted_number.replace(quoted_number.find("\"sila\":11"), 9, "\"sila\":\"11\"");
    std::string bare_time = line;
    bare_time.replace(bare_time.find("\"20:00:00.00\""), 13, "20:00:00.00");
    std::string bare_name = line;
    bare_name.replace(bare_name.find("\"HOBIT\""), 7, "HOBIT");
    // The escape case cuts the last quote and brace and puts an escaped 0 in their place. That is
    // valid JSON, yet the reader answers Syntax: it takes no escapes. For faults of form the value
    // is told without its quotes, so a quoted 11 is reported as 11.
    const Case cases[] = {
        {"the keys in another order", json_of(reversed), RowVerdict::Rolled, RowProblem::None, ""},
        {"blanks between the tokens", spaced + "  ", RowVerdict::Rolled, RowProblem::None, ""},
        {"text after the object", line + "x", RowVerdict::NotARow, RowProblem::Syntax, ""},
        {"a second object", line + line, RowVerdict::NotARow, RowProblem::Syntax, ""},
        {"no end", line.substr(0, line.size() - 1), RowVerdict::NotARow, RowProblem::Syntax, ""},
        {"an escape", line.substr(0, line.size() - 2) + "\\u0030\"}", RowVerdict::NotARow, RowProblem::Syntax, ""},
        {"a quoted number", quoted_number, RowVerdict::NotARow, RowProblem::Form, "11"},
        {"an unquoted time", bare_time, RowVerdict::NotARow, RowProblem::Form, "20:00:00.00"},
        {"an unquoted name", bare_name, RowVerdict::NotARow, RowProblem::Form, "HOBIT"},
        {"a key twice", json_of(pohyblivost_twice), RowVerdict::NotARow, RowProblem::NameTwice, "pohyblivost"},
        {"a key more", json_of(with_other), RowVerdict::NotARow, RowProblem::UnknownName, "jmeno"},
        {"a key less", json_of(without_time), RowVerdict::NotARow, RowProblem::NameMissing, ""},
    };
    for (const Case& c : cases) {
        const RowCheck check = check_json_row(c.line);
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        EXPECT_EQ(check.problem, c.problem) << c.what;
        // The value is compared in each case, so it must be empty for a row that rolled, for a
        // syntax fault and for a missing name.
        EXPECT_EQ(check.value, c.value) << c.what;
    }
    // A missing name is told through the column, not through value, which stays empty.
    EXPECT_EQ(check_json_row(json_of(without_time)).column_name(), "cas");
}

TEST(RowCheck, CsvAsASpreadsheetLeavesIt) {
    const Row row = rulebook_row();
    // Every field in quotes, the header's too, as RFC 4180 allows.
    std::string quoted_header;
    std::string quoted_line;
    for (const auto& [name, value] : row) {
        quoted_header += (quoted_header.empty() ? "" : ";") + ("\"" + name + "\"");
        quoted_line += (quoted_line.empty() ? "" : ";") + ("\"" + value + "\"");
    }
    const auto header = read_csv_header(quoted_header);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->problem, HeaderProblem::None);
    // The separator has to be found although each name is in quotes.
    EXPECT_EQ(header->layout.separator, ';');
    EXPECT_EQ(check_csv_row(quoted_line, header->layout).verdict, RowVerdict::Rolled);
    // The columns in another order, read by their names.
    const Row reversed(row.rbegin(), row.rend());
    EXPECT_EQ(checked_csv(reversed).verdict, RowVerdict::Rolled);
    // A decimal comma before the hundredths, in quotes where the comma
    // separates.
    Row comma = row;
    value_of(comma, "cas") = "20:00:00,00";
    // With a semicolon between the fields the decimal comma needs no quotes. The time still has
    // both its hundredths, so the verdict is Rolled and not InexactTime.
    EXPECT_EQ(checked_csv(comma, ';').verdict, RowVerdict::Rolled);
    // csv_of adds no quotes, so they are made part of the value here.
    value_of(comma, "cas") = "\"20:00:00,00\"";
    const std::string comma_line = csv_of(comma);
    EXPECT_EQ(check_csv_row(comma_line, ',').verdict, RowVerdict::Rolled);
    // A separator inside quotes is part of the value; doubled quotes are a quote.
    std::string inside = csv_of(row);
    // The first 5 characters are HOBIT, the whole first field.
    inside.replace(0, 5, "\"HO,BIT\"");
    RowCheck check = check_csv_row(inside, ',');
    // Form, not Fields, shows that the comma inside the quotes did not split the value: a split
    // would have given 21 fields.
    EXPECT_EQ(check.problem, RowProblem::Form);
    EXPECT_EQ(check.value, "HO,BIT");
    inside = csv_of(row);
    inside.replace(0, 5, "\"HO\"\"BIT\"");
    check = check_csv_row(inside, ',');
    EXPECT_EQ(check.problem, RowProblem::Form);
    // The outer quotes are taken off, but the doubled pair inside is told as it stands in the
    // line.
    EXPECT_EQ(check.value, "HO\"\"BIT");
    // Quotes not as RFC 4180 has them.
    for (const std::string& bad : {"\"HOBIT" + csv_of(row).substr(5), "\"HOBIT\"x" + csv_of(row).substr(5),
                                   "HO\"BIT" + csv_of(row).substr(5)}) {
        // The three lines have a quote that is never closed, text after a closing quote, and a
        // quote in the middle of a field that did not start with one.
        EXPECT_EQ(check_csv_row(bad, ',').problem, RowProblem::Quotes) << bad;
    }
}

TEST(RowCheck, AHeaderThatIsCsvButNotTheProgramsSaysWhatIsWrong) {
    const std::string header = header_of(rulebook_row(), ';');
    struct Case {
        std::string line;
        HeaderProblem problem;
        std::string name;
        std::size_t field;
    };
    std::string unknown = header;
    // The replacement has the same length and leaves the column count at 20, so only the name
    // itself can be at fault.
    unknown.replace(unknown.find("magy"), 4, "mana");
    std::string missing = header;
    missing.erase(missing.find(";magy"), 5);
    std::string without_size = header;
    without_size.erase(without_size.find(";velikost"), 9);
    // Fields are counted from 0. A separator added after 20 names makes an empty field 20, and
    // mana stands at 13, where magy was. For a name given twice, the second place is told. A
    // header without velikost is no fault.
    const Case cases[] = {
        {header, HeaderProblem::None, "", 0},
        {without_size, HeaderProblem::None, "", 0},
        {header + ";", HeaderProblem::EmptyName, "", 20},
        {"rasa;;" + header.substr(5), HeaderProblem::EmptyName, "", 1},
        {unknown, HeaderProblem::UnknownName, "mana", 13},
        {missing, HeaderProblem::NameMissing, "magy", 0},
        {header + ";rasa", HeaderProblem::NameTwice, "rasa", 20},
        {"\"rasa;" + header.substr(5), HeaderProblem::Quotes, "", 0},
    };
    for (const Case& c : cases) {
        const auto read = read_csv_header(c.line);
        ASSERT_TRUE(read.has_value()) << c.line;
        // The separator is known even when the header has a fault.
        EXPECT_EQ(read->layout.separator, ';') << c.line;
        EXPECT_EQ(read->problem, c.problem) << c.line;
        EXPECT_EQ(read->name, c.name) << c.line;
        // A missing name has no place in the line, so its field is not compared, nor is that of a
        // good header.
        if (c.problem != HeaderProblem::None && c.problem != HeaderProblem::NameMissing) {
            EXPECT_EQ(read->field, c.field) << c.line;
        }
    }
    // No column's name under any separator: no CSV at all.
    for (const char* line : {"OSOBNI DENIK", "", "<!DOCTYPE html>", "a,b,c", "{\"rasa\":\"HOBIT\"}"}) {
        // The object does contain the word rasa, but not as a whole field under any separator, so
        // it is not taken for a faulty header.
        const auto read = read_csv_header(line);
        EXPECT_FALSE(read.has_value()) << line << " " << (read ? static_cast<int>(read->problem) : -1);
    }
    EXPECT_EQ(csv_header_separator(header), ';');
    // This function is stricter than read_csv_header: for a header with a fault it gives no
    // separator, where the other returns one together with the problem.
    EXPECT_FALSE(csv_header_separator(header + ";").has_value());
}

TEST(RowCheck, ATimeWithoutItsHundredthsNamesTheHundredthsThatGiveTheRow) {
    struct Case {
        std::string time;
        TimeWriting writing;
        std::int32_t first;
        std::int32_t last;
    };
    const std::int32_t at = 7'200'000;  // 20:00:00.00
    // The windows take in times that were cut and times that were rounded. A time cut to 20:00:00
    // was up to 99 hundredths later, one rounded to it may have been 50 earlier; for a single
    // decimal that becomes 9 and 5. For 0.83333 the ends are 0.833325 * 8,640,000 = 7,199,928 and
    // 0.833335 * 8,640,000 = 7,200,014.4, hence -72 and +14.
    const Case cases[] = {
        {"20:00:00", TimeWriting::NoHundredths, at - 50, at + 99},
        {"20:00:00.0", TimeWriting::NoHundredths, at - 5, at + 9},
        {"20:00:00,0", TimeWriting::NoHundredths, at - 5, at + 9},
        // 20:00:00.00 is 0.8333... of the day; ten decimals pin a hundredth.
        {"0.8333333333", TimeWriting::DayFraction, at, at},
        {"0,8333333333333334", TimeWriting::DayFraction, at, at},
        // 0.83333 stands for 0.833325 to 0.833335 of the day.
        {"0.83333", TimeWriting::DayFraction, at - 72, at + 14},
    };
    for (const Case& c : cases) {
        Row row = rulebook_row();
        value_of(row, "cas") = c.time;
        // A semicolon separates here because some of the times hold a decimal comma and are not
        // quoted.
        const RowCheck check = checked_csv(row, ';');
        EXPECT_EQ(check.verdict, RowVerdict::InexactTime) << c.time;
        EXPECT_EQ(check.near.writing, c.writing) << c.time;
        EXPECT_EQ(check.near.first, c.first) << c.time;
        EXPECT_EQ(check.near.last, c.last) << c.time;
        EXPECT_FALSE(check.near.too_vague) << c.time;
        // 20:00:00.00 is among those that give the row; each one named does.
        ASSERT_GE(check.near.count, 1) << c.time;
        bool named = false;
        // count can be larger than the number of times read from giving, so the loop stops at
        // four. The time 20:00:00.00 must be among those four.
        for (std::int32_t k = 0; k < std::min<std::int32_t>(check.near.count, 4); ++k) {
            const std::int32_t h = check.near.giving[static_cast<std::size_t>(k)];
            const TimeOfDay t = time_at_hundredth(h);
            // Each time named is rolled again by the rulebook and must give the row's five
            // attributes, so a wrong suggestion fails even when the count is plausible.
            EXPECT_EQ(rb::roll_from_seed(1, 1, rb::seed_from_time(t.hour, t.minute, t.second, t.hundredths)),
                      (rb::Attributes{11, 16, 13, 12, 16}))
                << c.time << " " << h;
            named = named || h == at;
        }
        EXPECT_TRUE(named) << c.time;
    }
    // A fraction with too few decimals names no time; another second's
    // character is not in this one's.
    Row row = rulebook_row();
    // Two decimals leave a window of 0.01 * 8,640,000 = 86,400 hundredths and three leave 8,640;
    // both are too wide. Four leave 864, which is still accepted below.
    for (const char* vague : {"0.83", "0.833"}) {
        value_of(row, "cas") = vague;
        EXPECT_TRUE(checked_csv(row).near.too_vague) << vague;
    }
    value_of(row, "cas") = "0.8333";
    EXPECT_FALSE(checked_csv(row).near.too_vague);
    EXPECT_EQ(checked_csv(row).near.last - checked_csv(row).near.first, 864);
    value_of(row, "cas") = "10:00:00";
    const RowCheck elsewhere = checked_csv(row);
    EXPECT_EQ(elsewhere.verdict, RowVerdict::InexactTime);
    // No hundredth near 10:00:00 gives this character, yet the verdict stays InexactTime. The
    // empty count is what tells such a row from one that can be completed.
    EXPECT_EQ(elsewhere.near.count, 0);
}

}  // namespace
}  // namespace tarbik
