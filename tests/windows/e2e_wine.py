"""Whole sessions of tarbik.exe under Wine in tmux, as a player on Windows
has them, run from the zip that cpack makes: the main menu, a race and a
profession, the sheet with its colours, a re-roll and the export (names
refused for a device, a missing drive and a colon, then a name ending in a
dot and the file's bytes), the farewell with status 0;
Czech names typed in a UTF-8 terminal and saved under them; windows of
80 x 24 and 60 x 20, shown as a POSIX terminal of that size shows them, the
cursor never on text; a run ended by Ctrl-C at a prompt, with status 255.
Last the command-line roll and check with no console at all, standard output
a pipe: sheets named in Czech and in Cyrillic checked, and a reader that
closes the pipe early. Every session is started by console_state.exe in the same console, which notes
the console's modes, code pages, cursor and colours before and after it:
the two must be equal.

The sessions are those of the tmux tests (tests/support/harness.py), with
Wine and console_state.exe before tarbik.exe on the command line; the
screens and their checks are those of tests/support/screens.py, found
through PYTHONPATH.

Usage: python3 e2e_wine.py <wine> <tarbik zip> <console_state.exe>. Wine's
prefix comes from WINEPREFIX, which the caller makes (a fresh one, made and
removed here when unset)."""

import dataclasses
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import harness
import reaper
import screens
from poll import Timeout
from screens import BG, FG, sheet_file

FIRST_START = 120.0  # the first start of Wine in a fresh prefix takes a while
# How long the cursor may seem to rest on text before it is taken to rest there.
ON_TEXT_SETTLE = 10.0
WINE = ""
EXE = ""  # unpacked from the zip
CONSOLE_STATE = ""


def windows_path(path):
    """A path of this machine as a Windows program under Wine names it."""
    return "Z:" + os.path.realpath(path).replace("/", "\\")


def on_text(screen):
    """The cursor is shown on a character that is not a blank."""
    row, column = screen.cursor
    return screen.cursor_visible and screen.cells[row - 1][column - 1].ch != " "


def as_pc_colours(screen):
    """The screen with the terminal's default colours read as light grey on
    black: Wine sends those for the console's attribute 0x07."""
    cells = [[dataclasses.replace(c, fg=FG[7] if c.fg is None else c.fg, bg=BG[0] if c.bg is None else c.bg)
              for c in row] for row in screen.cells]
    return dataclasses.replace(screen, cells=cells)


class WineSession(harness.Session):
    """A tmux session whose program is tarbik.exe, started under Wine by
    console_state.exe; the console's state before and after the run is in
    the file `console`."""

    def __init__(self, **kwargs):
        env = {k: v for k, v in os.environ.items() if k.startswith("WINE")}
        env.setdefault("WINEDEBUG", "-all")
        env.update(kwargs.pop("env", {}))
        # Wine turns the pane's interrupt key into a CTRL_C_EVENT for every
        # process of the group, and the pane's INT reaches the shell that
        # waits for the status too: that shell must outlive it.
        super().__init__(env=env, unset=("DISPLAY",), setup="trap : INT", **kwargs)
        self.args = (CONSOLE_STATE, windows_path(self.path("console")), windows_path(EXE))
        self.cursor_on_text = []

    def screen(self):
        return as_pc_colours(super().screen())

    def wait_for(self, condition, timeout=None, what=None):
        """As for the tmux tests; each screen waited for whose cursor stands
        on a character is kept in cursor_on_text. (While a frame is drawn
        the cursor may pass over text, as on any terminal: the screens
        between are not looked at.)

        Wine shows the cursor before its last move: the echo of a typed
        "3" reaches the terminal as "3", a backspace, the cursor shown, one
        column to the right. A screen taken between the last two shows the
        cursor on the "3" while the condition (the echo) already holds. So
        a screen with the cursor on text is kept only when the cursor does
        not move on from there within ON_TEXT_SETTLE seconds."""
        screen = super().wait_for(condition, timeout, what)
        if on_text(screen):
            try:
                screen = super().wait_for(lambda sc: condition(sc) and not on_text(sc), ON_TEXT_SETTLE,
                                          f"{what or 'the screen'} with the cursor off the text")
            except Timeout:
                self.cursor_on_text.append(screen)
        return screen

    def console_states(self):
        """The console's state before and after the run, as console_state.exe
        wrote them."""
        with open(self.path("console"), encoding="utf-8") as f:
            lines = dict(line.rstrip("\n").split(": ", 1) for line in f if ": " in line)
        return lines.get("before"), lines.get("after")


class TarbikUnderWine(unittest.TestCase):
    def setUp(self):
        harness.set_binary(WINE)  # the program the sessions start

    def assert_console_given_back(self, s):
        before, after = s.console_states()
        self.assertIsNotNone(before, "console_state.exe noted the console")
        self.assertEqual(before, after, "the console as it was before the run")

    def test_a_whole_session_with_an_export(self):
        with WineSession() as s:
            screen = s.wait_for(screens.at_menu, timeout=FIRST_START, what="the main menu")
            screens.assert_menu(self, screen)
            screen = screens.go_to(s, "sheet", 3, 1)
            first = screens.read_sheet(screen)
            self.assertEqual((first["race_name"], first["profession_name"]), ("TRPASLIK", "VALECNIK"))
            screens.assert_sheet_colours(self, screen)

            # A re-roll: the new pass's wait text, then a sheet of the same race
            # and profession.
            screen = screens.next_sheet(s, "n")
            values = screens.read_sheet(screen)
            self.assertEqual((values["race_name"], values["profession_name"]), ("TRPASLIK", "VALECNIK"))
            screens.assert_sheet_colours(self, screen)

            s.type("e")
            screen = s.wait_for(screens.at_export_prompt, what="the export prompt")
            self.assertEqual(screen.colours_of(1), {(FG[13], BG[0])})
            self.assertEqual(screen.colours_of(3), {(FG[14], BG[0])})
            # Names refused, each with its own reason, then one ending in a
            # dot, which is saved with the dot before the extension.
            row = 3
            for typed, reason in (
                ("lpt1", "takovy nazev patri zarizeni"),
                ("com1", "takovy nazev patri zarizeni"),
                ("x:", "jednotka neexistuje"),
                # A name that NTFS would take as a stream of the file "ab".
                ("ab:c", "system souboru takovy nazev neprijme"),
            ):
                screens.answer(s, typed, lambda sc: sc.row(row) == screens.EXPORT_ASK + typed)
                message = f"Soubor {typed}.txt nelze ulozit: {reason}."
                screen = s.wait_for(lambda sc: sc.row(row + 2) == message and screens.at_export_retry(sc, row + 3),
                                    what=f"the refusal of {typed!r} and the prompt again")
                self.assertEqual(screen.colours_of(row + 2), {(FG[12], BG[0])})
                row += 3
            screens.answer(s, "hrdina.", lambda sc: sc.row(row) == screens.EXPORT_ASK + "hrdina.")
            s.wait_for(screens.at_farewell, what="the farewell")
            self.assertEqual(s.wait_exit(), 0)
            self.assert_console_given_back(s)

            names = os.listdir(s.workdir)
            self.assertEqual(names, ["hrdina..txt"], "nothing under the refused names")
            with open(os.path.join(s.workdir, names[0]), "rb") as f:
                data = f.read()
            self.assertEqual(data.count(b"\n"), 27)
            self.assertEqual(data.count(b"\r\n"), 27, "every line ends in CR LF")
            self.assertEqual(data, screens.expected_file(values))

    def test_czech_names(self):
        # The pane's terminal speaks UTF-8 (LANG=C.UTF-8): Wine gives each
        # typed letter as the key event's character. Each is one cell of the
        # echo and one character of the name's 8.
        for typed, saved in (("Kr\u010dma", "Kr\u010dma.txt"),
                             ("Kr\u010dm\u00e1\u0159ovi", "Kr\u010dm\u00e1\u0159ov.txt")):
            with self.subTest(typed=typed), WineSession() as s:
                s.wait_for(screens.at_menu, timeout=FIRST_START, what="the main menu")
                values = screens.read_sheet(screens.go_to(s, "sheet"))
                s.type("e")
                s.wait_for(screens.at_export_prompt, what="the export prompt")
                s.type(typed)
                # A cell each, the cursor after the last.
                column = len(screens.EXPORT_ASK) + len(typed) + 1
                screen = s.wait_for(lambda sc: sc.row(3) == screens.EXPORT_ASK + typed and sc.cursor == (3, column),
                                    what="the name echoed, the cursor after it")
                self.assertEqual(screen.colours_of(3, 71), {(FG[14], BG[0])}, "the name in yellow")
                s.keys("Enter")
                s.wait_for(screens.at_farewell, what="the farewell")
                self.assertEqual(s.wait_exit(), 0)
                self.assert_console_given_back(s)
                self.assertEqual(os.listdir(s.workdir), [saved], "the name in UTF-8 on the disk")
                with open(os.path.join(s.workdir, saved), "rb") as f:
                    self.assertEqual(f.read(), screens.expected_file(values))

    def test_a_window_of_80_by_24(self):
        # Wine takes the request for a window of 25 rows while the terminal
        # keeps 24: the screen is shown as on a POSIX terminal of 24 rows.
        with WineSession(rows=24) as s:
            s.wait_for(screens.at_menu, timeout=FIRST_START, what="the main menu")
            screens.go_to(s, "profession")
            screens.answer(s, "1", lambda sc: sc.row(10).endswith("-> 1"))
            screen = s.wait_for(screens.sheet_on(24), what="the sheet on 24 rows, its cursor hidden")
            self.assertEqual(screen.row(23), screens.SEPARATOR)
            self.assertFalse(screen.contains("Okno je male"), screen.dump())
            screens.read_sheet(screen)
            screen = screens.next_sheet(s, "n", screens.sheet_on(24))
            values = screens.read_sheet(screen)

            s.type("e")
            s.wait_for(screens.at_export_prompt, what="the export prompt on row 3")
            screens.answer(s, "maly", lambda sc: sc.row(3) == screens.EXPORT_ASK + "maly" and sc.cursor == (3, 75))
            s.wait_for(screens.at_farewell, what="the farewell")
            self.assertEqual(s.wait_exit(), 0)
            self.assert_console_given_back(s)
            with open(os.path.join(s.workdir, "maly.txt"), "rb") as f:
                self.assertEqual(f.read(), screens.expected_file(values))
            self.assertEqual(s.cursor_on_text, [], "the cursor never stands on text:\n"
                             + "\n".join(sc.dump() for sc in s.cursor_on_text[:2]))

    def test_a_window_of_60_by_20(self):
        # The view of a narrow window: the long rows wrapped at blanks within
        # 60 columns, the rows with text in sight, the notice on the last
        # row and within the width; no line wraps in the console.
        with WineSession(columns=60, rows=20) as s:
            menu = screens.MENU_TITLE_LINES[60] + screens.MENU[1:18] + [screens.NOTICE]
            s.wait_for(lambda sc: sc.rows == menu and sc.cursor == (8, 1), timeout=FIRST_START,
                       what="the main menu, its title wrapped, the notice below")
            s.keys("Enter")
            s.wait_for(lambda sc: sc.row(12) == "Napis cislo od 1 do 7 ->" and sc.cursor == (12, 26),
                       what="the race prompt")
            screens.answer(s, "3", lambda sc: sc.row(12).endswith("-> 3"))
            s.wait_for(lambda sc: sc.row(10) == " Napis cislo od 1 do 5 ->", what="the profession prompt")
            s.type("1")
            s.keys("Enter")
            action = screens.ACTION_LINES[60]
            screen = s.wait_for(lambda sc: sc.rows[17:19] == action and not sc.cursor_visible,
                                what="the bottom of the sheet, its action line wrapped, its cursor hidden")
            self.assertEqual(screen.row(17), screens.SEPARATOR[:60])
            self.assertEqual(screen.row(20), screens.NOTICE)
            s.type("k")
            s.wait_for(screens.at_farewell, what="the farewell")
            self.assertEqual(s.wait_exit(), 0)
            self.assert_console_given_back(s)
            self.assertEqual(s.cursor_on_text, [], "\n".join(sc.dump() for sc in s.cursor_on_text[:2]))

    def test_a_window_of_40_by_20(self):
        # The notice wrapped onto the window's last two rows: painted across
        # 80 columns, it made the console wrap and scroll the menu's top row
        # away.
        with WineSession(columns=40, rows=20) as s:
            menu = screens.MENU_TITLE_LINES[40] + screens.MENU[1:17] + screens.notice_lines(40)
            s.wait_for(lambda sc: sc.rows == menu and sc.cursor == (8, 1), timeout=FIRST_START,
                       what="the main menu from its title's first line, the notice on the last two rows")
            s.keys("Escape")
            s.wait_for(lambda sc: sc.row(1) == "Tarbik v.2.0b - autori projektu Tarbik,", what="the farewell")
            self.assertEqual(s.wait_exit(), 0)
            self.assert_console_given_back(s)

    def test_ctrl_c_at_a_prompt_ends_with_255(self):
        with WineSession() as s:
            s.wait_for(screens.at_menu, timeout=FIRST_START, what="the main menu")
            s.keys("Enter")
            s.wait_for(screens.at_race_prompt, what="the race prompt")
            s.keys("C-c")
            screen = s.wait_for(lambda sc: sc.row(12) == "Napis cislo od 1 do 7 -> ^C", what="the ^C after the prompt")
            self.assertEqual(s.wait_exit(), 255, screen.dump())
            self.assert_console_given_back(s)


class WithoutAConsole(unittest.TestCase):
    """The command-line roll and check (after the sessions, which start Wine cold)."""

    def run_exe(self, *args, cwd=None):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.setdefault("WINEDEBUG", "-all")
        # The arguments' bytes are UTF-8: Wine gives them to the program as
        # the UTF-16 characters they are.
        env.pop("LC_ALL", None)
        env["LANG"] = "C.UTF-8"
        return reaper.run([WINE, EXE, *args], FIRST_START, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env, cwd=cwd)

    def test_roll_and_check_through_pipes(self):
        with tempfile.TemporaryDirectory(prefix="tarbik-wine-") as work:
            rolled = self.run_exe("--rasa", "trpaslik", "--povolani", "1", "--cas", "12:34:56.78")
            self.assertEqual(rolled.returncode, 0, rolled.stderr)
            # The bytes as they are: CR LF, and no CR added before it.
            self.assertEqual(rolled.stdout, sheet_file(3, 1, "12:34:56.78"))
            table = self.run_exe("--rasa", "3", "--povolani", "1", "--cas", "12:34:56.78", "--format", "csv")
            self.assertEqual(table.returncode, 0, table.stderr)
            self.assertEqual(table.stdout.count(b"\r\n"), 2)
            self.assertEqual(table.stdout.count(b"\n"), 2)
            with open(os.path.join(work, "trpaslik.txt"), "wb") as f:
                f.write(rolled.stdout)
            checked = self.run_exe("--overit", "trpaslik.txt", cwd=work)
            self.assertEqual(checked.returncode, 0, checked.stderr)
            self.assertTrue(checked.stdout.startswith(b"trpaslik.txt: odpovida pravidlum a hodiny ho mohou dat: "),
                            checked.stdout)
            wrong = self.run_exe("--rasa", "gnom", "--povolani", "1")
            self.assertEqual(wrong.returncode, 2)
            self.assertIn(b'tarbik: neznama rasa "gnom"', wrong.stderr)

    def test_sheets_named_outside_ascii_are_checked(self):
        # The command line is read in UTF-16, and each file opened by its
        # UTF-16 name: no letter is lost to the ANSI code page.
        with tempfile.TemporaryDirectory(prefix="tarbik-wine-") as work:
            names = ["Kr\u010dma.txt", "\u0414\u0440\u0430\u043a\u043e\u043d.txt"]
            for name in names:
                with open(os.path.join(work, name), "wb") as f:
                    f.write(sheet_file(3, 1, "12:34:56.78"))
            checked = self.run_exe("--overit", *names, cwd=work)
            self.assertEqual(checked.returncode, 0, checked.stderr)
            answers = checked.stdout.decode().splitlines()
            self.assertEqual([a.split(": ", 1)[0] for a in answers], names)
            for answer in answers:
                self.assertIn(": odpovida pravidlum a hodiny ho mohou dat: ", answer)

    def test_a_reader_that_goes_away_ends_the_roll_quietly(self):
        # The pipe's reader takes ten bytes and closes it, as `| head -c 10`.
        env = dict(os.environ, WINEDEBUG="-all")
        env.pop("DISPLAY", None)
        process = subprocess.Popen([WINE, EXE, "--rasa", "6", "--povolani", "5", "--pocet", "100000"],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=env, start_new_session=True)
        try:
            self.assertEqual(process.stdout.read(10), b"OSOBNI DEN")
            process.stdout.close()
            err = process.stderr.read()
            status = process.wait(timeout=FIRST_START)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            process.stderr.close()
        self.assertEqual(err, b"", "no message")
        self.assertEqual(status, 1)


def main():
    global WINE, EXE, CONSOLE_STATE
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} <wine> <tarbik zip> <console_state.exe> [unittest arguments]")
    WINE, package, CONSOLE_STATE = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed for this test")
    made = None
    if not os.environ.get("WINEPREFIX"):
        made = tempfile.mkdtemp(prefix="tarbik-wineprefix-")
        os.environ["WINEPREFIX"] = made
    unpacked = tempfile.mkdtemp(prefix="tarbik-zip-")
    # Should this process be killed: the prefix made here goes with its
    # server (stopped, and waited for, first).
    stop_server = [["env", f"WINEPREFIX={made}", "wineserver", flag] for flag in ("-k", "-w")]
    guard = reaper.guard(stop_server if made else [], folders=[unpacked] + ([made] if made else []))
    try:
        with zipfile.ZipFile(package) as z:
            z.extract("tarbik-2.0b/tarbik.exe", unpacked)
        EXE = os.path.join(unpacked, "tarbik-2.0b", "tarbik.exe")
        program = unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2, exit=False)
        status = 0 if program.result.wasSuccessful() else 1
    finally:
        reaper.end(stop_server if made else [], folders=[unpacked] + ([made] if made else []))
        reaper.release(guard)
    sys.exit(status)


if __name__ == "__main__":
    main()
