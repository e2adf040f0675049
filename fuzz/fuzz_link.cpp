// The web page's link reader: the three values of an address
// (?rasa=R&povolani=P&cas=HH:MM:SS.hh) turned into the start of a run.
//
// Input: the race, the profession and the time, separated by zero bytes (a
// value with no separator before it is empty; bytes after a third zero
// belong to the time). Properties:
//   - a link with values missing starts at the menu and names every missing
//     one ("Chybny odkaz: rasa, povolani a cas chybi");
//   - otherwise either the start is chosen, with a race and a profession
//     code the catalogues have and a time within the day, and no problem,
//     or the start is the menu and there is one line that names a wrong
//     value and quotes it in printable ASCII alone (a value of up to 24
//     printable characters, with no backslash, as it is), and fits its
//     buffer;
//   - a chosen start read back from the link the program writes for it
//     (LinkQuery) is the same start at the same time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/start_link.h"
#include "check.h"
#include "rules/character.h"

namespace {

using tarbik::StartLink;

// The value of `name` in a query "?a=1&b=2", empty when not there.
std::string_view query_value(std::string_view query, std::string_view name) {
    if (query.starts_with('?')) query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        if (pair.starts_with(name) && pair.size() > name.size() && pair[name.size()] == '=') {
            return pair.substr(name.size() + 1);
        }
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return {};
}

bool same_time(const tarbik::TimeOfDay& a, const tarbik::TimeOfDay& b) {
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.hundredths == b.hundredths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view values[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? rest.find('\0') : std::string_view::npos;
        values[i] = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const StartLink link(values[0], values[1], values[2]);
    const std::string_view problem = link.problem();
    const tarbik::ProgramStart start = link.start();

    const std::string_view names[3] = {tarbik::kLinkRace, tarbik::kLinkProfession, tarbik::kLinkTime};
    if (values[0].empty() || values[1].empty() || values[2].empty()) {
        std::string missing;
        int named = 0;
        const int count = int(values[0].empty()) + int(values[1].empty()) + int(values[2].empty());
        for (int i = 0; i < 3; ++i) {
            if (!values[i].empty()) continue;
            if (named != 0) missing += named + 1 == count ? " a " : ", ";
            missing += names[i];
            ++named;
        }
        FUZZ_REQUIRE(!start.chosen() && problem == "Chybny odkaz: " + missing + " chybi",
                     "the missing values named: %.*s", static_cast<int>(problem.size()), problem.data());
        return 0;
    }
    FUZZ_REQUIRE(problem.empty() == start.chosen(), "either a start or a problem: %zu bytes of problem, race %d",
                 problem.size(), start.race);
    if (start.chosen()) {
        FUZZ_REQUIRE(tarbik::is_race_code(start.race) && tarbik::is_profession_code(start.profession),
                     "codes %d %d", start.race, start.profession);
        const tarbik::TimeOfDay& time = start.time;
        FUZZ_REQUIRE(time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0 &&
                         time.second <= 59 && time.hundredths >= 0 && time.hundredths <= 99,
                     "a time within the day");
        tarbik::CharacterSheet sheet;
        sheet.race = start.race;
        sheet.profession = start.profession;
        const tarbik::LinkQuery query(sheet, time);
        const StartLink again(query_value(query.view(), tarbik::kLinkRace),
                              query_value(query.view(), tarbik::kLinkProfession),
                              query_value(query.view(), tarbik::kLinkTime));
        FUZZ_REQUIRE(again.problem().empty() && again.start().race == start.race &&
                         again.start().profession == start.profession && same_time(again.start().time, time),
                     "the written link %.*s reads back as the same start", static_cast<int>(query.view().size()),
                     query.view().data());
        return 0;
    }

    constexpr std::string_view kStart = "Chybny odkaz: ";
    FUZZ_REQUIRE(problem.starts_with(kStart), "the problem's first words");
    FUZZ_REQUIRE(problem.size() <= 320, "the problem fits its buffer: %zu", problem.size());
    for (const char ch : problem) {
        FUZZ_REQUIRE(ch >= 0x20 && ch < 0x7f, "the problem in printable ASCII, not 0x%02x",
                     static_cast<unsigned>(static_cast<unsigned char>(ch)));
    }
    std::string_view after = problem.substr(kStart.size());
    int which = -1;
    for (int i = 0; i < 3 && which < 0; ++i) {
        if (after.starts_with(std::string(names[i]) + " \"")) which = i;
    }
    FUZZ_REQUIRE(which >= 0, "the problem names a value");
    after.remove_prefix(names[which].size() + 2);
    const std::string_view value = values[which];
    const bool plain = value.size() <= 24 && std::all_of(value.begin(), value.end(), [](char ch) {
        return ch >= 0x20 && ch < 0x7f && ch != '\\';
    });
    FUZZ_REQUIRE(after.find("\" neni ") != std::string_view::npos, "the quote closed");
    if (plain) FUZZ_REQUIRE(after.starts_with(std::string(value) + "\" neni "), "a plain value quoted as it is");
    return 0;
}
