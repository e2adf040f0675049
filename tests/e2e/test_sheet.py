"""The sheet screen of real runs: its layout and colours, values that obey
the rules for the chosen race and profession, rolling again with "N", and
the keys that end the program from the sheet."""

import unittest

import harness
import screens
import rulebook
from harness import Session
from screens import FG, BG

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
        self.assertEqual(rulebook.check(values, race, profession), [], values)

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
                screen = screens.go_to(s, "sheet", race, profession)
                sheets = []
                for roll in range(3):
                    if roll:
                        screen = screens.next_sheet(s, again)
                    values = screens.read_sheet(screen)
                    self.check_values(values, race, profession)
                    self.check_colours(screen)
                    self.assertEqual(screen.cursor, (25, 1), "the key is awaited on row 25")
                    sheets.append(values)
                names = {(v["race_name"], v["profession_name"]) for v in sheets}
                self.assertEqual(len(names), 1, "the same race and profession on every pass")
                s.keys(*end)
                s.wait_for(screens.at_farewell, what=f"the farewell after {end}")
                self.assertEqual(s.wait_exit(), 0)
                self.assertNotIn(b"Export tarbiku", s.log(), "no export")

    def test_wait_text_heads_every_pass(self):
        with Session() as s:
            screens.go_to(s, "sheet", 5, 1)
            screens.next_sheet(s, "n")
            screens.next_sheet(s, "N")
            s.type("k")
            s.wait_exit()
            plain = screens.strip_escapes(s.log())
            self.assertEqual(plain.count(b"Pockejte prosim..."), 3, "one wait text per pass")
            self.assertEqual(plain.count(b"Co chcete udelat?"), 3, "one sheet per pass")
            # The wait text comes before each sheet.
            first_wait = plain.index(b"Pockejte prosim...")
            self.assertLess(first_wait, plain.index(b"Co chcete udelat?"))


if __name__ == "__main__":
    harness.main()
