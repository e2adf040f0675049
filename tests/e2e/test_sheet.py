"""The sheet screen of real runs: its layout and colours, values that obey
the rules for the chosen race and profession, rolling again with "N", and
the keys that end the program from the sheet."""

import unittest

import harness
import screens
import rulebook
from harness import Session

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

class Sheet(unittest.TestCase):
    def check_values(self, values, race, profession):
        self.assertEqual(rulebook.check(values, race, profession), [], values)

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
                    screens.assert_sheet_colours(self, screen)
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
