"""The page on a touch screen (Chromium's touch emulation, a phone held
sideways): the keys below the screen send the bytes that typing sends, and
a whole session is played by taps alone, the file name typed on the phone's
own keyboard, which composes words before it hands them over."""

import unittest

import browser
from browser import ENDED_LINE, Session, check_sheet

import screens

PHONE = (844, 390)
# The buttons below the screen and the key typed at a desk that each stands for.
KEYS = [("1", "1"), ("2", "2"), ("3", "3"), ("4", "4"), ("5", "5"), ("6", "6"), ("7", "7"),
        ("E", "e"), ("N", "n"), ("K", "k"), ("Backspace", "BSpace"), ("Esc", "Escape"), ("Enter", "Enter")]


class Tapping:
    """The session with its keys tapped instead of typed, for the tmux tests' helpers."""

    def __init__(self, session: Session) -> None:
        self.session = session

    def type(self, text: str) -> None:
        for ch in text:
            self.session.tap(ch.upper())

    def keys(self, *names: str) -> None:
        for name in names:
            self.session.tap({"Escape": "Esc", "BSpace": "Backspace"}.get(name, name))

    def __getattr__(self, name: str):
        return getattr(self.session, name)


class Touch(unittest.TestCase):
    def test_tapped_keys_send_what_typing_sends(self):
        with Session(size=PHONE, touch=True) as s:
            screens.go_to(s, "race")
            self.assertIsNotNone(s.box("#keys"), "the keys shown on a touch screen")
            # Each as large as a thumb hits, the screen still whole above them.
            sizes = s.driver.execute_script(
                "return [...document.querySelectorAll('#keys button')].map((b) => [b.offsetWidth, b.offsetHeight]);")
            self.assertEqual(len(sizes), len(KEYS))
            for width, height in sizes:
                self.assertGreaterEqual(min(width, height), 40, sizes)
            # Held sideways, the keys stand beside the screen.
            self.assertLessEqual(s.box(".xterm-screen")["right"], s.box("#keys")["left"])
            first = len(s.reads())
            for label, key in KEYS:
                with self.subTest(key=label):
                    before = len(s.reads())
                    s.tap(label)
                    s.wait_until(lambda: len(s.reads()) > before, what=f"the tapped {label}")
                    s.keys(key)
                    s.wait_until(lambda: len(s.reads()) > before + 1, what=f"the typed {key}")
                    tapped, typed = s.reads()[before:before + 2]
                    self.assertEqual(tapped, typed)
            self.assertEqual(len(s.reads()), first + 2 * len(KEYS), "one read for each tap and each key")

    def test_whole_session_by_taps(self):
        with Session(size=PHONE, touch=True) as s:
            taps = Tapping(s)
            s.wait_for(screens.at_menu, what="the main menu")
            taps.keys("Enter")
            s.wait_for(screens.at_race_prompt, what="the race prompt")
            taps.type("35")
            taps.keys("BSpace")
            s.wait_for(lambda sc: sc.row(12).endswith("-> 3") and sc.cursor == (12, len(sc.row(12)) + 1),
                       what="5 taken back")
            taps.keys("Enter")
            s.wait_for(screens.at_profession_prompt, what="the profession prompt")
            screens.answer(taps, "1", lambda sc: sc.row(10).endswith("-> 1"))
            check_sheet(self, s.wait_for(screens.at_sheet, what="the sheet"))
            screen = screens.next_sheet(taps, "n")
            self.assertEqual(check_sheet(self, screen)[:2], (3, 1), "TRPASLIK VALECNIK again")
            sheet = screens.read_sheet(screen)

            taps.type("e")
            s.wait_for(screens.at_export_prompt, what="the export prompt")
            # A tap on the screen gives the terminal's text field the focus: the phone's keyboard opens.
            s.tap("screen")
            self.assertEqual(s.driver.execute_script("return document.activeElement.className;"),
                             "xterm-helper-textarea")
            # The keyboard hands over one word, then composes the next; a tapped
            # key comes after the word being composed.
            s.commit("post")
            s.wait_for(lambda sc: sc.row(3).endswith("TXT: post"), what="the committed word")
            s.compose("avax")
            taps.keys("BSpace")
            s.wait_for(lambda sc: sc.row(3).endswith("TXT: postava"), what="the composed word, less its x")
            taps.keys("Enter")
            s.wait_for(screens.at_farewell, what="the farewell")
            self.assertEqual(s.wait_download("postava.txt"), screens.expected_file(sheet))
            self.assertEqual(s.offered(), ["postava.txt"])
            self.assertEqual(s.line_text("saved"), "Ulozeno jako postava.txt")
            self.assertEqual(s.wait_ended()["ended_line"], ENDED_LINE)

            # The line's button starts a new run, and leaves the phone's
            # keyboard closed; Escape at its menu ends it.
            s.tap("Spustit znovu (Enter)")
            s.wait_for(screens.at_menu, what="the menu of the second run")
            self.assertNotEqual(s.driver.execute_script("return document.activeElement.className;"),
                                "xterm-helper-textarea", "the phone's keyboard not opened")
            taps.keys("Escape")
            s.wait_for(screens.at_farewell, what="the farewell of the second run")
            self.assertEqual(s.wait_ended()["status"], 0)

            # The Enter key starts a third run, and K ends it from the sheet.
            taps.keys("Enter")
            s.wait_for(screens.at_menu, what="the menu of the third run")
            screens.go_to(taps, "sheet", 7, 5)
            taps.type("k")
            s.wait_for(screens.at_farewell, what="the farewell after K")
            state = s.wait_ended()
            self.assertEqual((state["status"], state["runs"]), (0, 3))
            self.assertEqual(s.offered(), ["postava.txt"])
            self.assertEqual(s.console_errors(), [])


if __name__ == "__main__":
    browser.main()
