"""Tarbik on its web page in headless Chromium: whole sessions typed at the
page as a person types them, with the screens, colours, keys and export file
of a terminal run; a session whose clock is frozen, so that its sheet is
known exactly; Ctrl-C; and the line below the screen that starts a new run."""

import datetime
import unittest

import browser
from browser import Session, assert_ended, check_sheet

import screens
from screens import BG, FG

import rulebook


class PageSession(unittest.TestCase):
    def test_whole_session_by_typing(self):
        with Session() as s:
            screen = s.wait_for(screens.at_menu, what="the main menu")
            screens.assert_menu(self, screen)
            self.assertIsNone(s.page_state()["ended_line"], "no line below the screen while the program runs")
            log = s.log()
            self.assertIn(screens.BANNER, log, "the start banner, with its line end")
            self.assertLess(log.index(screens.BANNER), log.index(b"TARBIK - program"))

            s.keys("x")
            s.wait_for_log(lambda data: data.count(b"TARBIK - program") == 2, what="the menu drawn again")
            screens.assert_menu(self, s.wait_for(screens.at_menu))

            s.keys("Enter")
            screens.assert_race_prompt(self, s.wait_for(screens.at_race_prompt, what="the race prompt"))
            for typed in ["0", "8", "abc", "-1", "$FFFFFFFF"]:
                with self.subTest(refused=typed):
                    screens.answer(s, typed, lambda sc: sc.row(12) == "Napis cislo od 1 do 7 -> " + typed)
                    screens.assert_race_prompt(self, s.wait_for(screens.at_race_prompt, what=f"the prompt after {typed!r}"))
            screens.answer(s, "6", lambda sc: sc.row(12).endswith("-> 6"))
            screens.assert_profession_prompt(self, s.wait_for(screens.at_profession_prompt))
            screens.answer(s, "4", lambda sc: sc.row(10).endswith("-> 4"))
            screen = s.wait_for(screens.at_sheet, what="the sheet")
            race, profession, _ = check_sheet(self, screen)
            self.assertEqual((race, profession), (6, 4), "BARBAR KOUZELNIK")

            for key in ("n", "N"):
                screen = screens.next_sheet(s, key)
                self.assertEqual(check_sheet(self, screen)[:2], (6, 4), "the same pair on every pass")
            sheet = screens.read_sheet(screen)

            s.type("e")
            screen = s.wait_for(screens.at_export_prompt, what="the export prompt")
            self.assertEqual(screen.rows, [screens.EXPORT_TITLE, "", screens.EXPORT_ASK.rstrip()] + [""] * 22)
            self.assertEqual(screen.colours_of(1), {(FG[13], BG[0])})
            # A name that no browser saves as it is: the reason, and the prompt again.
            screens.answer(s, "a/b", lambda sc: sc.row(3).endswith("TXT: a/b"))
            message = "Soubor a/b.txt nelze ulozit: system souboru takovy nazev neprijme."
            screen = s.wait_for(lambda sc: sc.row(5) == message and screens.at_export_retry(sc, 6),
                                what="the failure and the prompt again")
            self.assertEqual(screen.row(4), "Ukladam...")
            self.assertEqual(screen.colours_of(5), {(FG[12], BG[0])})
            self.assertEqual(s.downloaded(), [], "nothing offered under the bad name")

            screens.answer(s, "postava", lambda sc: sc.row(6).endswith("TXT: postava"))
            s.wait_for(screens.at_farewell, what="the farewell")
            data = s.wait_download("postava.txt")
            self.assertEqual(data, screens.expected_file(sheet), "the bytes of a terminal run's file")
            self.assertEqual(data.count(b"\r\n"), 27)
            plain = screens.strip_escapes(s.log())
            after_name = plain[plain.rindex(b"TXT:"):]
            self.assertLess(after_name.index(b"Ukladam..."), after_name.index(b"Ulozeno."))

            assert_ended(self, s, 0)
            screen = s.screen()
            self.assertEqual(screen.rows[:3], screens.FAREWELL, "the farewell stays")
            self.assertEqual(screen.rows[3:], [""] * 22)
            for row in (1, 2, 3):
                self.assertEqual(screen.colours_of(row), {(FG[15], BG[0])})
            self.assertEqual(s.downloaded(), ["postava.txt"])
            # The name as the page hands it over: Chromium would add ".txt" to a bare name by itself.
            self.assertEqual(s.offered(), ["postava.txt"])
            self.assertEqual(s.line_text("saved"), "Ulozeno jako postava.txt", "the saved name stays below the farewell")
            self.assertTrue(set(s.requests()) <= browser.PAGE_FILES, f"the page fetched {s.requests()}")

            # Enter on the ended page starts a new run.
            s.keys("Enter")
            screens.assert_menu(self, s.wait_for(screens.at_menu, what="the menu of a new run"))
            self.assertEqual(s.page_state()["runs"], 2)
            self.assertIsNone(s.page_state()["ended_line"])
            self.assertFalse(s.line_text("saved"), "a new run forgets the last run's file")
            s.keys("Escape")
            s.wait_for(screens.at_farewell, what="the farewell of the second run")
            assert_ended(self, s, 0)
            self.assertEqual(s.console_errors(), [])


class DownloadNames(unittest.TestCase):
    def refuse_each(self, s, refused):
        # Each name typed at the export prompt is refused with the reason and
        # asked again three rows lower.
        row = 3
        for typed in refused:
            with self.subTest(name=typed):
                screens.answer(s, typed, lambda sc, r=row: sc.row(r) == (screens.EXPORT_ASK + typed).rstrip())
                message = f"Soubor {typed}.txt nelze ulozit: system souboru takovy nazev neprijme."
                s.wait_for(lambda sc, r=row: sc.row(r + 2) == message and screens.at_export_retry(sc, r + 3),
                           what=f"the failure for {typed!r}")
                row += 3

    def test_names_the_browser_cannot_take_as_they_are(self):
        # Each refused with the reason and asked again three rows lower; then
        # a name with a blank, capitals and a Czech letter is saved as it is.
        refused = ["", " ab", "..", "a:b", "a*", "con", "Lpt1"]  # the last prompt on row 24
        with Session() as s:
            screens.go_to(s, "export", 2, 5)
            self.refuse_each(s, refused)
            self.assertEqual(s.downloaded(), [])
            self.assertEqual(s.page_state()["state"], "running")
            screens.answer(s, "Moje Ač", lambda sc: sc.row(sc.cursor[0]).endswith("TXT: Moje Ač"))
            s.wait_for(screens.at_farewell, what="the farewell")
            data = s.wait_download("Moje Ač.txt")
            self.assertTrue(data.startswith(b"OSOBNI DENIK\r\n\r\nRasa a povolani: KUDUK ZLODEJ\r\n"), data)
            self.assertEqual(data.count(b"\r\n"), 27)
            self.assertEqual(s.downloaded(), ["Moje Ač.txt"])
            self.assertEqual(s.offered(), ["Moje Ač.txt"], "only the accepted name offered, as it is")


    def test_names_a_browser_would_change(self):
        # Chromium saves "~abc" as "_abc.txt" (and "~" as "_.txt"), Firefox
        # "a  b" as "a b.txt"; CLOCK$ is a device of Windows. A "~" further
        # in is kept.
        refused = ["~abc", "~", "a  b", "clock$", "Conout$"]
        with Session() as s:
            screens.go_to(s, "export", 1, 1)
            self.refuse_each(s, refused)
            screens.answer(s, "a~b", lambda sc: sc.row(sc.cursor[0]).endswith("TXT: a~b"))
            s.wait_for(screens.at_farewell, what="the farewell")
            s.wait_download("a~b.txt")
            self.assertEqual(s.downloaded(), ["a~b.txt"])
            self.assertEqual(s.offered(), ["a~b.txt"])


class FrozenClock(unittest.TestCase):
    # 10:20:30.45 UTC is 11:20:30.45 in Prague in January: the seed comes from local time.
    INSTANT = datetime.datetime(2026, 1, 15, 10, 20, 30, 450000, tzinfo=datetime.timezone.utc)

    def test_sheet_known_exactly(self):
        frozen_ms = int(self.INSTANT.timestamp() * 1000)
        race, profession = 7, 3
        expected = rulebook.roll(rulebook.seed_from_time(11, 20, 30, 45), race, profession)
        self.assertEqual(expected, (15, 9, 15, 7, 3), "strength .. charisma of this seed")
        with Session(frozen_ms=frozen_ms, timezone="Europe/Prague") as s:
            screen = screens.go_to(s, "sheet", race, profession)
            self.assertEqual(check_sheet(self, screen), (race, profession, expected))
            s.screenshot("sheet")
            # The clock stands still: every pass is seeded alike.
            again = screens.next_sheet(s, "n")
            self.assertEqual(again.rows, screen.rows)
            sheet = screens.read_sheet(again)
            s.type("e")
            s.wait_for(screens.at_export_prompt, what="the export prompt")
            screens.answer(s, "kroll", lambda sc: sc.row(3).endswith("TXT: kroll"))
            self.assertEqual(s.wait_download("kroll.txt"), screens.expected_file(sheet))


class CtrlC(unittest.TestCase):
    def test_ctrl_c_at_each_prompt(self):
        # where, what is typed there first
        cases = [("menu", ""), ("race", "12"), ("profession", ""), ("sheet", ""), ("export", "ab")]
        for where, typed in cases:
            with self.subTest(where=where), Session() as s:
                screen = screens.go_to(s, where)
                if typed:
                    s.type(typed)
                    screen = s.wait_for(lambda sc, t=typed: t in sc.row(sc.cursor[0]), what=f"{typed!r} typed")
                row, column = screen.cursor
                s.keys("C-c")
                state = assert_ended(self, s, 255)
                after = s.screen()
                shown = (screen.left_of(row, column) + "^C").rstrip()
                if row < screens.ROWS:
                    self.assertEqual(after.row(row), shown, "^C at the cursor")
                    self.assertEqual(after.cursor, (row + 1, 1), "the line end after ^C")
                    self.assertEqual(after.rows[: row - 1], screen.rows[: row - 1], "the rows above are kept")
                else:
                    # On the bottom row the line end scrolls the screen up by one.
                    self.assertEqual(after.row(row - 1), shown, "^C at the cursor")
                    self.assertEqual(after.rows[: row - 2], screen.rows[1: row - 1], "scrolled by one row")
                self.assertEqual(state["runs"], 1)
                self.assertEqual(s.downloaded(), [])

    def test_new_run_from_the_line_below_the_screen(self):
        with Session() as s:
            screens.go_to(s, "race")
            s.keys("C-c")
            assert_ended(self, s, 255)
            s.click_again()
            screen = s.wait_for(screens.at_menu, what="the menu of a new run")
            screens.assert_menu(self, screen)
            s.keys("Enter")
            s.wait_for(screens.at_race_prompt, what="the race prompt of the new run")


class Loading(unittest.TestCase):
    def test_a_page_without_its_program_says_so(self):
        with Session(missing=("/tarbik.wasm",)) as s:
            state = s.wait_ended()
            self.assertEqual(state["ended_line"], "Tarbik se nepodarilo nacist. Spustit znovu (Enter)")
            self.assertIsNone(state["status"])
            self.assertEqual(s.screen().rows, [""] * screens.ROWS)


if __name__ == "__main__":
    browser.main()
