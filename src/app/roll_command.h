// tarbik --rasa R --povolani P [--pocet N] [--cas HH:MM:SS.hh] [--format F]:
// characters rolled as the program's passes roll them, written to standard
// output without the screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "console/generator.h"
#include "console/platform.h"

namespace tarbik {

enum class RollFormat {
    Sheet,  // denik: the export file's 27 lines, a form feed between two characters
    Csv,    // csv: RFC 4180, a header row and a row per character
    Json,   // json: JSON Lines, an object per character
    Html,   // html: the printed sheet, an A4 page per character
};

inline constexpr std::int32_t kMostCharacters = 100'000;

struct RollRequest {
    std::int32_t race = 0;        // a valid Race code
    std::int32_t profession = 0;  // a valid Profession code
    std::int32_t count = 1;       // 1..kMostCharacters
    std::optional<TimeOfDay> time;  // the first character's; the clock's now when none
    RollFormat format = RollFormat::Sheet;
};

// Rolls the characters: the k-th (from 0) seeded as randomize seeds a pass at
// the k-th hundredth of a second after the first one's time, over midnight
// into the next day. Returns the exit status: 0, or 1 when the output could
// not be written (with a message on `err`, none when the reader has gone).
int roll_characters(const RollRequest& request, Clock& clock, std::FILE* out, std::FILE* err);

}  // namespace tarbik
