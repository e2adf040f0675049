"""The rules of character generation, written out once for the Python tests
(the soak, end-to-end and browser tests), by hand and apart from the
program's own tables: the dice, a roll from the clock's seed and the values
derived from the attributes.

Codes are the numbers typed at the prompts (race 1..7, profession 1..5);
attributes are always strength, dexterity, constitution, intelligence,
charisma (index 0..4).
"""

import collections

ATTRIBUTES = ["strength", "dexterity", "constitution", "intelligence", "charisma"]

Race = collections.namedtuple(
    "Race", "name dice corrections size_class objects_perception_bonus mechanisms_perception_bonus movement_base")
Profession = collections.namedtuple("Profession", "name rerolls hit_point_base magic")

# code: name on the sheet, (span, base) per attribute, the corrections of the
# attributes that the profession rolls again, size class, objects and
# mechanisms perception bonus, movement base
RACES = {
    1: Race("HOBIT", [(6, 3), (6, 11), (6, 8), (6, 10), (11, 8)], [-5, 2, 0, -2, 3], "A", 0, 5, 10),
    2: Race("KUDUK", [(6, 5), (6, 10), (6, 10), (6, 9), (6, 7)], [-3, 1, 1, -2, 0], "A", 0, 5, 9),
    3: Race("TRPASLIK", [(6, 7), (6, 7), (6, 12), (6, 8), (6, 7)], [1, -2, 3, -3, -2], "A", 5, 0, 8),
    4: Race("ELF", [(6, 6), (6, 10), (6, 6), (6, 12), (11, 8)], [0, 1, -4, 2, 2], "B", 0, 5, 12),
    5: Race("CLOVEK", [(11, 6), (6, 9), (6, 9), (6, 10), (16, 2)], [0, 0, 0, 0, 0], "B", 0, 0, 11),
    6: Race("BARBAR", [(6, 10), (6, 8), (6, 11), (6, 6), (16, 1)], [1, -1, 1, 0, -2], "B", 5, 0, 12),
    7: Race("KROLL", [(6, 11), (6, 5), (6, 13), (6, 2), (11, 1)], [3, -4, 3, -6, -5], "C", 5, 0, 11),
}

# code: name on the sheet, the two attributes rolled again in draw order as
# (attribute, span, base), hit point base, magic rule: None or
# (attribute, the value that gives 9)
PROFESSIONS = {
    1: Profession("VALECNIK", [(0, 6, 13), (2, 6, 13)], 10, None),
    2: Profession("HRANICAR", [(0, 6, 11), (3, 6, 12)], 8, None),
    3: Profession("ALCHYMISTA", [(1, 6, 13), (2, 6, 12)], 7, (1, 17)),
    4: Profession("KOUZELNIK", [(3, 6, 14), (4, 6, 13)], 6, (3, 18)),
    5: Profession("ZLODEJ", [(1, 6, 14), (4, 6, 12)], 6, None),
}

RACE_CODES = {race.name: code for code, race in RACES.items()}
PROFESSION_CODES = {profession.name: code for code, profession in PROFESSIONS.items()}


def bonus(value):
    """The bonus of an attribute value 1..21."""
    for top, result in ((1, -5), (3, -4), (5, -3), (7, -2), (9, -1), (12, 0), (14, 1), (16, 2), (18, 3),
                        (20, 4)):
        if value <= top:
            return result
    return 5


def attribute_range(race, profession, k):
    """The lowest and highest value of attribute k for the pair."""
    for attribute, span, base in PROFESSIONS[profession].rerolls:
        if attribute == k:
            low = base + RACES[race].corrections[k]
            return low, low + span - 1
    span, base = RACES[race].dice[k]
    return base, base + span - 1


def seed_from_time(hour, minute, second, hundredths):
    """The generator's seed that a pass takes from the clock's time of day."""
    return ((second * 256 + hundredths) << 16) + hour * 256 + minute


def roll(seed, race, profession):
    """The five attributes that a pass rolls from a seed: the generator's
    seven draws, five for the race in attribute order, then the profession's
    two, each with its race's correction."""
    state = seed

    def random_below(n):
        nonlocal state
        state = (state * 134775813 + 1) % 2**32
        return (state * n) >> 32

    values = [random_below(span) + base for span, base in RACES[race].dice]
    for attribute, span, base in PROFESSIONS[profession].rerolls:
        values[attribute] = random_below(span) + base + RACES[race].corrections[attribute]
    return tuple(values)


def magic_points(profession, attributes):
    rule = PROFESSIONS[profession].magic
    if rule is None:
        return 0
    attribute, top = rule
    value = attributes[attribute]
    return 9 if value >= top else 8 if value >= 12 else 7 if value >= 8 else 0


def derive(race, profession, attributes):
    """Everything a sheet shows for the pair and its five attributes, by the
    record's field names; load1..load4 are the four carrying loads."""
    r, p = RACES[race], PROFESSIONS[profession]
    bonuses = [bonus(a) for a in attributes]
    values = {"race_name": r.name, "profession_name": p.name}
    for name, value, value_bonus in zip(ATTRIBUTES, attributes, bonuses):
        values[name] = value
        values[name + "_bonus"] = value_bonus
    carry = 360 + 30 * bonuses[0]
    values.update({
        "hit_points": p.hit_point_base + bonuses[2],
        "magic_points": magic_points(profession, attributes),
        "size_class": r.size_class,
        "objects_perception": attributes[3] + r.objects_perception_bonus,
        "mechanisms_perception": attributes[3] // 2 + r.mechanisms_perception_bonus,
        "load1": carry, "load2": 2 * carry, "load3": 3 * carry, "load4": 4 * carry,
        "movement": r.movement_base + 2 * bonuses[0] + bonuses[1],
    })
    return values


def check(values, race, profession):
    """Problems of a sheet's values (as derive names them) for the pair: every
    attribute within the pair's range, everything else as the rules derive it
    from the attributes. An empty list when the sheet obeys the rules."""
    problems = []
    attributes = [values[name] for name in ATTRIBUTES]
    for k, name in enumerate(ATTRIBUTES):
        low, high = attribute_range(race, profession, k)
        if not low <= attributes[k] <= high:
            problems.append("%s %d outside %d..%d" % (name, attributes[k], low, high))
    if problems:
        return problems
    for field, expected in derive(race, profession, attributes).items():
        if values.get(field) != expected:
            problems.append("%s %r, the rules give %r" % (field, values.get(field), expected))
    return problems

