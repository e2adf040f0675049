// A race or a profession looked up by the name a user types: the sheet's name
// (HOBIT, VALECNIK) in any case, each letter with or without its Czech accent
// (kudůk, válečník, ČLOVEK, clověk).
#pragma once

#include <cstdint>
#include <string_view>

namespace tarbik {

// The code of the race or profession so named, or 0: a name matches when
// its letters without their accents do. The Czech letters are read in UTF-8,
// in either case; every other byte must match exactly, ASCII letters in
// either case.
std::int32_t race_named(std::string_view name);
std::int32_t profession_named(std::string_view name);

// The code of the race or profession whose sheet name (HOBIT, VALECNIK) is
// exactly `name`, or 0: a sheet or a row read back.
std::int32_t race_of_sheet_name(std::string_view name);
std::int32_t profession_of_sheet_name(std::string_view name);

// `typed` is `name`, a word in ASCII, with its letters in any case and each
// with or without its Czech accent.
bool same_word(std::string_view typed, std::string_view name);

}  // namespace tarbik
