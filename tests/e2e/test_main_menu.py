"""The main menu on a real terminal: its exact screen, the keys that redraw
it, and Escape straight to the farewell screen."""

import time
import unittest

import harness
from harness import FG, BG, Session

MENU = harness.MENU
TITLE = "   TARBIK - program na generovani osobniho deniku do DrD   verze 2.0b          "
BANNER = b"Tarbik verze 2.0b - autori projektu Tarbik, 2026\r\n"


def assert_menu(test: unittest.TestCase, screen: harness.Screen) -> None:
    test.assertEqual(screen.rows, MENU, screen.dump())
    test.assertEqual(screen.cursor, (7, 1), "the menu waits at the start of row 7")
    title_cells = screen.cells[0][:79]
    test.assertEqual("".join(c.ch for c in title_cells), TITLE)
    test.assertEqual({c.bg for c in title_cells}, {BG[1]}, "the blue bar covers columns 1 to 79")
    test.assertEqual({c.fg for c in title_cells if c.ch != " "}, {FG[14]}, "yellow title")
    test.assertNotEqual(screen.cells[0][79].bg, BG[1], "column 80 keeps the cleared colour")
    for row in (3, 4):
        test.assertEqual(screen.colours_of(row), {(FG[15], BG[0])}, f"row {row} white on black")
    test.assertEqual(screen.colours_of(6), {(FG[7], BG[0])}, "row 6 light grey on black")


class MainMenu(unittest.TestCase):
    def test_first_screen(self):
        with Session() as s:
            screen = s.wait_for(harness.at_menu, what="the main menu")
            assert_menu(self, screen)
            self.assertTrue(screen.cursor_visible)
            log = s.log()
            self.assertIn(BANNER, log, "the start banner is written, with its line end")
            self.assertLess(log.index(BANNER), log.index(b"TARBIK - program"), "banner before the menu")

    def test_other_keys_redraw_the_menu(self):
        # Each key is tried on a fresh run: the first redraw is the one that
        # differs from the first display (cleared in light grey on black
        # instead of the start-up colours), so it must send output.
        keys = [
            ("letter", ["x"]),
            ("digit", ["1"]),
            ("blank", ["Space"]),
            ("Tab", ["Tab"]),
            ("Backspace", ["BSpace"]),
            ("arrow key (two-part)", ["Up"]),
            ("function key (two-part)", ["F5"]),
            ("control character", ["C-a"]),
        ]
        for name, key in keys:
            with self.subTest(key=name), Session() as s:
                s.wait_for(harness.at_menu, what="the main menu")
                sent = len(s.log())
                s.keys(*key)
                s.wait_for_log(lambda data: len(data) > sent, what=f"the redraw after {name}")
                assert_menu(self, s.wait_for(harness.at_menu))
                self.assertIsNone(s.status(), "the program is still running")
                # Still at the menu: Enter now leads on to the race prompt.
                s.keys("Enter")
                s.wait_for(harness.at_race_prompt, what="the race prompt after Enter")

    def test_escape_shows_the_farewell_and_ends(self):
        with Session() as s:
            s.wait_for(harness.at_menu, what="the main menu")
            pressed = time.monotonic()
            s.keys("Escape")
            screen = s.wait_for(harness.at_farewell, what="the farewell screen")
            status = s.wait_exit()
            ended = time.monotonic()
            self.assertEqual(status, 0)
            self.assertGreaterEqual(ended - pressed, 0.45, "the farewell pauses 500 ms before the end")
            for row in (1, 2, 3):
                self.assertEqual(screen.colours_of(row), {(FG[15], BG[0])}, f"farewell row {row} white on black")
            self.assertEqual(screen.rows[3:], [""] * 22, "nothing below the three farewell lines")

            before, after = s.stty()
            self.assertIsNotNone(before)
            self.assertEqual(before, after, "terminal modes restored")

            screen = s.shell_ready()
            self.assertEqual(screen.rows[:3], harness.FAREWELL, "the farewell stays on the console")
            self.assertEqual(screen.cursor, (4, len(harness.PROMPT) + 1), "the shell prompt lands on row 4")
            self.assertTrue(screen.cursor_visible)
            self.assertNotIn(b"Zadej rasu", s.log(), "the race is never asked")
            self.assertTrue(s.autowrap_on(), "autowrap switched back on")


if __name__ == "__main__":
    harness.main()
