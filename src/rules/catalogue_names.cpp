#include "rules/catalogue_names.h"

#include <array>
#include <cstddef>

#include "base/letter_case.h"
#include "rules/character.h"

namespace tarbik {

namespace {

// The Czech letters outside ASCII, each capital beside its small letter.
struct CaseOfLetter {
    std::string_view capital;
    std::string_view small;
};
constexpr std::array<CaseOfLetter, 15> kCzechLetters{{
    {"\u00c1", "\u00e1"}, {"\u010c", "\u010d"}, {"\u010e", "\u010f"}, {"\u00c9", "\u00e9"},
    {"\u011a", "\u011b"}, {"\u00cd", "\u00ed"}, {"\u0147", "\u0148"}, {"\u00d3", "\u00f3"},
    {"\u0158", "\u0159"}, {"\u0160", "\u0161"}, {"\u0164", "\u0165"}, {"\u00da", "\u00fa"},
    {"\u016e", "\u016f"}, {"\u00dd", "\u00fd"}, {"\u017d", "\u017e"},
}};

// `typed` is `name` (lower case) with letters in any case.
constexpr bool same_name(std::string_view typed, std::string_view name) {
    while (!name.empty()) {
        if (typed.empty()) return false;
        bool matched = false;
        for (const CaseOfLetter& letter : kCzechLetters) {
            if (!name.starts_with(letter.small)) continue;
            for (const std::string_view form : {letter.small, letter.capital}) {
                if (!matched && typed.starts_with(form)) {
                    typed.remove_prefix(form.size());
                    matched = true;
                }
            }
            if (!matched) return false;
            name.remove_prefix(letter.small.size());
            break;
        }
        if (matched) continue;
        if (lower_case(typed.front()) != name.front()) return false;
        typed.remove_prefix(1);
        name.remove_prefix(1);
    }
    return typed.empty();
}

constexpr bool same_ascii_name(std::string_view typed, std::string_view sheet_name) {
    if (typed.size() != sheet_name.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (lower_case(typed[i]) != lower_case(sheet_name[i])) return false;
    }
    return true;
}

template <std::size_t N>
constexpr std::int32_t code_named(std::string_view typed, const std::array<CatalogueEntry, N>& catalogue) {
    for (std::size_t i = 0; i < N; ++i) {
        if (same_ascii_name(typed, catalogue[i].sheet_name) || same_name(typed, catalogue[i].czech_name)) {
            return static_cast<std::int32_t>(i + 1);
        }
    }
    return 0;
}

template <std::size_t N>
constexpr std::int32_t code_of_sheet_name(std::string_view name, const std::array<CatalogueEntry, N>& catalogue) {
    for (std::size_t i = 0; i < N; ++i) {
        if (catalogue[i].sheet_name == name) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

static_assert(same_name("\u010cLOV\u011aK", "\u010dlov\u011bk"));
static_assert(!same_name("clovek", "\u010dlov\u011bk"));
static_assert(!same_name("\u010dlov\u011bkx", "\u010dlov\u011bk"));

}  // namespace

bool same_word(std::string_view typed, std::string_view name) { return same_name(typed, name); }

std::int32_t race_named(std::string_view name) { return code_named(name, race_catalogue); }

std::int32_t profession_named(std::string_view name) {
    return code_named(name, profession_catalogue);
}

std::int32_t race_of_sheet_name(std::string_view name) { return code_of_sheet_name(name, race_catalogue); }

std::int32_t profession_of_sheet_name(std::string_view name) {
    return code_of_sheet_name(name, profession_catalogue);
}

}  // namespace tarbik
