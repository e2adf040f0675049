#include "rules/catalogue_names.h"

#include <array>
#include <cstddef>

#include "base/letter_case.h"
#include "rules/character.h"

namespace tarbik {

namespace {

// The Czech letters outside ASCII, capital and small, in UTF-8, each with the
// ASCII letter it is without its accent.
struct AccentedLetter {
    std::string_view capital;
    std::string_view small;
    char plain;
};
constexpr std::array<AccentedLetter, 15> kCzechLetters{{
    {"\u00c1", "\u00e1", 'a'}, {"\u010c", "\u010d", 'c'}, {"\u010e", "\u010f", 'd'}, {"\u00c9", "\u00e9", 'e'},
    {"\u011a", "\u011b", 'e'}, {"\u00cd", "\u00ed", 'i'}, {"\u0147", "\u0148", 'n'}, {"\u00d3", "\u00f3", 'o'},
    {"\u0158", "\u0159", 'r'}, {"\u0160", "\u0161", 's'}, {"\u0164", "\u0165", 't'}, {"\u00da", "\u00fa", 'u'},
    {"\u016e", "\u016f", 'u'}, {"\u00dd", "\u00fd", 'y'}, {"\u017d", "\u017e", 'z'},
}};

// The first letter of `typed` in small ASCII without its accent, taken off
// `typed`; a byte that is no letter is given as it is.
constexpr char take_plain_letter(std::string_view& typed) {
    for (const AccentedLetter& letter : kCzechLetters) {
        for (const std::string_view form : {letter.small, letter.capital}) {
            if (typed.starts_with(form)) {
                typed.remove_prefix(form.size());
                return letter.plain;
            }
        }
    }
    const char ch = lower_case(typed.front());
    typed.remove_prefix(1);
    return ch;
}

// `typed` spells the ASCII `name` with its letters in any case, each with or
// without its Czech accent.
constexpr bool same_plain_letters(std::string_view typed, std::string_view name) {
    for (const char expected : name) {
        if (typed.empty() || take_plain_letter(typed) != lower_case(expected)) return false;
    }
    return typed.empty();
}

template <std::size_t N>
constexpr std::int32_t code_named(std::string_view typed, const std::array<CatalogueEntry, N>& catalogue) {
    for (std::size_t i = 0; i < N; ++i) {
        if (same_plain_letters(typed, catalogue[i].sheet_name)) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

template <std::size_t N>
constexpr std::int32_t code_of_sheet_name(std::string_view name, const std::array<CatalogueEntry, N>& catalogue) {
    for (std::size_t i = 0; i < N; ++i) {
        // No case folding here, unlike code_named: a sheet name in other capitals gives 0.
        if (catalogue[i].sheet_name == name) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

static_assert(same_plain_letters("\u010cLOV\u011aK", "CLOVEK"));
static_assert(same_plain_letters("clov\u011bk", "clovek"));
static_assert(!same_plain_letters("\u010dlov\u011bkx", "clovek"));
static_assert(!same_plain_letters("\u010dlov\u011b", "clovek"));

}  // namespace

bool same_word(std::string_view typed, std::string_view name) { return same_plain_letters(typed, name); }

std::int32_t race_named(std::string_view name) { return code_named(name, race_catalogue); }

std::int32_t profession_named(std::string_view name) {
    return code_named(name, profession_catalogue);
}

std::int32_t race_of_sheet_name(std::string_view name) { return code_of_sheet_name(name, race_catalogue); }

std::int32_t profession_of_sheet_name(std::string_view name) {
    return code_of_sheet_name(name, profession_catalogue);
}

}  // namespace tarbik
