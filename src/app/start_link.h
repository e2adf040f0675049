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

// The names of the link's values, in the order of StartLink's.
inline constexpr std::string_view kLinkRace = "rasa";
inline constexpr std::string_view kLinkProfession = "povolani";
inline constexpr std::string_view kLinkTime = "cas";
inline constexpr std::array<std::string_view, 3> kLinkNames = {kLinkRace, kLinkProfession, kLinkTime};

// The most bytes of a value that the page hands over (the time's 11, with
// room to spare): a longer value is wrong whatever it holds, and the page
// gives only its front, enough for the line that quotes it.
inline constexpr std::size_t kLinkValueMax = 32;

// What a link gives: the start of the run (with the time that seeds its
// first roll), or the one line that says what is wrong (and the run starts
// at the menu). A text held in the object.
class StartLink {
public:
    // No link: the menu, and no problem.
    StartLink() = default;
    // The three values of an address that has a link (at least one of the
    // three names); a value that is not there is empty. A value that is
    // missing, or is not exactly what its name takes (a longer one, one with
    // a NUL or a control character), makes the link wrong: the missing
    // values are named first, else the first wrong one, quoted with every
    // character outside printable ASCII escaped.
    StartLink(std::string_view race, std::string_view profession, std::string_view time);

    const ProgramStart& start() const { return start_; }
    std::string_view problem() const { return {problem_.data(), problem_size_}; }

private:
    void say(std::string_view text);
    void refuse(std::string_view name, std::string_view value, std::string_view wanted);

    ProgramStart start_{};
    // The line's words and a quoted value of up to 24 characters, each
    // escaped in at most 10 bytes (\u{10ffff}).
    std::array<char, 320> problem_{};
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
