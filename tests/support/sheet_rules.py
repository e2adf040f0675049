"""What a sheet screen may show: its fixed texts and colours, and the values
that the rulebook gives for the race and profession it names."""

import re

import rulebook
from screens import ACTION_PROMPT, SEPARATOR

ATTRIBUTE_LABELS = ["Sila", "Obratnost", "Odolnost", "Inteligence", "Charisma"]
LOAD_LABELS = ["zadne nalozeni - ", "mirne nalozeni - ", "stredni naloz. - ", "velke nalozeni - "]
NUMBER = r"(0|-?[1-9][0-9]*)"

# Foreground of the first character (not a blank) of each row that shows text.
ROW_COLOURS = {0: 12, 2: 9, 3: 9, 4: 9, 5: 9, 6: 9, 8: 14, 9: 14, 10: 9, 12: 14, 13: 9, 15: 14,
               16: 9, 17: 9, 18: 9, 19: 9, 21: 15, 22: 15, 23: 11}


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
    if head is None or head[0] not in rulebook.RACE_CODES or head[1] not in rulebook.PROFESSION_CODES:
        return None, problems + ["unknown race or profession in %r" % rows[0]]
    race, profession = rulebook.RACE_CODES[head[0]], rulebook.PROFESSION_CODES[head[1]]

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
    if rows[22] != SEPARATOR:
        problems.append("row 23 is not the separator: %r" % rows[22])
    if rows[23] != ACTION_PROMPT:
        problems.append("row 24: %r" % rows[23])
    if problems:
        return None, problems

    values = {"race_name": head[0], "profession_name": head[1], "hit_points": hp[0],
              "magic_points": magic[0], "size_class": size[0], "objects_perception": objects[0],
              "mechanisms_perception": mechanisms[0], "movement": movement[0]}
    for k, name in enumerate(rulebook.ATTRIBUTES):
        values[name] = attributes[k]
        values[name + "_bonus"] = bonuses[k]
    for k in range(4):
        values["load%d" % (k + 1)] = loads[k][0]
    problems += rulebook.check(values, race, profession)
    for r, colour in ROW_COLOURS.items():
        if colours.get(r) != colour:
            problems.append("row %d in colour %r, not %d" % (r + 1, colours.get(r), colour))
    return (race, profession, tuple(attributes)), problems
