// A race or a profession looked up by the name a user types: the sheet's name
// (HOBIT, VALECNIK) or its Czech spelling (kudůk, válečník), in any case.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarbik {

// The code of the race or profession so named, or 0. The Czech letters are
// read in UTF-8, in either case; every other byte must match exactly, ASCII
// letters in either case.
std::int32_t race_named(std::string_view name);
std::int32_t profession_named(std::string_view name);

// The code of the race or profession whose sheet name (HOBIT, VALECNIK) is
// exactly `name`, or 0: a sheet or a row read back.
std::int32_t race_of_sheet_name(std::string_view name);
std::int32_t profession_of_sheet_name(std::string_view name);

// `typed` is `name`, a word in lower case UTF-8, with its letters (ASCII and
// Czech) in any case.
bool same_word(std::string_view typed, std::string_view name);

}  // namespace tarbik
