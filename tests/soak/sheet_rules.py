"""What a sheet screen may show: its fixed texts and colours, and the values
that the rules give for the race and profession it names."""

import re

RACES = ["HOBIT", "KUDUK", "TRPASLIK", "ELF", "CLOVEK", "BARBAR", "KROLL"]
PROFESSIONS = ["VALECNIK", "HRANICAR", "ALCHYMISTA", "KOUZELNIK", "ZLODEJ"]

# (span, base) per race for strength, dexterity, constitution, intelligence, charisma.
RACE_ROLLS = [
    [(6, 3), (6, 11), (6, 8), (6, 10), (11, 8)],
    [(6, 5), (6, 10), (6, 10), (6, 9), (6, 7)],
    [(6, 7), (6, 7), (6, 12), (6, 8), (6, 7)],
    [(6, 6), (6, 10), (6, 6), (6, 12), (11, 8)],
    [(11, 6), (6, 9), (6, 9), (6, 10), (16, 2)],
    [(6, 10), (6, 8), (6, 11), (6, 6), (16, 1)],
    [(6, 11), (6, 5), (6, 13), (6, 2), (11, 1)],
]
# The two attributes each profession rolls again: (attribute, span, base).
REROLLS = [
    [(0, 6, 13), (2, 6, 13)],
    [(0, 6, 11), (3, 6, 12)],
    [(1, 6, 13), (2, 6, 12)],
    [(3, 6, 14), (4, 6, 13)],
    [(1, 6, 14), (4, 6, 12)],
]
CORRECTIONS = [
    [-5, 2, 0, -2, 3],
    [-3, 1, 1, -2, 0],
    [1, -2, 3, -3, -2],
    [0, 1, -4, 2, 2],
    [0, 0, 0, 0, 0],
    [1, -1, 1, 0, -2],
    [3, -4, 3, -6, -5],
]
HIT_POINT_BASE = [10, 8, 7, 6, 6]
SIZE_CLASS = ["A", "A", "A", "B", "B", "B", "C"]
OBJECTS_BONUS = [0, 0, 5, 0, 0, 5, 5]
MECHANISMS_BONUS = [5, 5, 0, 5, 0, 0, 0]
MOVEMENT_BASE = [10, 9, 8, 12, 11, 12, 11]
BONUS = {1: -5, 2: -4, 3: -4, 4: -3, 5: -3, 6: -2, 7: -2, 8: -1, 9: -1, 10: 0, 11: 0, 12: 0,
         13: 1, 14: 1, 15: 2, 16: 2, 17: 3, 18: 3, 19: 4, 20: 4, 21: 5}

ATTRIBUTE_LABELS = ["Sila", "Obratnost", "Odolnost", "Inteligence", "Charisma"]
LOAD_LABELS = ["zadne nalozeni - ", "mirne nalozeni - ", "stredni naloz. - ", "velke nalozeni - "]
PROMPT = "Co chcete udelat? Export textu do souboru (E), Znovu nahazet (N), Konec (K)"
NUMBER = r"(0|-?[1-9][0-9]*)"

# Foreground of the first character (not a blank) of each row that shows text.
ROW_COLOURS = {0: 12, 2: 9, 3: 9, 4: 9, 5: 9, 6: 9, 8: 14, 9: 14, 10: 9, 12: 14, 13: 9, 15: 14,
               16: 9, 17: 9, 18: 9, 19: 9, 21: 15, 22: 15, 23: 11}


def attribute_range(race, profession, k):
    for attribute, span, base in REROLLS[profession]:
        if attribute == k:
            low = base + CORRECTIONS[race][k]
            return low, low + span - 1
    span, base = RACE_ROLLS[race][k]
    return base, base + span - 1


def magic_points(profession, dexterity, intelligence):
    if profession == 2:
        return 9 if dexterity >= 17 else 8 if dexterity >= 12 else 7 if dexterity >= 8 else 0
    if profession == 3:
        return 9 if intelligence >= 18 else 8 if intelligence >= 12 else 7 if intelligence >= 8 else 0
    return 0


def match(pattern, text, what, problems):
    m = re.fullmatch(pattern, text)
    if m is None:
        problems.append("%s: %r" % (what, text))
        return None
    return [int(g) if re.fullmatch(NUMBER, g) else g for g in m.groups()]


def check_sheet(rows, colours):
    """rows: the 25 row texts (trailing blanks dropped); colours: row -> the
    foreground of its first character that is not a blank. Returns (race, profession, values) and
    a list of problems."""
    problems = []
    head = match(r"Rasa a povolani: (\w+) (\w+)", rows[0], "row 1", problems)
    if head is None or head[0] not in RACES or head[1] not in PROFESSIONS:
        return None, problems + ["unknown race or profession in %r" % rows[0]]
    race, profession = RACES.index(head[0]), PROFESSIONS.index(head[1])

    for r in (1, 7, 11, 14, 20, 24):
        if rows[r]:
            problems.append("row %d should be blank: %r" % (r + 1, rows[r]))
    attributes, bonuses = [], []
    for k, label in enumerate(ATTRIBUTE_LABELS):
        got = match(re.escape(label.ljust(12)) + NUMBER + " /" + NUMBER, rows[2 + k], label, problems)
        if got is None:
            return None, problems
        attributes.append(got[0])
        bonuses.append(got[1])
    hp = match(r"Zivoty:     " + NUMBER, rows[8], "hit points", problems)
    magic = match(r"Magy:       " + NUMBER, rows[9], "magic points", problems)
    size = match(r"Velikost:   ([ABC])", rows[10], "size class", problems)
    objects = match(r"Postreh: OBJEKTY - " + NUMBER + "%", rows[12], "objects", problems)
    mechanisms = match(r"         MECHAN\. - " + NUMBER + "%", rows[13], "mechanisms", problems)
    if rows[15] != "NOSNOST:":
        problems.append("row 16: %r" % rows[15])
    loads = [match(re.escape(label) + NUMBER + " mn", rows[16 + k], label, problems)
             for k, label in enumerate(LOAD_LABELS)]
    movement = match(r"Pohyblivost: " + NUMBER, rows[21], "movement", problems)
    if rows[22] != "\u2500" * 79:
        problems.append("row 23 is not the separator: %r" % rows[22])
    if rows[23] != PROMPT:
        problems.append("row 24: %r" % rows[23])
    if problems:
        return None, problems

    for k in range(5):
        low, high = attribute_range(race, profession, k)
        if not low <= attributes[k] <= high:
            problems.append("%s %d outside %d..%d" % (ATTRIBUTE_LABELS[k], attributes[k], low, high))
        elif bonuses[k] != BONUS[attributes[k]]:
            problems.append("%s %d with bonus %d" % (ATTRIBUTE_LABELS[k], attributes[k], bonuses[k]))
    want = {
        "hit points": (hp[0], HIT_POINT_BASE[profession] + bonuses[2]),
        "magic points": (magic[0], magic_points(profession, attributes[1], attributes[3])),
        "size class": (size[0], SIZE_CLASS[race]),
        "objects": (objects[0], attributes[3] + OBJECTS_BONUS[race]),
        "mechanisms": (mechanisms[0], attributes[3] // 2 + MECHANISMS_BONUS[race]),
        "movement": (movement[0], MOVEMENT_BASE[race] + 2 * bonuses[0] + bonuses[1]),
    }
    carry = 360 + 30 * bonuses[0]
    for k in range(4):
        want[LOAD_LABELS[k].strip(" -")] = (loads[k][0], (k + 1) * carry)
    for what, (got, expected) in want.items():
        if got != expected:
            problems.append("%s %r, the rules give %r" % (what, got, expected))
    for r, colour in ROW_COLOURS.items():
        if colours.get(r) != colour:
            problems.append("row %d in colour %r, not %d" % (r + 1, colours.get(r), colour))
    return (race, profession, tuple(attributes)), problems
