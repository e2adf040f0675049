// The character record, the race and profession codes and their names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarbik {

// Codes are the numbers the user types at the prompts.
enum class Race : std::int32_t { Hobit = 1, Kuduk, Trpaslik, Elf, Clovek, Barbar, Kroll };
enum class Profession : std::int32_t { Valecnik = 1, Hranicar, Alchymista, Kouzelnik, Zlodej };

inline constexpr std::int32_t kRaceCount = 7;
inline constexpr std::int32_t kProfessionCount = 5;

// Every character is rolled new, on the first level of experience.
inline constexpr std::int32_t kFirstLevel = 1;

struct CatalogueEntry {
    std::string_view menu_label;    // the prompt's line, " 1 - hobit"
    std::string_view sheet_name;    // the sheet's upper-case name, "HOBIT"
    std::string_view czech_name;    // as the rules spell it in Czech, in lower case UTF-8: "kud\u016fk"
};

// Indexed by code - 1.
inline constexpr std::array<CatalogueEntry, kRaceCount> race_catalogue{{
    {" 1 - hobit", "HOBIT", "hobit"},
    {" 2 - kuduk", "KUDUK", "kud\u016fk"},
    {" 3 - trpaslik", "TRPASLIK", "trpasl\u00edk"},
    {" 4 - elf", "ELF", "elf"},
    {" 5 - clovek", "CLOVEK", "\u010dlov\u011bk"},
    {" 6 - barbar", "BARBAR", "barbar"},
    {" 7 - kroll", "KROLL", "kroll"},
}};

inline constexpr std::array<CatalogueEntry, kProfessionCount> profession_catalogue{{
    {" 1 - valecnik", "VALECNIK", "v\u00e1le\u010dn\u00edk"},
    {" 2 - hranicar", "HRANICAR", "hrani\u010d\u00e1\u0159"},
    {" 3 - alchymista", "ALCHYMISTA", "alchymista"},
    {" 4 - kouzelnik", "KOUZELNIK", "kouzeln\u00edk"},
    {" 5 - zlodej", "ZLODEJ", "zlod\u011bj"},
}};

constexpr bool is_race_code(std::int32_t code) { return code >= 1 && code <= kRaceCount; }
constexpr bool is_profession_code(std::int32_t code) {
    return code >= 1 && code <= kProfessionCount;
}

// Lookups for valid codes only.
constexpr const CatalogueEntry& race_entry(std::int32_t code) {
    return race_catalogue[static_cast<std::size_t>(code - 1)];
}
constexpr const CatalogueEntry& profession_entry(std::int32_t code) {
    return profession_catalogue[static_cast<std::size_t>(code - 1)];
}

// One character. At program start every number is 0 and every text empty.
struct CharacterSheet {
    std::int32_t race = 0;        // Race code, written by the race prompt
    std::int32_t profession = 0;  // Profession code, written by the profession prompt
    // The sheet's names of the race and the profession, from the catalogues.
    std::string_view race_name;
    std::string_view profession_name;
    std::int32_t strength = 0;
    std::int32_t dexterity = 0;
    std::int32_t constitution = 0;
    std::int32_t intelligence = 0;
    std::int32_t charisma = 0;
    std::int32_t strength_bonus = 0;
    std::int32_t dexterity_bonus = 0;
    std::int32_t constitution_bonus = 0;
    std::int32_t intelligence_bonus = 0;
    std::int32_t charisma_bonus = 0;
    std::int32_t hit_points = 0;
    std::int32_t magic_points = 0;
    std::string_view size_class;  // one letter, from the race's traits
    std::int32_t objects_perception_bonus = 0;
    std::int32_t mechanisms_perception_bonus = 0;
    std::int32_t objects_perception = 0;
    std::int32_t mechanisms_perception = 0;
    std::int32_t carry_base = 0;
    std::int32_t movement_modifier = 0;
    std::int32_t movement = 0;

    friend bool operator==(const CharacterSheet&, const CharacterSheet&) = default;
};

}  // namespace tarbik
