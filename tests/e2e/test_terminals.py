"""Tarbik in terminals other than a plain 80 x 25 xterm: windows of other
sizes and resizing while it runs, old text on a larger screen, Ctrl-Z and fg,
locales without UTF-8, terminal types whose bright colours are bold ones, a
terminal that cannot address the cursor, no TERM at all, and a hang-up."""

import dataclasses
import re
import signal
import unittest
from typing import Callable

import harness
import screens
from harness import PROMPT, Session
from screens import ACTION_LINES, ACTION_PROMPT, NOTICE, SEPARATOR, Screen, sheet_on

FAREWELL_STATUS = 0


def finish_at_the_farewell(test: unittest.TestCase, s: Session, key: str = "k") -> None:
    s.type(key)
    s.wait_for(screens.at_farewell, what="the farewell")
    test.assertEqual(s.wait_exit(), FAREWELL_STATUS)
    before, after = s.stty()
    test.assertIsNotNone(before)
    test.assertEqual(after, before, "terminal modes (stty -g) as before the run")
    test.assertTrue(s.shell_ready().cursor_visible, "cursor shown at the end")
    test.assertTrue(s.autowrap_on(), "autowrap on at the end")


def painted(screen: Screen, row: int) -> list[tuple[int, str, int | None, int | None, bool]]:
    """The non-blank cells of a row with their columns and attributes."""
    return [(n, c.ch, c.fg, c.bg, c.bold) for n, c in enumerate(screen.cells[row - 1], start=1) if c.ch != " "]


def wait_or_look(s: Session, condition: Callable[[Screen], bool], what: str) -> Screen:
    """The screen once the condition holds or, when it never does, the screen
    at the end of the wait, for the assertions to tell what is wrong."""
    try:
        return s.wait_for(condition, what=what)
    except screens.Timeout:
        return s.screen()


# --- What the shell writes around a run -----------------------------------

_BRACKETED_PASTE = re.compile(rb"\x1b\[\?2004[hl]")


def beyond_the_shell(data: bytes) -> bytes:
    """Takes away what bash writes when a job ends (its bracketed-paste mode
    switches, the carriage return before the prompt and the prompt): what
    remains was written by someone else."""
    data = _BRACKETED_PASTE.sub(b"", data)
    if data.endswith(PROMPT.encode()):
        data = data[: -len(PROMPT)]
    if data.endswith(b"\r"):
        data = data[:-1]
    return data


def sgr_codes(data: bytes) -> list[list[int]]:
    """The parameters of every SGR sequence in a byte stream."""
    return [
        [int(p) if p else 0 for p in m.group(1).split(b";")]
        for m in re.finditer(rb"\x1b\[([0-9;]*)m", data)
    ]


# --- 1, 2: sizes at the start ---------------------------------------------


class SizesAtTheStart(unittest.TestCase):
    def test_the_whole_sheet_on_80_by_24(self):
        with Session(rows=24) as s:
            screens.go_to(s, "profession")
            screens.answer(s, "1", lambda sc: sc.row(10).endswith("-> 1"))
            screen = s.wait_for(sheet_on(24), what="the sheet on 24 rows")
            self.assertEqual(screen.height, 24)
            values = screens.read_sheet(screen)
            self.assertEqual((values["race_name"], values["profession_name"]), ("TRPASLIK", "VALECNIK"))
            self.assertEqual(screen.row(23), SEPARATOR)
            self.assertFalse(screen.contains("Okno je male"), f"no notice on 80 x 24\n{screen.dump()}")

            again = screens.next_sheet(s, "n", sheet_on(24))
            screens.read_sheet(again)
            self.assertFalse(again.contains("Okno je male"))
            finish_at_the_farewell(self, s)

    def test_the_hidden_cursor_of_80_by_24_through_ctrl_z_fg_and_ctrl_c(self):
        with Session(rows=24) as s:
            screens.go_to(s, "profession")
            screens.answer(s, "1", lambda sc: sc.row(10).endswith("-> 1"))
            before = s.wait_for(sheet_on(24), what="the sheet on 24 rows, the cursor hidden")
            s.keys("C-z")
            s.wait_state("T")
            self.assertTrue(s.shell_ready().cursor_visible, "cursor shown while stopped")
            s.type("fg")
            s.keys("Enter")
            s.wait_for(
                lambda sc: sheet_on(24)(sc) and sc.rows == before.rows, what="the sheet again, the cursor hidden again"
            )
            # Ctrl-C: "^C" goes on the row below the action prompt, which the
            # window lacks; the program goes on below it, the cursor shown.
            s.keys("C-c")
            self.assertEqual(s.wait_exit(), 255)
            shell = s.shell_ready()
            self.assertTrue(shell.cursor_visible, "cursor shown at the end")
            self.assertEqual(shell.cursor[0], 24, shell.dump())
            self.assertEqual(shell.row(23), "^C", shell.dump())
            self.assertEqual(shell.row(22), ACTION_PROMPT, shell.dump())

    def test_old_text_on_a_larger_terminal_is_wiped(self):
        # The pane is filled to the last cell with '#' before tarbik starts;
        # the shell waits for a key so that the full screen can be seen.
        fill = "head -c 4000 /dev/zero | tr '\\0' '#'; IFS= read -rsn1 _"
        with Session(columns=100, rows=40, setup=fill) as s:
            s.wait_for(lambda sc: sc.rows == ["#" * 100] * 40, what="the old text on every cell")
            s.type("g")
            menu = s.wait_for(screens.at_menu, what="the main menu")
            self.assertEqual(menu.rows, screens.MENU + [""] * 15, f"menu at the top left, nothing else\n{menu.dump()}")

            sheet = screens.go_to(s, "sheet")
            screens.read_sheet(sheet)
            self.assertEqual(sheet.rows[25:], [""] * 15, "below the sheet")
            self.assertTrue(all(len(r) <= 80 for r in sheet.rows), "nothing right of column 80")
            self.assertFalse(sheet.contains("#"), sheet.dump())
            finish_at_the_farewell(self, s)


# --- 3: resizing ----------------------------------------------------------


@dataclasses.dataclass
class View:
    columns: int
    rows: int
    first: int  # the line of the sheet on the terminal's first row
    shown: int  # how many of its lines are shown
    notice_row: int | None
    cursor_row: int | None  # None: the cursor's row is not shown, the cursor hidden


# One window after the other, while the sheet waits for a key. A window of 80
# columns or more shows each row of the sheet on one line; a narrower one
# cuts the separator to its width and wraps the action prompt at blanks.
SHEET_VIEWS = [
    View(100, 30, 1, 25, None, 25),
    View(80, 25, 1, 25, None, 25),
    View(70, 25, 2, 24, 25, None),  # narrow: 26 lines, the notice on the last row
    View(70, 30, 1, 26, 27, 26),  # narrow and tall: the notice below the lines
    View(80, 20, 6, 19, 20, None),  # short: the rows with text stay in sight
    View(120, 22, 4, 21, 22, None),
    View(40, 10, 19, 8, 9, None),  # 27 lines, the notice on two
    View(80, 24, 1, 24, None, None),
    View(80, 25, 1, 25, None, 25),  # the cursor shown again
]


def sheet_lines(reference: Screen, width: int) -> list[tuple[int, int, str]]:
    """(sheet row, first column, text) of each line of the sheet in a window
    of `width` columns."""
    lines = []
    for row in range(1, 26):
        text = reference.row(row)
        if width < 80 and row == 24:
            lines += [(row, column, piece) for column, piece in screens.wrapped_pieces(text, ACTION_LINES[width])]
        else:
            lines.append((row, 1, text[: min(width, 80)].rstrip()))
    return lines


class Resizing(unittest.TestCase):
    def expected_rows(self, lines: list[tuple[int, int, str]], view: View) -> list[str]:
        rows = [""] * view.rows
        for n in range(view.shown):
            rows[n] = lines[view.first - 1 + n][2]
        if view.notice_row is not None:
            for k, line in enumerate(screens.notice_lines(view.columns)):
                rows[view.notice_row - 1 + k] = line
        return rows

    def test_the_sheet_is_redrawn_for_every_size(self):
        with Session() as s:
            reference = screens.go_to(s, "sheet")
            for view in SHEET_VIEWS:
                with self.subTest(f"{view.columns} x {view.rows}"):
                    s.resize(view.columns, view.rows)
                    lines = sheet_lines(reference, view.columns)
                    rows = self.expected_rows(lines, view)
                    # Each cell of a line in the colours of its cell of the sheet.
                    cells = []
                    for row, first, text in lines[view.first - 1 : view.first - 1 + view.shown]:
                        last = first + len(text) - 1
                        cells.append(
                            [(n - first + 1, *rest) for n, *rest in painted(reference, row) if first <= n <= last]
                        )
                    # The new rows of a taller window are blank before any
                    # redraw: only the cursor and the colours tell it apart.
                    def cursor(sc: Screen) -> tuple[bool, tuple[int, int] | None]:
                        return (sc.cursor_visible, sc.cursor if sc.cursor_visible else None)

                    want_cursor = (view.cursor_row is not None, (view.cursor_row, 1) if view.cursor_row else None)
                    screen = wait_or_look(
                        s,
                        lambda sc: sc.width == view.columns
                        and sc.rows == rows
                        and cursor(sc) == want_cursor
                        and [painted(sc, n + 1) for n in range(view.shown)] == cells,
                        f"the sheet redrawn for {view.columns} x {view.rows}",
                    )
                    self.assertEqual(screen.rows, rows)
                    self.assertEqual(cursor(screen), want_cursor, "cursor shown, and where")
                    for n in range(view.shown):
                        self.assertEqual(
                            painted(screen, n + 1), cells[n],
                            f"colours of sheet line {view.first + n} on terminal row {n + 1}",
                        )
            # The program still reads its keys after all that.
            again = screens.next_sheet(s, "n")
            screens.read_sheet(again)
            finish_at_the_farewell(self, s)

    def test_typed_input_is_kept_through_resizes(self):
        with Session() as s:
            before = screens.go_to(s, "race")
            steps = [
                # (typed or key, the window after it, the echo expected)
                ("1", (100, 30), "1"),
                ("2", (70, 25), "12"),
                ("BSpace", (80, 25), "1"),
            ]
            for key, (columns, rows), echo in steps:
                if key == "BSpace":
                    s.keys(key)
                else:
                    s.type(key)
                s.wait_for(lambda sc: sc.row(12).endswith(f"-> {echo}"), what=f"the echo {echo!r}")
                s.resize(columns, rows)
                prompt_row = f"Napis cislo od 1 do 7 -> {echo}"
                narrow = columns < 80
                screen = s.wait_for(
                    lambda sc: sc.width == columns
                    and sc.row(12) == prompt_row
                    and sc.cursor == (12, len(prompt_row) + 1)
                    and (sc.row(rows) == NOTICE) == narrow,
                    what=f"the race prompt redrawn for {columns} x {rows} with {echo!r}",
                )
                self.assertEqual(screen.rows[:11], before.rows[:11], "the race list above the prompt")
            s.keys("Enter")
            s.wait_for(screens.at_profession_prompt, what="the profession prompt: race 1 taken")
            screens.answer(s, "1", lambda sc: sc.row(10).endswith("-> 1"))
            sheet = s.wait_for(screens.at_sheet, what="the sheet")
            self.assertEqual(sheet.row(1), "Rasa a povolani: HOBIT VALECNIK")
            finish_at_the_farewell(self, s)

    def test_a_narrow_window_wraps_the_typed_line(self):
        with Session() as s:
            screens.go_to(s, "export")
            s.resize(70, 25)
            ask = screens.EXPORT_ASK
            # At 70 columns the question ends its line; the name goes on the
            # next, the cursor after it.
            steps = [("ab", "ab"), ("cdef", "abcdef"), ("BSpace", "abcde"), ("BSpace", "abcd")]
            for key, typed in steps:
                if key == "BSpace":
                    s.keys(key)
                else:
                    s.type(key)
                s.wait_for(
                    lambda sc: sc.row(3) == ask.rstrip()
                    and sc.row(4) == typed
                    and sc.cursor == (4, len(typed) + 1)
                    and sc.row(25) == NOTICE,
                    what=f"{typed!r} on the line below the question",
                )
            s.resize(80, 25)
            screen = s.wait_for(
                lambda sc: sc.row(3) == (ask + "abcd").rstrip() and sc.cursor == (3, len(ask) + 5),
                what="the whole line again on 80 columns",
            )
            self.assertEqual(screen.row(1), " Export tarbiku do textoveho souboru")
            self.assertEqual(screen.row(4), "")
            self.assertEqual(screen.row(25), "", "no notice on 80 x 25")


class NarrowWindow(unittest.TestCase):
    """A whole session in a window of 40 x 30, as on a phone held upright:
    each long row wrapped at blanks, in its colours."""

    def test_a_session_at_40_columns(self):
        with Session(columns=40, rows=30) as s:
            title = screens.MENU_TITLE_LINES[40]
            notice = screens.notice_lines(40)
            menu = title + screens.MENU[1:] + notice + ["", ""]
            screen = s.wait_for(
                lambda sc: sc.rows == menu and sc.cursor == (8, 1), what="the menu, its title on two lines"
            )
            # (tmux's capture leaves out the blanks that end a row, in any
            # colour: the bar is looked at up to its last letter.)
            for row in (1, 2):
                self.assertEqual({c.bg for c in screen.cells[row - 1][: len(screen.row(row))]}, {screens.BG[1]},
                                 f"the blue bar along row {row}\n{screen.dump()}")
                self.assertEqual({c.fg for c in screen.text_cells(row)}, {screens.FG[14]}, "yellow title")

            s.keys("Enter")
            s.wait_for(lambda sc: sc.row(12) == "Napis cislo od 1 do 7 ->" and sc.cursor == (12, 26),
                       what="the race prompt, as on 80 columns")
            screens.answer(s, "3", lambda sc: sc.row(12).endswith("-> 3"))
            s.wait_for(lambda sc: sc.row(10) == " Napis cislo od 1 do 5 ->", what="the profession prompt")
            screens.answer(s, "1", lambda sc: sc.row(10).endswith("-> 1"))
            sheet = s.wait_for(
                lambda sc: sc.row(1).startswith("Rasa a povolani: ") and sc.row(26) == "(K)" and sc.cursor == (27, 1),
                what="the sheet, its action line on three lines",
            )
            values, problems = screens.sheet_layout(sheet.rows[:22] + [SEPARATOR, ACTION_PROMPT, ""])
            self.assertEqual(problems, [], sheet.dump())
            self.assertEqual((values["race_name"], values["profession_name"]), ("TRPASLIK", "VALECNIK"))
            self.assertEqual(sheet.row(23), SEPARATOR[:40])
            self.assertEqual(sheet.rows[23:26], ACTION_LINES[40], sheet.dump())
            self.assertEqual(sheet.rows[27:29], notice)
            # The keys in white where they landed, the words between in grey.
            keys = {(sheet.cells[row - 1][column - 1].ch, sheet.cells[row - 1][column - 1].fg)
                    for row, column in ((25, 9), (25, 28), (26, 1))}
            self.assertEqual(keys, {("(", screens.FG[15])}, sheet.dump())
            self.assertEqual(sheet.colours_of(24, 1, 18),
                             {(screens.FG[11], screens.BG[0])})

            s.type("e")
            s.wait_for(
                lambda sc: sc.rows[2:4] == ["Zadej nazev souboru (max. 8 znaku,", "pripona se doplni automaticky TXT:"]
                and sc.cursor == (4, 36),
                what="the export question on two lines, the cursor after it",
            )
            s.type("krc")
            s.wait_for(lambda sc: sc.row(4) == "pripona se doplni automaticky TXT: krc" and sc.cursor == (4, 39),
                       what="the first letters echoed after the question")
            s.type("ma")
            s.wait_for(lambda sc: sc.row(4) == "pripona se doplni automaticky TXT:" and sc.row(5) == "krcma"
                       and sc.cursor == (5, 6), what="the name on a line of its own")
            s.keys("Enter")
            farewell = ["Tarbik v.2.0b - autori projektu Tarbik,", "2026"] + screens.FAREWELL[1:]
            s.wait_for(lambda sc: sc.rows[:4] == farewell, what="the farewell, its first line wrapped")
            self.assertEqual(s.wait_exit(), FAREWELL_STATUS)
            with open(f"{s.workdir}/krcma.txt", "rb") as f:
                self.assertEqual(f.read(), screens.expected_file(values))
            before, after = s.stty()
            self.assertEqual(after, before, "terminal modes (stty -g) as before the run")
            self.assertTrue(s.shell_ready().cursor_visible, "cursor shown at the end")


# --- 4: Ctrl-Z and fg -----------------------------------------------------


@dataclasses.dataclass
class Suspension:
    name: str
    state: str
    typed: str  # typed at the prompt before Ctrl-Z
    go_on: Callable[[unittest.TestCase, Session], None]


def roll_again_and_end(test, s):
    screens.read_sheet(screens.next_sheet(s, "n"))
    finish_at_the_farewell(test, s)


def correct_the_race_and_end(test, s):
    s.keys("BSpace")
    s.wait_for(lambda sc: sc.row(12) == "Napis cislo od 1 do 7 ->", what="the 4 erased")
    screens.answer(s, "2", lambda sc: sc.row(12).endswith("-> 2"))
    s.wait_for(screens.at_profession_prompt, what="the profession prompt")
    screens.answer(s, "5", lambda sc: sc.row(10).endswith("-> 5"))
    sheet = s.wait_for(screens.at_sheet, what="the sheet")
    test.assertEqual(sheet.row(1), "Rasa a povolani: KUDUK ZLODEJ")
    finish_at_the_farewell(test, s)


SUSPENSIONS = [
    Suspension("at the sheet", "sheet", "", roll_again_and_end),
    Suspension("at the race prompt while typing", "race", "4", correct_the_race_and_end),
]


class Suspending(unittest.TestCase):
    def test_ctrl_z_gives_the_terminal_back_and_fg_takes_it_again(self):
        for case in SUSPENSIONS:
            with self.subTest(case.name), Session() as s:
                screens.go_to(s, case.state)
                if case.typed:
                    s.type(case.typed)
                    s.wait_for(lambda sc: sc.row(12).endswith(f"-> {case.typed}"), what="the typed text")
                before = s.screen()
                s.keys("C-z")
                s.wait_for(
                    lambda sc: sc.contains("Stopped") and sc.row(sc.cursor[0]).startswith(PROMPT.rstrip()),
                    what="the shell's report of the stopped job",
                )
                # The shell may report the stopped job before tarbik itself
                # has stopped (tarbik runs below a subshell): only what is
                # written once tarbik is stopped comes surely after its
                # restoring.
                s.wait_state("T")
                self.assertIsNone(s.status(), "stopped, not ended")
                s.shell_ready()
                s.type("echo in-plain-colours")
                s.keys("Enter")
                shell = s.wait_for(lambda sc: "in-plain-colours" in sc.rows, what="the shell's output")
                printed = shell.rows.index("in-plain-colours") + 1
                self.assertEqual(
                    {(c.fg, c.bg, c.bold) for c in shell.text_cells(printed)}, {(None, None, False)},
                    "the shell writes in the default colours (attributes reset)",
                )
                self.assertTrue(s.shell_ready().cursor_visible, "cursor shown while stopped")
                modes = s.run_in_shell("stty -g").strip()
                self.assertEqual(modes, s.stty()[0], "terminal modes while stopped as before the run")
                self.assertTrue(s.autowrap_on(), "autowrap on while stopped")

                s.type("fg")
                s.keys("Enter")
                resumed = wait_or_look(
                    s,
                    lambda sc: sc.rows == before.rows
                    and sc.cursor == before.cursor
                    and all(painted(sc, row) == painted(before, row) for row in range(1, screens.ROWS + 1)),
                    "the screen redrawn",
                )
                self.assertEqual(resumed.rows, before.rows)
                self.assertEqual(resumed.cursor, before.cursor)
                for row in range(1, screens.ROWS + 1):
                    self.assertEqual(painted(resumed, row), painted(before, row), f"row {row} redrawn")
                case.go_on(self, s)


# --- 5: locales -----------------------------------------------------------


# name, tarbik's environment, whether the locale's character set is UTF-8
LOCALES = [
    ("LANG=C LC_ALL=C", {"LANG": "C", "LC_ALL": "C"}, False),
    ("LANG=C", {"LANG": "C"}, False),
    ("LC_ALL=POSIX", {"LC_ALL": "POSIX"}, False),
    ("LANG=C.UTF-8 LC_CTYPE=C", {"LANG": "C.UTF-8", "LC_CTYPE": "C"}, False),
    ("LANG=C.UTF-8", {"LANG": "C.UTF-8"}, True),
    ("LANG=C LC_ALL=C.UTF-8", {"LANG": "C", "LC_ALL": "C.UTF-8"}, True),
]

UTF8_LINE = "\u2500".encode()


class Locales(unittest.TestCase):
    def test_the_separator_in_each_locale(self):
        for name, env, utf8 in LOCALES:
            with self.subTest(name), Session(env=env) as s:
                screen = screens.go_to(s, "sheet")
                self.assertEqual(screen.row(23), SEPARATOR, "79 line characters")
                # Every other row reads right: the line-drawing set is left again.
                screens.read_sheet(screen)
                again = screens.next_sheet(s, "n")
                self.assertEqual(again.row(23), SEPARATOR)
                screens.read_sheet(again)
                finish_at_the_farewell(self, s)
                log = s.log()
                if utf8:
                    self.assertIn(UTF8_LINE * 79, log, "the separator as U+2500")
                    self.assertNotIn(b"\x1b(0", log, "no line-drawing set in a UTF-8 locale")
                else:
                    high = sorted({b for b in log if b >= 0x80})
                    self.assertEqual(high, [], "no byte above 0x7F in a locale without UTF-8")
                    self.assertIn(b"\x1b(0", log, "the line-drawing set")
                    self.assertGreater(log.rindex(b"\x1b(B"), log.rindex(b"\x1b(0"), "and back to ASCII")


# --- 6, 7: terminal types -------------------------------------------------


# TERM (None: not set), whether bright colours are sent as bold + 30..37
TERMS = [
    ("tmux-256color", False),
    ("xterm-256color", False),
    ("screen", False),
    (None, False),
    ("linux", True),
    ("vt100", True),
    ("vt220", True),
]


def neutral_colours(screen: Screen, bold_bright: bool) -> list[set[tuple]]:
    """Per sheet row, the colours of its text as (base colour 0..7, bright,
    background), whichever way the brightness was expressed."""
    rows = []
    for row in range(1, 25):
        colours = set()
        for c in screen.text_cells(row):
            if c.fg is None:
                colours.add((None, False, c.bg))
            elif bold_bright:
                colours.add((c.fg - 30, c.bold, c.bg))
            else:
                colours.add((c.fg - 90 if c.fg >= 90 else c.fg - 30, c.fg >= 90, c.bg))
        rows.append(colours)
    return rows


class TerminalTypes(unittest.TestCase):
    def test_colours_for_each_terminal_type(self):
        reference = None
        for term, bold_bright in TERMS:
            session = {"unset": ("TERM",)} if term is None else {"env": {"TERM": term}}
            with self.subTest(f"TERM={term}" if term else "TERM unset"), Session(**session) as s:
                menu = s.wait_for(screens.at_menu, what="the main menu")
                self.assertEqual(menu.rows, screens.MENU)
                screen = screens.go_to(s, "sheet")
                screens.read_sheet(screen)
                colours = neutral_colours(screen, bold_bright)
                if reference is None:
                    reference = colours
                    self.assertTrue(any(bright for row in colours for _, bright, _ in row), "bright colours used")
                self.assertEqual(colours, reference, "the same colours on every row")

                codes = [c for seq in sgr_codes(s.log()) for c in seq]
                bright_codes = sorted({c for c in codes if 90 <= c <= 97 or 100 <= c <= 107})
                bold_cells = [c for row in range(1, 25) for c in screen.text_cells(row) if c.bold]
                if bold_bright:
                    self.assertEqual(bright_codes, [], "no SGR 90-97 for this terminal")
                    self.assertRegex(s.log(), rb"\x1b\[1;3[0-7]", "bold + colour in one SGR")
                    self.assertTrue(bold_cells, "bright text shown bold")
                else:
                    self.assertTrue(bright_codes, "SGR 90-97 for the bright colours")
                    self.assertEqual(bold_cells, [], "nothing bold")

                screens.read_sheet(screens.next_sheet(s, "n"))
                finish_at_the_farewell(self, s)

    def test_a_dumb_terminal_is_refused(self):
        with Session(env={"TERM": "dumb"}, capture_stderr=True) as s:
            self.assertEqual(s.wait_exit(), 1)
            s.shell_ready()
            lines = s.stderr().splitlines(keepends=True)
            self.assertEqual(len(lines), 1, f"one line on standard error: {s.stderr()!r}")
            self.assertTrue(lines[0].endswith("\n") and "dumb" in lines[0], lines[0])
            log = s.wait_for_log(lambda d: d.endswith(PROMPT.encode()), what="the prompt after the run")
            echo_end = log.index(b"run.sh\r\n") + len(b"run.sh\r\n")
            self.assertEqual(beyond_the_shell(log[echo_end:]), b"", "nothing drawn on the terminal")
            before, after = s.stty()
            self.assertEqual(after, before)


# --- 8: hang-up -----------------------------------------------------------


# (state, typed at its prompt)
HANG_UPS = [("sheet", ""), ("race", "5"), ("export", "ab")]


class HangUp(unittest.TestCase):
    def test_sighup_ends_the_program_without_a_byte_more(self):
        for state, typed in HANG_UPS:
            with self.subTest(state), Session() as s:
                screens.go_to(s, state)
                if typed:
                    s.type(typed)
                    s.wait_for(lambda sc: sc.contains(typed) and sc.row(sc.cursor[0]).endswith(typed),
                               what="the typed text")
                mark = s.mark_log()
                s.kill(signal.SIGHUP)
                status = s.wait_exit()
                self.assertEqual(status, 128 + signal.SIGHUP, f"ended by {harness.signal_name(status - 128)}")
                log = s.wait_for_log(lambda d: d.endswith(PROMPT.encode()), what="the prompt after the run")
                self.assertEqual(beyond_the_shell(log[mark:]), b"", "no byte written after the hang-up")
                before, after = s.stty()
                self.assertEqual(after, before, "terminal modes restored")


if __name__ == "__main__":
    harness.main()
