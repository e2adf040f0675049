"""The sheet screen of real runs: its layout and colours, values that obey
the rules for the chosen race and profession, rolling again with "N", and
the keys that end the program from the sheet."""

import unittest

import harness
from harness import ATTRIBUTES, FG, BG, Session

BONUS = {1: -5, 2: -4, 3: -4, 4: -3, 5: -3, 6: -2, 7: -2, 8: -1, 9: -1, 10: 0, 11: 0, 12: 0,
         13: 1, 14: 1, 15: 2, 16: 2, 17: 3, 18: 3, 19: 4, 20: 4, 21: 5}

# code: sheet name, size class, objects and mechanisms perception bonus, movement base
RACES = {
    1: ("HOBIT", "A", 0, 5, 10),
    2: ("KUDUK", "A", 0, 5, 9),
    3: ("TRPASLIK", "A", 5, 0, 8),
    4: ("ELF", "B", 0, 5, 12),
    5: ("CLOVEK", "B", 0, 0, 11),
    6: ("BARBAR", "B", 5, 0, 12),
    7: ("KROLL", "C", 5, 0, 11),
}


def magic_by(attribute, top):
    def rule(values):
        v = values[attribute]
        return 9 if v >= top else 8 if v >= 12 else 7 if v >= 8 else 0
    return rule


def no_magic(values):
    return 0


# code: sheet name, hit point base, magic rule
PROFESSIONS = {
    1: ("VALECNIK", 10, no_magic),
    2: ("HRANICAR", 8, no_magic),
    3: ("ALCHYMISTA", 7, magic_by("dexterity", 17)),
    4: ("KOUZELNIK", 6, magic_by("intelligence", 18)),
    5: ("ZLODEJ", 6, no_magic),
}

# Attribute ranges (strength, dexterity, constitution, intelligence, charisma)
# of the pairs under test, after the profession's rolls and the race's corrections.
RANGES = {
    (1, 4): [(3, 8), (11, 16), (8, 13), (12, 17), (16, 21)],
    (2, 3): [(5, 10), (14, 19), (13, 18), (9, 14), (7, 12)],
    (3, 1): [(14, 19), (7, 12), (16, 21), (8, 13), (7, 12)],
    (4, 2): [(11, 16), (10, 15), (6, 11), (14, 19), (8, 18)],
    (5, 5): [(6, 16), (14, 19), (9, 14), (10, 15), (12, 17)],
    (6, 4): [(10, 15), (8, 13), (11, 16), (14, 19), (11, 16)],
    (7, 3): [(11, 16), (9, 14), (15, 20), (2, 7), (1, 11)],
}

# race, profession, the key that rolls again, the key that ends
CASES = [
    (1, 4, "n", ["k"]),
    (2, 3, "N", ["K"]),
    (3, 1, "n", ["Escape"]),
    (4, 2, "N", ["Enter"]),
    (5, 5, "n", ["Space"]),
    (6, 4, "N", ["Up"]),
    (7, 3, "n", ["x"]),
]

# The action prompt of row 24, piece by piece, with its colours.
ACTION_PIECES = [
    ("Co chcete udelat? ", 11),
    ("Export textu do souboru ", 7),
    ("(E)", 15),
    (", Znovu nahazet", 7),
    (" (N)", 15),
    (", Konec", 7),
    (" (K)", 15),
]


class Sheet(unittest.TestCase):
    def check_values(self, values, race, profession):
        race_name, size, objects_bonus, mechanisms_bonus, movement_base = RACES[race]
        profession_name, hit_point_base, magic_rule = PROFESSIONS[profession]
        self.assertEqual((values["race_name"], values["profession_name"]), (race_name, profession_name))
        for attribute, (low, high) in zip(ATTRIBUTES, RANGES[(race, profession)]):
            value = values[attribute]
            self.assertTrue(low <= value <= high, f"{attribute} {value} outside {low}..{high}")
            self.assertEqual(values[attribute + "_bonus"], BONUS[value], f"bonus of {attribute} {value}")
        self.assertEqual(values["hit_points"], hit_point_base + values["constitution_bonus"])
        self.assertEqual(values["magic_points"], magic_rule(values))
        self.assertEqual(values["size_class"], size)
        self.assertEqual(values["objects_perception"], values["intelligence"] + objects_bonus)
        self.assertEqual(values["mechanisms_perception"], values["intelligence"] // 2 + mechanisms_bonus)
        carry = values["load1"]
        self.assertEqual(carry, 360 + 30 * values["strength_bonus"])
        self.assertEqual([values[f"load{n}"] for n in (2, 3, 4)], [2 * carry, 3 * carry, 4 * carry])
        self.assertEqual(
            values["movement"], movement_base + 2 * values["strength_bonus"] + values["dexterity_bonus"]
        )

    def check_colours(self, screen):
        def segment(row, first, last, colour):
            self.assertEqual(
                screen.colours_of(row, first, last), {(FG[colour], BG[0])}, f"row {row}, columns {first}-{last}"
            )

        segment(1, 1, 80, 12)
        for row in range(3, 8):
            segment(row, 1, 80, 9)
        segment(9, 1, 80, 14)
        segment(10, 1, 80, 14)
        segment(11, 1, 80, 9)
        segment(13, 1, 8, 14)
        segment(13, 9, 80, 9)
        segment(14, 1, 80, 9)
        segment(16, 1, 80, 14)
        for row in range(17, 21):
            segment(row, 1, 80, 9)
        segment(22, 1, 80, 15)
        segment(23, 1, 79, 15)
        self.assertEqual(len(screen.text_cells(23)), 79, "the separator is 79 columns")
        column = 1
        for text, colour in ACTION_PIECES:
            segment(24, column, column + len(text) - 1, colour)
            column += len(text)
        self.assertEqual(column - 1, 75, "the action prompt is 75 characters")

    def test_sheets_of_several_pairs(self):
        for race, profession, again, end in CASES:
            with self.subTest(race=race, profession=profession), Session() as s:
                screen = harness.go_to(s, "sheet", race, profession)
                sheets = []
                for roll in range(3):
                    if roll:
                        screen = harness.next_sheet(s, again)
                    values = harness.read_sheet(screen)
                    self.check_values(values, race, profession)
                    self.check_colours(screen)
                    self.assertEqual(screen.cursor, (25, 1), "the key is awaited on row 25")
                    sheets.append(values)
                names = {(v["race_name"], v["profession_name"]) for v in sheets}
                self.assertEqual(len(names), 1, "the same race and profession on every pass")
                s.keys(*end)
                s.wait_for(harness.at_farewell, what=f"the farewell after {end}")
                self.assertEqual(s.wait_exit(), 0)
                self.assertNotIn(b"Export tarbiku", s.log(), "no export")

    def test_wait_text_heads_every_pass(self):
        with Session() as s:
            harness.go_to(s, "sheet", 5, 1)
            harness.next_sheet(s, "n")
            harness.next_sheet(s, "N")
            s.type("k")
            s.wait_exit()
            plain = harness.strip_escapes(s.log())
            self.assertEqual(plain.count(b"Pockejte prosim..."), 3, "one wait text per pass")
            self.assertEqual(plain.count(b"Co chcete udelat?"), 3, "one sheet per pass")
            # The wait text comes before each sheet.
            first_wait = plain.index(b"Pockejte prosim...")
            self.assertLess(first_wait, plain.index(b"Co chcete udelat?"))


if __name__ == "__main__":
    harness.main()
