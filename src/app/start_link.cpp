#include "app/start_link.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cstdint>
#include <optional>

#include "base/clock_time.h"
#include "base/number.h"
#include "base/utf8.h"
#include "rules/character.h"

namespace tarbik {

namespace {

// The longest piece of a wrong value that its line quotes, in characters.
constexpr std::size_t kQuotedMax = 24;

// Decimal digits only, in range for a code; nothing for anything else.
std::optional<std::int32_t> code(std::string_view text) {
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return std::nullopt;
    }
    return decimal_value(text);
}

// Text that does not fit is cut without notice. Since size never passes N, room cannot wrap below
// zero: with 150 of 160 used, 24 more characters add only 10.
template <std::size_t N>
void append(std::array<char, N>& chars, std::size_t& size, std::string_view text) {
    const std::size_t room = chars.size() - size;
    const std::size_t taken = std::min(room, text.size());
    std::copy_n(text.data(), taken, chars.data() + size);
    size += taken;
}

// The lower-case hexadecimal digits of a value, at least `digits` of them.
template <std::size_t N>
void append_hex(std::array<char, N>& chars, std::size_t& size, std::uint32_t value, int digits) {
    std::array<char, 8> text{};
    std::size_t start = text.size();
    while (value != 0 || digits > 0) {
        text[--start] = "0123456789abcdef"[value % 16];
        value /= 16;
        --digits;
    }
    append(chars, size, {text.data() + start, text.size() - start});
}

// The value as its line quotes it: printable ASCII as it is, a backslash
// doubled, any other character (a control, a bidirectional control that
// would turn the line's own words around, a letter) as \uXXXX or \u{XXXXX},
// and a byte that begins no well formed character as \xXX. The line then
// shows exactly what the link held, and nothing of it acts on the line.
template <std::size_t N>
void append_quoted(std::array<char, N>& chars, std::size_t& size, std::string_view value) {
    std::size_t at = 0;
    for (std::size_t quoted = 0; quoted < kQuotedMax && at < value.size(); ++quoted) {
        const Utf8Decoded got = utf8_decode(value.substr(at));
        at += got.size;
        if (!got.valid) {
            append(chars, size, "\\x");
            append_hex(chars, size, got.ch, 2);
        } else if (got.ch == '\\') {
            append(chars, size, "\\\\");
        } else if (got.ch >= 0x20 && got.ch < 0x7F) {
            const char ch = static_cast<char>(got.ch);
            append(chars, size, {&ch, 1});
        } else if (got.ch <= 0xFFFF) {
            append(chars, size, "\\u");
            append_hex(chars, size, got.ch, 4);
        } else {
            append(chars, size, "\\u{");
            append_hex(chars, size, got.ch, 5);
            append(chars, size, "}");
        }
    }
    if (at < value.size()) append(chars, size, "...");
}

}  // namespace

StartLink::StartLink(std::string_view race, std::string_view profession, std::string_view time) {
    const std::array<std::string_view, 3> values = {race, profession, time};
    // A link without one of its values: every missing one named.
    const auto missing = static_cast<std::size_t>(std::count_if(values.begin(), values.end(),
                                                                [](std::string_view value) { return value.empty(); }));
    if (missing != 0) {
        say("Chybny odkaz: ");
        std::size_t named = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!values[i].empty()) continue;
            if (named != 0) say(named + 1 == missing ? " a " : ", ");
            say(kLinkNames[i]);
            ++named;
        }
        say(" chybi");
        return;
    }
    // Each value is read in its one exact form: a longer value, or one with
    // anything more (a NUL, a control, a blank), is wrong.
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

void StartLink::say(std::string_view text) { append(problem_, problem_size_, text); }

// "Chybny odkaz: rasa "9" neni cislo od 1 do 7".
void StartLink::refuse(std::string_view name, std::string_view value, std::string_view wanted) {
    say("Chybny odkaz: ");
    say(name);
    say(" \"");
    append_quoted(problem_, problem_size_, value);
    say("\" neni ");
    say(wanted);
}

LinkQuery::LinkQuery(const CharacterSheet& sheet, const TimeOfDay& rolled) {
    const DecimalText race(sheet.race);
    const DecimalText profession(sheet.profession);
    const ClockText time(rolled);
    // The views point into the three locals above, which must live through the loop. One-digit
    // codes make 34 characters, within the 48.
    for (const std::string_view piece : {std::string_view("?"), kLinkRace, std::string_view("="), race.view(),
                                         std::string_view("&"), kLinkProfession, std::string_view("="),
                                         profession.view(), std::string_view("&"), kLinkTime,
                                         std::string_view("="), time.view()}) {
        append(chars_, size_, piece);
    }
}

}  // namespace tarbik
