"""The rules of character generation for the tests, apart from the
program's own tables: what a test expects of a sheet comes from here, so that
a wrong number in the program's tables is not also the number the test
expects. The tables are stated once, in rulebook.json beside this file; this
module reads them for the Python tests (the soak, end-to-end, browser and
Wine tests), and rulebook_header.py writes them out for the C++ tests
(rulebook.h), both through the names below.

Codes are the numbers typed at the prompts (race 1..7, profession 1..5);
attributes are always strength, dexterity, constitution, intelligence,
charisma (index 0..4).

rulebook.json holds, in the names of this module:
- RACES: code -> the name on the sheet, (span, base) per attribute (a die
  gives base + random_below(span)), the corrections of the attributes that
  the profession rolls again, size class, objects and mechanisms perception
  bonus, movement base;
- PROFESSIONS: code -> the name on the sheet, the two attributes rolled again
  in draw order as (attribute, span, base), hit point base, the magic rule:
  None or (attribute, the value from which it gives the top magic points);
- BONUSES: (highest value, bonus) from the lowest value up;
- MAGIC_POINTS: the top points, (lowest value, points) below the top from the
  highest step down (a lower value gives 0), and the range of the points of
  a profession with magic (one without has 0);
- GENERATOR: the multiplier and increment of the generator's 32-bit state;
- DERIVATIONS: the values derived from the attributes: the attribute whose
  bonus is added to the hit point base, the attribute of both perceptions
  (objects: its value, mechanisms: its value divided by the divisor, each
  plus the race's bonus), the carrying base (the base plus so much for each
  point of strength bonus, and the loads its 1 to `loads` times) and the
  movement (the race's base plus so much for each point of the strength and
  of the dexterity bonus);
- PAIR_RANGES: (race, profession) -> the range of every attribute as the
  rules print it;
- FIELD_RANGES: the record's field name -> the range of the values that occur
  over all rolls of all pairs, each bound met by some roll (carry_base is
  always a multiple of 30).
"""

import collections
import json
import os

Race = collections.namedtuple(
    "Race", "name dice corrections size_class objects_perception_bonus mechanisms_perception_bonus movement_base")
Profession = collections.namedtuple("Profession", "name rerolls hit_point_base magic")
MagicPoints = collections.namedtuple("MagicPoints", "top steps range")
Generator = collections.namedtuple("Generator", "multiplier increment")
Derivations = collections.namedtuple(
    "Derivations", "hit_points_bonus_of perception_attribute mechanisms_perception_divisor carry_base "
    "carry_per_strength_bonus loads movement_per_strength_bonus movement_per_dexterity_bonus")

DATA_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rulebook.json")


def _load():
    with open(DATA_FILE, encoding="utf-8") as f:
        return json.load(f)


_DATA = _load()

ATTRIBUTES = _DATA["attributes"]
RACES = {
    r["code"]: Race(r["name"], [tuple(d) for d in r["dice"]], r["corrections"], r["size_class"],
                    r["objects_perception_bonus"], r["mechanisms_perception_bonus"], r["movement_base"])
    for r in _DATA["races"]
}
PROFESSIONS = {
    p["code"]: Profession(p["name"], [tuple(x) for x in p["rerolls"]], p["hit_point_base"],
                          None if p["magic"] is None else (p["magic"]["attribute"], p["magic"]["nine_from"]))
    for p in _DATA["professions"]
}
BONUSES = [tuple(b) for b in _DATA["bonuses"]]
MAGIC_POINTS = MagicPoints(_DATA["magic_points"]["nine"], [tuple(s) for s in _DATA["magic_points"]["steps"]],
                           tuple(_DATA["magic_points"]["range"]))
GENERATOR = Generator(_DATA["generator"]["multiplier"], _DATA["generator"]["increment"])
_derivations = _DATA["derivations"]
# The two attributes by their index.
DERIVATIONS = Derivations(**dict(
    _derivations, hit_points_bonus_of=ATTRIBUTES.index(_derivations["hit_points_bonus_of"]),
    perception_attribute=ATTRIBUTES.index(_derivations["perception_attribute"])))
_STRENGTH, _DEXTERITY = ATTRIBUTES.index("strength"), ATTRIBUTES.index("dexterity")

RACE_CODES = {race.name: code for code, race in RACES.items()}
PROFESSION_CODES = {profession.name: code for code, profession in PROFESSIONS.items()}
PAIR_RANGES = {}
for _pair, _ranges in _DATA["pair_ranges"].items():
    _race, _profession = _pair.split(" ")
    PAIR_RANGES[RACE_CODES[_race], PROFESSION_CODES[_profession]] = [tuple(r) for r in _ranges]
FIELD_RANGES = {field: tuple(r) for field, r in _DATA["field_ranges"].items()}


def bonus(value):
    """The bonus of an attribute value 1..21."""
    for highest, result in BONUSES:
        if value <= highest:
            return result
    return BONUSES[-1][1]


def attribute_range(race, profession, k):
    """The lowest and highest value of attribute k for the pair, as the
    rules print them (the C++ tests check them against the dice)."""
    return PAIR_RANGES[race, profession][k]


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
        state = (state * GENERATOR.multiplier + GENERATOR.increment) % 2**32
        return (state * n) >> 32

    values = [random_below(span) + base for span, base in RACES[race].dice]
    for attribute, span, base in PROFESSIONS[profession].rerolls:
        values[attribute] = random_below(span) + base + RACES[race].corrections[attribute]
    return tuple(values)


def magic_points(profession, attributes):
    rule = PROFESSIONS[profession].magic
    if rule is None:
        return 0
    attribute, nine_from = rule
    value = attributes[attribute]
    if value >= nine_from:
        return MAGIC_POINTS.top
    for lowest, points in MAGIC_POINTS.steps:
        if value >= lowest:
            return points
    return 0


def derive(race, profession, attributes):
    """Everything a sheet shows for the pair and its five attributes, by the
    record's field names; load1..load4 are the four carrying loads."""
    r, p = RACES[race], PROFESSIONS[profession]
    bonuses = [bonus(a) for a in attributes]
    values = {"race_name": r.name, "profession_name": p.name}
    for name, value, value_bonus in zip(ATTRIBUTES, attributes, bonuses):
        values[name] = value
        values[name + "_bonus"] = value_bonus
    d = DERIVATIONS
    carry = d.carry_base + d.carry_per_strength_bonus * bonuses[_STRENGTH]
    perception = attributes[d.perception_attribute]
    values.update({
        "hit_points": p.hit_point_base + bonuses[d.hit_points_bonus_of],
        "magic_points": magic_points(profession, attributes),
        "size_class": r.size_class,
        "objects_perception": perception + r.objects_perception_bonus,
        "mechanisms_perception": perception // d.mechanisms_perception_divisor + r.mechanisms_perception_bonus,
    })
    values.update({"load%d" % n: n * carry for n in range(1, d.loads + 1)})
    values["movement"] = (r.movement_base + d.movement_per_strength_bonus * bonuses[_STRENGTH] +
                          d.movement_per_dexterity_bonus * bonuses[_DEXTERITY])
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

