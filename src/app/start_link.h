// A link to a roll: the race, the profession and the time of day that rolled
// a character, as the web page's address carries them
// (?rasa=3&povolani=1&cas=12:34:56.78). Opened, it shows that character's
// sheet at once, as if the two had been typed and the clock had read that
// time.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/program.h"
#include "base/generator.h"

namespace tarbik {

// The names of the link's values.
inline constexpr std::string_view kLinkRace = "rasa";
inline constexpr std::string_view kLinkProfession = "povolani";
inline constexpr std::string_view kLinkTime = "cas";

// What a link gives: the start of the run (with the time that seeds its
// first roll), or the one line that says which value is wrong (and the run
// starts at the menu). A text held in the object.
class StartLink {
public:
    // The three values as the address has them; a value that is not there is
    // empty. No value at all is no link: the menu, and no problem.
    StartLink(std::string_view race, std::string_view profession, std::string_view time);

    const ProgramStart& start() const { return start_; }
    std::string_view problem() const { return {problem_.data(), problem_size_}; }

private:
    void refuse(std::string_view name, std::string_view value, std::string_view wanted);

    ProgramStart start_{};
    std::array<char, 160> problem_{};
    std::size_t problem_size_ = 0;
};

// "?rasa=R&povolani=P&cas=HH:MM:SS.hh" for a character, held in the object.
class LinkQuery {
public:
    LinkQuery(const CharacterSheet& sheet, const TimeOfDay& rolled);
    std::string_view view() const { return {chars_.data(), size_}; }

private:
    std::array<char, 48> chars_{};
    std::size_t size_ = 0;
};

}  // namespace tarbik
