#include "app/start_link.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cstdint>
#include <optional>

#include "base/clock_time.h"
#include "base/number.h"
#include "rules/character.h"

namespace tarbik {

namespace {

// The longest piece of a wrong value that its line quotes.
constexpr std::size_t kQuotedMax = 24;

// Decimal digits only, in range for a code; nothing for anything else.
std::optional<std::int32_t> code(std::string_view text) {
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    return decimal_value(text);
}

template <std::size_t N>
void append(std::array<char, N>& chars, std::size_t& size, std::string_view text) {
    const std::size_t room = chars.size() - size;
    const std::size_t taken = std::min(room, text.size());
    std::copy_n(text.data(), taken, chars.data() + size);
    size += taken;
}

}  // namespace

StartLink::StartLink(std::string_view race, std::string_view profession, std::string_view time) {
    if (race.empty() && profession.empty() && time.empty()) return;
    const auto race_code = code(race);
    const auto profession_code = code(profession);
    const auto given = parse_clock_time(time);
    if (!race_code || !is_race_code(*race_code)) {
        refuse(kLinkRace, race, "cislo od 1 do 7");
    } else if (!profession_code || !is_profession_code(*profession_code)) {
        refuse(kLinkProfession, profession, "cislo od 1 do 5");
    } else if (!given) {
        refuse(kLinkTime, time, "cas HH:MM:SS.hh");
    } else {
        start_ = {*race_code, *profession_code, *given};
    }
}

// "Chybny odkaz: rasa "9" neni cislo od 1 do 7", or "... rasa chybi".
void StartLink::refuse(std::string_view name, std::string_view value, std::string_view wanted) {
    append(problem_, problem_size_, "Chybny odkaz: ");
    append(problem_, problem_size_, name);
    if (value.empty()) {
        append(problem_, problem_size_, " chybi");
        return;
    }
    append(problem_, problem_size_, " \"");
    append(problem_, problem_size_, value.substr(0, kQuotedMax));
    if (value.size() > kQuotedMax) append(problem_, problem_size_, "...");
    append(problem_, problem_size_, "\" neni ");
    append(problem_, problem_size_, wanted);
}

LinkQuery::LinkQuery(const CharacterSheet& sheet, const TimeOfDay& rolled) {
    const DecimalText race(sheet.race);
    const DecimalText profession(sheet.profession);
    const ClockText time(rolled);
    for (const std::string_view piece : {std::string_view("?"), kLinkRace, std::string_view("="), race.view(),
                                         std::string_view("&"), kLinkProfession, std::string_view("="),
                                         profession.view(), std::string_view("&"), kLinkTime,
                                         std::string_view("="), time.view()}) {
        append(chars_, size_, piece);
    }
}

}  // namespace tarbik
