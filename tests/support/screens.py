"""The program's screens as the tests read them, whatever terminal shows
them (a tmux pane, xterm.js in a browser, Wine's console in tmux): the
screen model, the waits, the texts and checks of each screen, the values
read off the sheet, the file an export writes, and the steps that bring a
session to a screen.

A session is any object with screen(), log(), keys(*names) and type(text)
that takes the waits of `Waits`. Rows and columns are counted from 1, as on
the PC screen the program models.
"""

from __future__ import annotations

import dataclasses
import re
import unittest
from typing import Callable

import rulebook
from poll import DEFAULT_TIMEOUT, Timeout, poll

COLUMNS = 80
ROWS = 25

# SGR colour numbers as the program writes them for the PC colours it uses.
FG = {7: 37, 9: 94, 10: 92, 11: 96, 12: 91, 13: 95, 14: 93, 15: 97}
BG = {0: 40, 1: 44}


# --- The screen model -----------------------------------------------------


@dataclasses.dataclass(frozen=True)
class Cell:
    ch: str
    fg: int | None  # SGR foreground (30..37, 90..97) or None for the default
    bg: int | None  # SGR background (40..47, 100..107) or None for the default
    bold: bool = False


BLANK = Cell(" ", None, None)


@dataclasses.dataclass
class Screen:
    cells: list[list[Cell]]
    cursor: tuple[int, int]  # (row, column), both from 1
    cursor_visible: bool

    def row(self, n: int) -> str:
        """Row n (from 1) as text, without trailing blanks."""
        return "".join(c.ch for c in self.cells[n - 1]).rstrip()

    def left_of(self, row: int, column: int) -> str:
        """Row n up to (not including) a column, trailing blanks kept."""
        return "".join(c.ch for c in self.cells[row - 1][: column - 1])

    @property
    def height(self) -> int:
        return len(self.cells)

    @property
    def width(self) -> int:
        return len(self.cells[0]) if self.cells else 0

    @property
    def rows(self) -> list[str]:
        return [self.row(n) for n in range(1, self.height + 1)]

    def text(self) -> str:
        return "\n".join(self.rows)

    def contains(self, needle: str) -> bool:
        return any(needle in r for r in self.rows)

    def find(self, needle: str) -> tuple[int, int] | None:
        """(row, column) of the first occurrence of needle, or None."""
        for n, r in enumerate(self.rows, start=1):
            col = r.find(needle)
            if col >= 0:
                return n, col + 1
        return None

    def text_cells(self, row: int, first: int = 1, last: int | None = None) -> list[Cell]:
        """The non-blank cells of a row between two columns (inclusive; the
        last column of the pane by default)."""
        return [c for c in self.cells[row - 1][first - 1 : last] if c.ch != " "]

    def colours_of(self, row: int, first: int = 1, last: int | None = None) -> set[tuple[int | None, int | None]]:
        """The (fg, bg) pairs of the non-blank cells of a row segment."""
        return {(c.fg, c.bg) for c in self.text_cells(row, first, last)}

    def dump(self) -> str:
        lines = [f"{n:2}|{r}" for n, r in enumerate(self.rows, start=1)]
        lines.append(f"cursor row {self.cursor[0]} column {self.cursor[1]}, visible {self.cursor_visible}")
        return "\n".join(lines)


class Waits:
    """The waits of a session over its screen() and log(), polled until a
    condition holds or `timeout` seconds have passed (DEFAULT_TIMEOUT unless
    given)."""

    DEFAULT_TIMEOUT = DEFAULT_TIMEOUT

    def wait_for(
        self,
        condition: str | Callable[[Screen], bool],
        timeout: float | None = None,
        what: str | None = None,
    ) -> Screen:
        """Polls the screen until the condition holds; a string means "shown
        somewhere on the screen"."""
        if isinstance(condition, str):
            needle = condition
            condition = lambda s: s.contains(needle)  # noqa: E731
            what = what or repr(needle)
        return poll(self.screen, condition, self.DEFAULT_TIMEOUT if timeout is None else timeout,
                    what or "the screen", lambda screen: f"the screen was:\n{screen.dump()}")

    def wait_for_log(self, condition: Callable[[bytes], bool], timeout: float | None = None, what: str = "") -> bytes:
        return poll(self.log, condition, self.DEFAULT_TIMEOUT if timeout is None else timeout,
                    what or "output", lambda data: f"the last bytes were {data[-300:]!r}")


def strip_escapes(data: bytes) -> bytes:
    return re.sub(rb"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78])", b"", data)


# --- The screens and their checks -----------------------------------------

BANNER = b"Tarbik verze 2.0b - autori projektu Tarbik, 2026\r\n"
# The last line of every error on the command line.
HINT = "Napovedu vypise: tarbik --help\n"
MENU_TITLE = "   TARBIK - program na generovani osobniho deniku do DrD   verze 2.0b          "
MENU = [
    MENU_TITLE.rstrip(),
    "",
    "  Generovat postavu ...... Enter",
    "  Konec programu ......... Escape",
    "",
    "Stiskni klavesu (Enter/Esc)",
] + [""] * 19


def at_menu(s: Screen) -> bool:
    return s.row(6) == "Stiskni klavesu (Enter/Esc)" and s.cursor == (7, 1)


def assert_menu(test: unittest.TestCase, screen: Screen) -> None:
    test.assertEqual(screen.rows, MENU, screen.dump())
    test.assertEqual(screen.cursor, (7, 1), "the menu waits at the start of row 7")
    title_cells = screen.cells[0][:79]
    test.assertEqual("".join(c.ch for c in title_cells), MENU_TITLE)
    test.assertEqual({c.bg for c in title_cells}, {BG[1]}, "the blue bar covers columns 1 to 79")
    test.assertEqual({c.fg for c in title_cells if c.ch != " "}, {FG[14]}, "yellow title")
    test.assertNotEqual(screen.cells[0][79].bg, BG[1], "column 80 keeps the cleared colour")
    for row in (3, 4):
        test.assertEqual(screen.colours_of(row), {(FG[15], BG[0])}, f"row {row} white on black")
    test.assertEqual(screen.colours_of(6), {(FG[7], BG[0])}, "row 6 light grey on black")


def at_race_prompt(s: Screen) -> bool:
    return s.row(12) == "Napis cislo od 1 do 7 ->" and s.cursor == (12, 26) and s.row(13) == ""


def at_profession_prompt(s: Screen) -> bool:
    return s.row(10) == " Napis cislo od 1 do 5 ->" and s.cursor == (10, 27) and s.row(11) == ""


RACE_PROMPT = [
    "",
    " Zadej rasu tve postavy jako cislo:",
    "",
    " 1 - hobit",
    " 2 - kuduk",
    " 3 - trpaslik",
    " 4 - elf",
    " 5 - clovek",
    " 6 - barbar",
    " 7 - kroll",
    "",
    "Napis cislo od 1 do 7 ->",
] + [""] * 13

PROFESSION_PROMPT = [
    "",
    " Zadej povolani tve postavy jako cislo:",
    "",
    " 1 - valecnik",
    " 2 - hranicar",
    " 3 - alchymista",
    " 4 - kouzelnik",
    " 5 - zlodej",
    "",
    " Napis cislo od 1 do 5 ->",
] + [""] * 15


def assert_race_prompt(test: unittest.TestCase, screen: Screen) -> None:
    test.assertEqual(screen.rows, RACE_PROMPT, screen.dump())
    test.assertEqual(screen.cursor, (12, 26), "the cursor waits behind the race prompt")
    test.assertEqual(screen.colours_of(2), {(FG[11], BG[0])})
    for row in range(4, 11):
        test.assertEqual(screen.colours_of(row), {(FG[7], BG[0])}, f"row {row}")
    test.assertEqual(screen.colours_of(12), {(FG[10], BG[0])})

def assert_profession_prompt(test: unittest.TestCase, screen: Screen) -> None:
    test.assertEqual(screen.rows, PROFESSION_PROMPT, screen.dump())
    test.assertEqual(screen.cursor, (10, 27), "the cursor waits behind the profession prompt")
    test.assertEqual(screen.colours_of(2), {(FG[11], BG[0])})
    for row in range(4, 9):
        test.assertEqual(screen.colours_of(row), {(FG[7], BG[0])}, f"row {row}")
    test.assertEqual(screen.colours_of(10), {(FG[10], BG[0])})


def at_sheet(s: Screen) -> bool:
    return (
        s.row(1).startswith("Rasa a povolani: ")
        and s.row(24).endswith("(K)")
        and s.cursor == (25, 1)
    )


def sheet_on(height: int) -> Callable[[Screen], bool]:
    """The sheet at the top of a terminal of `height` rows (24 or more), the
    cursor shown on the row after the action prompt or, with 24 rows, where
    that row is missing, hidden."""

    def shown(s: Screen) -> bool:
        cursor = (not s.cursor_visible) if height < 25 else (s.cursor_visible and s.cursor == (25, 1))
        return s.row(1).startswith("Rasa a povolani: ") and s.row(24) == ACTION_PROMPT and cursor

    return shown


# Shown on the last row of a window too small for the screen; in a window
# narrower than itself, on lines wrapped at blanks.
NOTICE = "Okno je male: Tarbik potrebuje alespon 80 x 25 znaku."
NOTICE_LINES = {40: ["Okno je male: Tarbik potrebuje alespon", "80 x 25 znaku."]}


def notice_lines(width: int) -> list[str]:
    """The notice's lines in a window of `width` columns."""
    return NOTICE_LINES.get(width, [NOTICE])

EXPORT_TITLE = " Export tarbiku do textoveho souboru"
EXPORT_ASK = "Zadej nazev souboru (max. 8 znaku, pripona se doplni automaticky TXT: "


def at_export_prompt(s: Screen) -> bool:
    return s.row(3) == EXPORT_ASK.rstrip() and s.cursor == (3, len(EXPORT_ASK) + 1)


FAREWELL = [
    "Tarbik v.2.0b - autori projektu Tarbik, 2026",
    "URL: https://example.org/tarbik",
    "E-mail: tarbik@example.org",
]


def at_farewell(s: Screen) -> bool:
    return [s.row(n) for n in (1, 2, 3)] == FAREWELL


# --- Getting to a screen -------------------------------------------------


def answer(session: Waits, text: str, echoed_at: Callable[[Screen], bool] | None = None) -> None:
    """Types an answer to a number or name prompt and presses Enter, waiting
    for the echo first so that the screen before and after Enter can be told
    apart."""
    if text:
        session.type(text)
        if echoed_at is not None:
            session.wait_for(echoed_at, what=f"the echo of {text!r}")
    session.keys("Enter")


def go_to(session: Waits, state: str, race: int = 3, profession: int = 1) -> Screen:
    """Brings a fresh session to one of: menu, race, profession, sheet, export."""
    order = ["menu", "race", "profession", "sheet", "export"]
    target = order.index(state)
    screen = session.wait_for(at_menu, what="the main menu")
    if target >= 1:
        session.keys("Enter")
        screen = session.wait_for(at_race_prompt, what="the race prompt")
    if target >= 2:
        answer(session, str(race), lambda s: s.row(12).endswith(f"-> {race}"))
        screen = session.wait_for(at_profession_prompt, what="the profession prompt")
    if target >= 3:
        answer(session, str(profession), lambda s: s.row(10).endswith(f"-> {profession}"))
        screen = session.wait_for(at_sheet, what="the sheet")
    if target >= 4:
        session.type("e")
        screen = session.wait_for(at_export_prompt, what="the export prompt")
    return screen


# --- Reading the sheet ----------------------------------------------------

SEPARATOR = "\u2500" * 79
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
ACTION_PROMPT = "".join(text for text, _ in ACTION_PIECES)
# The action prompt and the menu's title as windows narrower than 80 columns
# show them: wrapped at blanks.
ACTION_LINES = {
    40: ["Co chcete udelat? Export textu do", "souboru (E), Znovu nahazet (N), Konec", "(K)"],
    60: ["Co chcete udelat? Export textu do souboru (E), Znovu nahazet", "(N), Konec (K)"],
    70: ["Co chcete udelat? Export textu do souboru (E), Znovu nahazet (N),", "Konec (K)"],
}
MENU_TITLE_LINES = {
    40: ["   TARBIK - program na generovani", "osobniho deniku do DrD   verze 2.0b"],
    60: ["   TARBIK - program na generovani osobniho deniku do DrD", "verze 2.0b"],
}


def wrapped_pieces(text: str, lines: list[str]) -> list[tuple[int, str]]:
    """(first column from 1, text) of each line that a row's text is wrapped
    onto: the lines are found in the row one after the other."""
    pieces, at = [], 0
    for line in lines:
        at = text.index(line, at)
        pieces.append((at + 1, line))
        at += len(line)
    return pieces

NUMBER = r"(0|[1-9][0-9]*)"
SIGNED = r"(0|-?[1-9][0-9]*)"


def _pieces(pieces):
    """(first column, last column, colour) of texts written one after another from column 1."""
    segments, column = [], 1
    for text, colour in pieces:
        segments.append((column, column + len(text) - 1, colour))
        column += len(text)
    return segments


# The sheet screen, row by row (from 1): the pattern of the whole row, the
# names of the values it carries, and where its text is in which colour:
# (first column, last column, PC colour), always on black.
SHEET_ROWS = [
    (1, r"Rasa a povolani: ([A-Z]+) ([A-Z]+)", ["race_name", "profession_name"], [(1, 80, 12)]),
    (2, r"", [], []),
    (3, r"Sila        " + NUMBER + " /" + SIGNED, ["strength", "strength_bonus"], [(1, 80, 9)]),
    (4, r"Obratnost   " + NUMBER + " /" + SIGNED, ["dexterity", "dexterity_bonus"], [(1, 80, 9)]),
    (5, r"Odolnost    " + NUMBER + " /" + SIGNED, ["constitution", "constitution_bonus"], [(1, 80, 9)]),
    (6, r"Inteligence " + NUMBER + " /" + SIGNED, ["intelligence", "intelligence_bonus"], [(1, 80, 9)]),
    (7, r"Charisma    " + NUMBER + " /" + SIGNED, ["charisma", "charisma_bonus"], [(1, 80, 9)]),
    (8, r"", [], []),
    (9, r"Zivoty:     " + NUMBER, ["hit_points"], [(1, 80, 14)]),
    (10, r"Magy:       " + NUMBER, ["magic_points"], [(1, 80, 14)]),
    (11, r"Velikost:   ([ABC])", ["size_class"], [(1, 80, 9)]),
    (12, r"", [], []),
    (13, r"Postreh: OBJEKTY - " + NUMBER + "%", ["objects_perception"], [(1, 8, 14), (9, 80, 9)]),
    (14, r"         MECHAN\. - " + NUMBER + "%", ["mechanisms_perception"], [(1, 80, 9)]),
    (15, r"", [], []),
    (16, r"NOSNOST:", [], [(1, 80, 14)]),
    (17, r"zadne nalozeni - " + NUMBER + " mn", ["load1"], [(1, 80, 9)]),
    (18, r"mirne nalozeni - " + NUMBER + " mn", ["load2"], [(1, 80, 9)]),
    (19, r"stredni naloz\. - " + NUMBER + " mn", ["load3"], [(1, 80, 9)]),
    (20, r"velke nalozeni - " + NUMBER + " mn", ["load4"], [(1, 80, 9)]),
    (21, r"", [], []),
    (22, r"Pohyblivost: " + NUMBER, ["movement"], [(1, 80, 15)]),
    (23, re.escape(SEPARATOR), [], [(1, 79, 15)]),
    (24, re.escape(ACTION_PROMPT), [], _pieces(ACTION_PIECES)),
    (25, r"", [], []),
]
_TEXT_VALUES = ("race_name", "profession_name", "size_class")


def sheet_layout(rows: list[str]) -> tuple[dict[str, int | str], list[str]]:
    """The values that the rows of a sheet screen (their texts, trailing
    blanks dropped) show, and the rows that do not have the sheet's layout.
    The blank row 25 is not looked at on a terminal of 24 rows."""
    values: dict[str, int | str] = {}
    problems = []
    for row, pattern, names, _ in SHEET_ROWS:
        if row > len(rows) and not pattern:
            continue
        text = rows[row - 1] if row <= len(rows) else None
        m = None if text is None else re.fullmatch(pattern, text)
        if m is None:
            problems.append(f"sheet row {row} is {text!r}, expected /{pattern}/")
            continue
        for name, value in zip(names, m.groups()):
            values[name] = value if name in _TEXT_VALUES else int(value)
    return values, problems


def _colours_by_column(pieces):
    """Column (from 1) -> the PC colour of the text there, None where a row has none."""
    colours = [None] * (COLUMNS + 1)
    for first, last, colour in pieces:
        colours[first : last + 1] = [colour] * (last - first + 1)
    return colours


_SHEET_COLOURS = {row: _colours_by_column(pieces) for row, _, _, pieces in SHEET_ROWS}


def sheet_colour_problems(
    rows: list[str], colour: Callable[[int, int], tuple], background: bool = True
) -> list[str]:
    """Where the text of a sheet screen is not in its colours: colour(row,
    column) gives a cell's (foreground, background) as PC colour numbers,
    rows and columns from 1. Every character that is not a blank must lie
    in one of its row's pieces, in the piece's colour on black (the
    background not looked at when `background` is false)."""
    problems = []
    for row, text in enumerate(rows[: len(SHEET_ROWS)], start=1):
        expected = _SHEET_COLOURS[row]
        for column, ch in enumerate(text, start=1):
            if ch == " ":
                continue
            fg, bg = colour(row, column)
            if expected[column] is None:
                problems.append(f"row {row}, column {column}: {ch!r} where the sheet has no text")
                break
            if fg != expected[column] or (background and bg != 0):
                problems.append(f"row {row}, column {column}: {ch!r} in colours {(fg, bg)}, not {(expected[column], 0)}")
                break
    return problems


def pc_colours(screen: Screen) -> Callable[[int, int], tuple]:
    """colour(row, column) of a screen's cell as PC colour numbers (None
    for a colour the program does not use)."""
    fg = {sgr: pc for pc, sgr in FG.items()}
    bg = {sgr: pc for pc, sgr in BG.items()}

    def colour(row: int, column: int) -> tuple:
        cell = screen.cells[row - 1][column - 1]
        return fg.get(cell.fg), bg.get(cell.bg)

    return colour


def read_sheet(screen: Screen) -> dict[str, int | str]:
    """The values shown on the sheet screen; raises AssertionError when a row
    does not have the sheet's layout. The blank row 25 is not looked at on a
    terminal of 24 rows."""
    values, problems = sheet_layout(screen.rows)
    if problems:
        raise AssertionError("\n".join(problems) + "\n" + screen.dump())
    return values


def assert_sheet_colours(test: unittest.TestCase, screen: Screen) -> None:
    """The sheet's rows and the colours of their text."""
    _, problems = sheet_layout(screen.rows)
    test.assertEqual(problems + sheet_colour_problems(screen.rows, pc_colours(screen)), [], screen.dump())


def check_sheet(
    rows: list[str], colour: Callable[[int, int], tuple], background: bool = True
) -> tuple[tuple | None, list[str]]:
    """A sheet screen against the rules: its layout, its values as the
    rulebook gives them for the race and profession it names, and its
    colours (rows, colour and background as for sheet_layout and
    sheet_colour_problems).
    Gives (race, profession, attributes), or None when the layout or the
    names cannot be read, and the list of problems."""
    values, problems = sheet_layout(rows)
    if problems:
        return None, problems
    race = rulebook.RACE_CODES.get(values["race_name"])
    profession = rulebook.PROFESSION_CODES.get(values["profession_name"])
    if race is None or profession is None:
        return None, ["unknown race or profession in %r" % rows[0]]
    problems += rulebook.check(values, race, profession)
    problems += sheet_colour_problems(rows, colour, background)
    return (race, profession, tuple(values[name] for name in rulebook.ATTRIBUTES)), problems


def next_sheet(session: Waits, key: str, ready: Callable[[Screen], bool] = at_sheet) -> Screen:
    """Presses the key that rolls again and waits for the new sheet (the wait
    text of the new pass must have been written first); ready tells a sheet
    on the screen."""
    count = strip_escapes(session.log()).count(b"Pockejte prosim...")
    session.type(key)
    session.wait_for_log(
        lambda data: strip_escapes(data).count(b"Pockejte prosim...") > count, what="the wait text of a new pass"
    )
    return session.wait_for(ready, what="the new sheet")


def at_export_retry(screen: Screen, row: int) -> bool:
    """The name prompt again, on the given row, after a failed export."""
    return screen.row(row) == EXPORT_ASK.rstrip() and screen.cursor == (row, len(EXPORT_ASK) + 1)


# --- The export file -------------------------------------------------------


def expected_file(v) -> bytes:
    """The bytes of the file an export writes for the values read off its sheet."""
    carry = v["load1"]
    lines = [
        "OSOBNI DENIK",
        "",
        f"Rasa a povolani: {v['race_name']} {v['profession_name']}",
        "",
        f"Zivoty: {v['hit_points']}",
        f"Magy:   {v['magic_points']}",
        "",
        f"Sila:        {v['strength']} /{v['strength_bonus']}",
        f"Obratnost:   {v['dexterity']} /{v['dexterity_bonus']}",
        f"Odolnost:    {v['constitution']} /{v['constitution_bonus']}",
        f"Inteligence: {v['intelligence']} /{v['intelligence_bonus']}",
        f"Charisma:    {v['charisma']} /{v['charisma_bonus']}",
        "",
        "Postreh:",
        f"OBJEKTY: {v['objects_perception']}%",
        f"MECHAN.: {v['mechanisms_perception']}%",
        "",
        "Nosnost:",
        f"ZADNE NALOZENI: {carry} mn",
        f"MIRNE NALOZENI: {2 * carry} mn",
        f"STRED.NALOZENI: {3 * carry} mn",
        f"VELKE NALOZENI: {4 * carry} mn",
        "",
        f"Pohyblivost:{v['movement']}",
        "",
        "Zkusenost: 0",
        "Uroven   : 1",
    ]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def rolled(race: int, profession: int, time: str) -> dict:
    """Every value of the character that a pass rolls with the clock at
    `time` (HH:MM:SS.hh), by the rulebook."""
    h, m, rest = time.split(":")
    sec, hh = rest.split(".")
    attributes = rulebook.roll(rulebook.seed_from_time(int(h), int(m), int(sec), int(hh)), race, profession)
    return rulebook.derive(race, profession, list(attributes))


def sheet_file(race: int, profession: int, time: str) -> bytes:
    """The export file of the character rolled with the clock at `time`."""
    return expected_file(rolled(race, profession, time))
