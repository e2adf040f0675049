#!/usr/bin/env python3
"""Writes the rulebook's tables (rulebook.json, as rulebook.py reads them) as
C++ for rulebook.h, which declares their types and includes the file written.
The build runs it; usage: rulebook_header.py OUTPUT
"""

import sys

import rulebook


def die(span, base):
    return "{%d, %d}" % (span, base)


def cpp_range(r):
    return "{%d, %d}" % r


def consecutive_codes(table, what):
    if sorted(table) != list(range(1, len(table) + 1)):
        sys.exit("rulebook.json: the %s codes are not 1..%d" % (what, len(table)))


def tables():
    consecutive_codes(rulebook.RACES, "race")
    consecutive_codes(rulebook.PROFESSIONS, "profession")
    races, professions = len(rulebook.RACES), len(rulebook.PROFESSIONS)
    out = []
    w = out.append
    w("// Written by the build from tests/support/rulebook.json (rulebook_header.py);")
    w("// included by rulebook.h, which declares the types.")
    w("#pragma once")
    w("")
    w("namespace tarbik::rulebook {")
    w("")
    w("static_assert(kAttributes == %d);" % len(rulebook.ATTRIBUTES))
    w("inline constexpr int kRaces = %d;" % races)
    w("inline constexpr int kProfessions = %d;" % professions)
    w("")
    w("// Indexed by race code - 1.")
    w("inline constexpr std::array<RaceRules, kRaces> kRaceRules{{")
    for code in range(1, races + 1):
        r = rulebook.RACES[code]
        w('    {"%s", {{%s}}, {%s}, "%s", %d, %d, %d},' % (
            r.name, ", ".join(die(*d) for d in r.dice), ", ".join(str(c) for c in r.corrections), r.size_class,
            r.objects_perception_bonus, r.mechanisms_perception_bonus, r.movement_base))
    w("}};")
    w("")
    w("// Indexed by profession code - 1.")
    w("inline constexpr std::array<ProfessionRules, kProfessions> kProfessionRules{{")
    for code in range(1, professions + 1):
        p = rulebook.PROFESSIONS[code]
        magic = ("kNoMagic", 0) if p.magic is None else p.magic
        w('    {"%s", {%s}, {{%s}}, %d, %s, %d},' % (
            p.name, ", ".join(str(a) for a, _, _ in p.rerolls), ", ".join(die(span, base) for _, span, base in p.rerolls),
            p.hit_point_base, magic[0], magic[1]))
    w("}};")
    w("")
    w("inline constexpr std::array<BonusStep, %d> kBonuses{{" % len(rulebook.BONUSES))
    w("    %s," % ", ".join("{%d, %d}" % b for b in rulebook.BONUSES))
    w("}};")
    w("")
    w("inline constexpr std::int32_t kTopMagicPoints = %d;" % rulebook.MAGIC_POINTS.top)
    w("inline constexpr std::array<MagicStep, %d> kMagicSteps{{" % len(rulebook.MAGIC_POINTS.steps))
    w("    %s," % ", ".join("{%d, %d}" % s for s in rulebook.MAGIC_POINTS.steps))
    w("}};")
    w("inline constexpr Range kMagicPoints%s;" % cpp_range(rulebook.MAGIC_POINTS.range))
    w("")
    w("inline constexpr std::uint32_t kGeneratorMultiplier = %du;" % rulebook.GENERATOR.multiplier)
    w("inline constexpr std::uint32_t kGeneratorIncrement = %du;" % rulebook.GENERATOR.increment)
    w("")
    d = rulebook.DERIVATIONS
    w("inline constexpr std::size_t kStrength = %d;" % rulebook.ATTRIBUTES.index("strength"))
    w("inline constexpr std::size_t kDexterity = %d;" % rulebook.ATTRIBUTES.index("dexterity"))
    w("inline constexpr std::size_t kHitPointsBonusOf = %d;" % d.hit_points_bonus_of)
    w("inline constexpr std::size_t kPerceptionAttribute = %d;" % d.perception_attribute)
    w("inline constexpr std::int32_t kMechanismsPerceptionDivisor = %d;" % d.mechanisms_perception_divisor)
    w("inline constexpr std::int32_t kCarryBase = %d;" % d.carry_base)
    w("inline constexpr std::int32_t kCarryPerStrengthBonus = %d;" % d.carry_per_strength_bonus)
    w("inline constexpr std::int32_t kLoads = %d;" % d.loads)
    w("inline constexpr std::int32_t kMovementPerStrengthBonus = %d;" % d.movement_per_strength_bonus)
    w("inline constexpr std::int32_t kMovementPerDexterityBonus = %d;" % d.movement_per_dexterity_bonus)
    w("")
    w("// By race code - 1, then profession code - 1.")
    w("inline constexpr std::array<std::array<std::array<Range, kAttributes>, kProfessions>, kRaces> kPairRanges{{")
    for race in range(1, races + 1):
        w("    {{")
        for profession in range(1, professions + 1):
            ranges = rulebook.PAIR_RANGES[race, profession]
            w("        {{%s}},  // %s %s" % (", ".join(cpp_range(r) for r in ranges), rulebook.RACES[race].name,
                                            rulebook.PROFESSIONS[profession].name))
        w("    }},")
    w("}};")
    w("")
    w("inline constexpr std::array<FieldRange, %d> kFieldRanges{{" % len(rulebook.FIELD_RANGES))
    for field, r in rulebook.FIELD_RANGES.items():
        w('    {"%s", %s},' % (field, cpp_range(r)))
    w("}};")
    w("")
    w("}  // namespace tarbik::rulebook")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: rulebook_header.py OUTPUT")
    text = tables()
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
