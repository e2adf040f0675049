// tarbik --rasa R --povolani P [--pocet N] [--cas HH:MM:SS.hh] [--format F]
// [--oddelovac Z]: characters rolled as the program's passes roll them,
// written to standard output without the screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "base/generator.h"
#include "base/clock.h"
#include "sheet/sheet_columns.h"

namespace tarbik {

enum class RollFormat {
    Sheet,  // denik: the export file's 27 lines, a form feed between two characters
    Csv,    // csv: RFC 4180, a header row and a row per character
    Json,   // json: JSON Lines, an object per character
    Html,   // html: the printed sheet, an A4 page per character
};

inline constexpr std::int32_t kMostCharacters = 100'000;


// A drawn race or profession in a RollRequest's list ("nahodne").
inline constexpr std::int32_t kDrawn = 0;

struct RollRequest {
    // The k-th character (from 0) takes the entry k modulo the list's size:
    // a valid code, or kDrawn. Never empty.
    std::vector<std::int32_t> races{1};
    std::vector<std::int32_t> professions{1};
    std::int32_t count = 1;         // 1..kMostCharacters
    std::optional<TimeOfDay> time;  // the first character's; the clock's now when none
    RollFormat format = RollFormat::Sheet;
    char separator = ',';  // Csv: one of kCsvSeparators
};

// Rolls the characters: each seeded as randomize seeds a pass at its time of
// the run (app/batch_times.h), the first at the start time. Returns the exit
// status: 0, or 1 when the output could not be written (with a message on
// `err`, none when the reader has gone).
int roll_characters(const RollRequest& request, Clock& clock, std::FILE* out, std::FILE* err);

}  // namespace tarbik
