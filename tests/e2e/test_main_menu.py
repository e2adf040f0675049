"""The main menu on a real terminal: its exact screen, the keys that redraw
it, and Escape straight to the farewell screen."""

import time
import unittest

import harness
import screens
from harness import Session
from screens import FG, BG

class MainMenu(unittest.TestCase):
    def test_first_screen(self):
        with Session() as s:
            screen = s.wait_for(screens.at_menu, what="the main menu")
            screens.assert_menu(self, screen)
            self.assertTrue(screen.cursor_visible)
            log = s.log()
            self.assertIn(screens.BANNER, log, "the start banner is written, with its line end")
            self.assertLess(log.index(screens.BANNER), log.index(b"TARBIK - program"), "banner before the menu")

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
                s.wait_for(screens.at_menu, what="the main menu")
                sent = len(s.log())
                s.keys(*key)
                s.wait_for_log(lambda data: len(data) > sent, what=f"the redraw after {name}")
                screens.assert_menu(self, s.wait_for(screens.at_menu))
                self.assertIsNone(s.status(), "the program is still running")
                # Still at the menu: Enter now leads on to the race prompt.
                s.keys("Enter")
                s.wait_for(screens.at_race_prompt, what="the race prompt after Enter")

    def test_escape_shows_the_farewell_and_ends(self):
        with Session() as s:
            s.wait_for(screens.at_menu, what="the main menu")
            pressed = time.monotonic()
            s.keys("Escape")
            screen = s.wait_for(screens.at_farewell, what="the farewell screen")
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
            self.assertEqual(screen.rows[:3], screens.FAREWELL, "the farewell stays on the console")
            self.assertEqual(screen.cursor, (4, len(harness.PROMPT) + 1), "the shell prompt lands on row 4")
            self.assertTrue(screen.cursor_visible)
            self.assertNotIn(b"Zadej rasu", s.log(), "the race is never asked")
            self.assertTrue(s.autowrap_on(), "autowrap switched back on")


if __name__ == "__main__":
    harness.main()
