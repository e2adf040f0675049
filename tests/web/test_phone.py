"""The page at the table: on phones a window of the columns and rows that
fit at a readable font (the program's view does the rest), fewer rows with
the phone's keyboard open and the prompt still in view, every control large
enough for a finger; the keyboard alone reaching the page's controls with
Tab and back; a touch laptop's keys going to the program without a tap; and
the program's first screen painted from the page's own HTML before xterm.js
and the program have loaded, with the keys typed meanwhile kept."""

import html.parser
import os
import unittest

import browser
from browser import Session
from selenium.webdriver.common.keys import Keys

import screens

# A phone, its device pixels to one CSS pixel, and the least font of its screen.
PHONES = [
    ("upright", (390, 844), 14),
    ("upright, narrow", (360, 640), 13),
    ("sideways", (844, 390), 12),
]
# The same phones with their keyboard open: the window loses most of its height.
KEYBOARD_OPEN = [
    ("upright", (390, 844), (390, 420), 10),
    ("sideways", (844, 390), (844, 180), 10),
]
# A terminal's colour (SGR 30 + n) of each of the PC's first eight.
ANSI_OF_PC = [30, 34, 32, 36, 31, 35, 33, 37]

# Every control of the page that a finger taps, as shown.
CONTROLS = """
return [...document.querySelectorAll('button, label, a')]
  .filter((e) => e.getClientRects().length && getComputedStyle(e).visibility !== 'hidden')
  .map((e) => [e.textContent.trim(), e.getBoundingClientRect().height]);"""

WINDOW = "const t = tarbikPage.term; return [t.cols, t.rows, t.options.fontSize];"


def window_of(s):
    return s.driver.execute_script(WINDOW)


def sgr_of_pc(n: int, ground: bool) -> int:
    return ANSI_OF_PC[n % 8] + (60 if n >= 8 else 0) + (10 if ground else 0)


class PaintedRows(html.parser.HTMLParser):
    """The rows of the painted first screen in index.html: per row, each
    character with its foreground and background (SGR, None for the page's own)."""

    def __init__(self) -> None:
        super().__init__()
        self.rows: list[list[tuple[str, int | None, int | None]]] = []
        self.colours: list[tuple[int | None, int | None]] = []
        self.in_screen = False
        self.depth = 0  # of the rows' divs inside the painted screen

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if attrs.get("id") == "first-screen":
            self.in_screen = True
            return
        if not self.in_screen:
            return
        classes = (attrs.get("class") or "").split()
        if tag == "div":
            self.depth += 1
            self.rows.append([])
            return
        fg = next((sgr_of_pc(int(c[1:]), False) for c in classes if c.startswith("f")), None)
        bg = next((sgr_of_pc(int(c[1:]), True) for c in classes if c.startswith("b")), None)
        self.colours.append((fg, bg))

    def handle_endtag(self, tag):
        if not self.in_screen:
            return
        if tag == "span":
            self.colours.pop()
        elif tag == "div":
            self.in_screen = self.depth > 0
            self.depth -= 1

    def handle_data(self, data):
        if self.in_screen and self.colours and self.rows:
            fg, bg = self.colours[-1]
            self.rows[-1].extend((ch, fg, bg) for ch in data)


def painted_rows():
    parser = PaintedRows()
    with open(os.path.join(browser.page_dir(), "index.html"), encoding="utf-8") as f:
        parser.feed(f.read())
    return parser.rows


class Fitting(unittest.TestCase):
    def assert_window_fills(self, s, least):
        """The terminal's window at the least font or larger, inside the stage."""
        cols, rows, font = window_of(s)
        self.assertGreaterEqual(font, least, f"{cols} x {rows} at {font} px")
        screen, stage = s.box(".xterm-screen"), s.box("#stage")
        self.assertLessEqual(screen["right"], stage["right"] + 0.5)
        self.assertLessEqual(screen["bottom"], stage["bottom"] + 0.5)
        self.assertGreaterEqual(screen["top"], stage["top"] - 0.5)
        return cols, rows, font

    def test_a_phones_window_is_read_at_a_readable_font(self):
        for name, size, least in PHONES:
            with self.subTest(phone=name), Session(size=size, scale=3, touch=True) as s:
                s.wait_for("Stiskni klavesu (Enter/Esc)", what="the main menu")
                cols, rows, _ = self.assert_window_fills(s, least)
                if size[0] > size[1]:
                    self.assertEqual((cols, rows), (80, 25), "sideways the whole screen fits")
                else:
                    self.assertGreaterEqual(cols, 40, "every row of the sheet but its separator and action line")
                    self.assertGreaterEqual(rows, 25, "room for the rows that the view wraps")
                    self.assertLessEqual(s.box("#stage")["bottom"], s.box("#keys")["top"], "the screen above the keys")
                self.assertIsNone(s.line_text("notice"))
                self.assertFalse(s.screen().contains("Okno je male"), "the notice takes no row")
                s.screenshot(f"phone-{size[0]}x{size[1]}-menu")

    def test_upright_the_whole_sheet_and_its_action_line_are_in_view(self):
        with Session(size=(390, 844), scale=3, touch=True) as s:
            s.wait_for("Stiskni klavesu (Enter/Esc)", what="the main menu")
            s.keys("Enter")
            s.wait_for("Napis cislo od 1 do 7 ->", what="the race prompt")
            screens.answer(s, "3", lambda sc: sc.contains("-> 3"))
            s.wait_for("Napis cislo od 1 do 5 ->", what="the profession prompt")
            screens.answer(s, "1", lambda sc: sc.contains("-> 1"))
            screen = s.wait_for(lambda sc: sc.contains("(K)"), what="the sheet")
            cols = window_of(s)[0]
            # The sheet's rows as they are (none is wider than the window),
            # the separator cut to the width, and the action line wrapped below it.
            rows = screen.rows
            for row, pattern, _, _ in screens.SHEET_ROWS[:22]:
                self.assertRegex(rows[row - 1], f"^{pattern}$", screen.dump())
            self.assertEqual(rows[22], screens.SEPARATOR[:cols], screen.dump())
            wrapped = [r for r in rows[23:] if r]
            self.assertGreater(len(wrapped), 1, screen.dump())
            self.assertEqual(" ".join(wrapped), screens.ACTION_PROMPT, screen.dump())
            self.assertTrue(screen.cursor_visible, "the cursor below the action line")
            self.assertLessEqual(s.box(".xterm-screen")["bottom"], s.box("#keys")["top"], "above the touch keys")
            s.screenshot("phone-390x844-sheet")

    def test_with_the_keyboard_open_the_prompt_and_the_name_stay_in_view(self):
        for name, size, opened, least in KEYBOARD_OPEN:
            with self.subTest(phone=name), Session(size=size, scale=3, touch=True) as s:
                s.wait_for("Stiskni klavesu (Enter/Esc)", what="the main menu")
                s.keys("Enter")
                s.wait_for("Napis cislo od 1 do 7 ->", what="the race prompt")
                screens.answer(s, "3", lambda sc: sc.contains("-> 3"))
                s.wait_for("Napis cislo od 1 do 5 ->", what="the profession prompt")
                screens.answer(s, "1", lambda sc: sc.contains("-> 1"))
                s.wait_for("Rasa a povolani:", what="the sheet")
                s.type("e")
                s.wait_for("TXT:", what="the export prompt")
                rows_before = window_of(s)[1]
                s.resize(*opened)
                s.wait_until(lambda: window_of(s)[1] < rows_before, what="a window of fewer rows")
                s.type("jmeno")
                screen = s.wait_for(lambda sc: sc.contains("jmeno"), what="the typed name")
                self.assertTrue(screen.contains("TXT:"), screen.dump())
                self.assertTrue(screen.cursor_visible, "the cursor behind the name")
                cursor_row, cursor_column = screen.cursor
                self.assertTrue(screen.row(cursor_row).rstrip().endswith("jmeno"), screen.dump())
                self.assert_window_fills(s, least)
                # The window is within what the page shows of the window.
                self.assertLessEqual(s.box(".xterm-screen")["bottom"], s.window_size()[1])
                s.screenshot(f"phone-{opened[0]}x{opened[1]}-export")
                s.keys("Enter")
                s.wait_for("E-mail: tarbik@example.org", what="the farewell")
                self.assertTrue(s.wait_download("jmeno.txt"), "the sheet saved under the typed name")


class Controls(unittest.TestCase):
    def test_every_control_is_as_tall_as_a_finger_on_a_phone(self):
        for name, size, _ in PHONES:
            with self.subTest(phone=name), Session(size=size, scale=3, touch=True) as s:
                s.wait_for("Stiskni klavesu (Enter/Esc)", what="the main menu")
                shown = s.driver.execute_script(CONTROLS)
                labels = {label for label, _ in shown}
                self.assertTrue({"Kopirovat obrazovku", "Ctecka obrazovky", "Licence", "Enter"} <= labels, shown)
                # The buttons of a sheet, and of a run that has ended.
                s.keys("Escape")
                s.wait_ended()
                shown += s.driver.execute_script(CONTROLS)
                self.assertIn("Spustit znovu (Enter)", {label for label, _ in shown})
                for label, height in shown:
                    self.assertGreaterEqual(height, 40, f"{label!r} on the {name} phone")

    def test_the_sheets_buttons_too(self):
        with Session(size=(844, 390), scale=3, touch=True) as s:
            screens.go_to(s, "sheet")
            s.wait_until(lambda: s.driver.execute_script(
                "return getComputedStyle(document.getElementById('sheet-tools')).visibility;") == "visible",
                what="the sheet's buttons")
            heights = dict(s.driver.execute_script(CONTROLS))
            self.assertGreaterEqual(heights["Tisk"], 40)
            self.assertGreaterEqual(heights["Odkaz"], 40)


class KeyboardAlone(unittest.TestCase):
    def test_tab_leaves_the_terminal_for_the_controls_and_comes_back(self):
        with Session(size=(1280, 800)) as s:
            s.wait_for(screens.at_menu, what="the main menu")
            self.assertEqual(s.focused(), "xterm-helper-textarea", "the keys go to the program")
            reads = len(s.reads())
            visited = []
            for _ in range(3):
                s.press(Keys.TAB)
                visited.append(s.focused())
            self.assertEqual(visited, ["copy", "reader", "A"], "the copy button, the reader switch, the licence")
            for _ in range(3):
                s.press_shifted(Keys.TAB)
            self.assertEqual(s.focused(), "xterm-helper-textarea", "Shift+Tab back to the terminal")
            self.assertEqual(len(s.reads()), reads, "Tab is the browser's, not the program's")
            s.press(Keys.ENTER)
            s.wait_for(screens.at_race_prompt, what="the race prompt")
            self.assertEqual(s.reads()[reads:], [b"\r"])


class TouchLaptop(unittest.TestCase):
    def test_keys_reach_the_program_without_a_tap(self):
        # A touch screen beside a touchpad and a keyboard: nothing is clicked
        # before the keys are typed.
        with Session(size=(1366, 768), touch_laptop=True) as s:
            self.assertTrue(s.driver.execute_script(
                "return matchMedia('(any-pointer: coarse)').matches && matchMedia('(any-pointer: fine)').matches;"),
                "a coarse and a fine pointer")
            s.wait_for(screens.at_menu, what="the main menu")
            s.press(Keys.ENTER)
            s.wait_for(screens.at_race_prompt, what="the race prompt")
            s.keys("C-c")
            s.wait_ended()
            s.click_again()
            s.wait_for(screens.at_menu, what="the menu of the second run")
            s.press(Keys.ENTER)
            s.wait_for(screens.at_race_prompt, what="the second run's race prompt")


class FirstScreen(unittest.TestCase):
    def test_the_painted_menu_is_the_programs(self):
        painted = painted_rows()
        with Session(size=(1280, 800)) as s:
            screen = s.wait_for(screens.at_menu, what="the main menu")
            screens.assert_menu(self, screen)
            self.assertEqual(len(painted), max(r for r in range(1, 26) if screen.row(r)), "up to the last text row")
            for r, row in enumerate(painted):
                self.assertEqual("".join(ch for ch, _, _ in row).rstrip(), screen.row(r + 1), f"row {r + 1}")
                for c, (ch, fg, bg) in enumerate(row):
                    # A blank's foreground is not drawn, and not always sent.
                    cell = screen.cells[r][c]
                    self.assertEqual((ch, bg), (cell.ch, cell.bg), f"row {r + 1} column {c + 1}")
                    if ch != " ":
                        self.assertEqual(fg, cell.fg, f"row {r + 1} column {c + 1}")
            # Its place taken by the terminal.
            self.assertIsNone(s.box("#first"))
            self.assertIsNone(s.line_text("loading"))

    def test_keys_typed_before_the_terminal_loads_are_kept(self):
        with Session(size=(1280, 800), held=("/xterm.js",)) as s:
            s.wait_until(lambda: s.box("#first-screen") is not None and "Stiskni klavesu (Enter/Esc)" in
                         s.driver.find_element("id", "first-screen").text, what="the painted menu")
            s.wait_until(lambda: s.driver.execute_script("return !!window.tarbikTypedAhead;"),
                         what="the page keeping the keys")
            self.assertEqual(s.line_text("loading"), "Tarbik se nacita...")
            self.assertIsNone(s.driver.execute_script("return window.tarbikPage ?? null;"), "page.js not yet run")
            font = s.driver.execute_script(
                "return parseFloat(getComputedStyle(document.getElementById('first-screen')).fontSize);")
            self.assertGreaterEqual(font, 16, "as large as the desk's screen will be")
            s.screenshot("first-screen-painted")
            s.press(Keys.ENTER)
            s.release()
            s.wait_until(lambda: s.driver.execute_script("return !!window.tarbikPage;"), what="page.js running")
            s.wait_for(screens.at_race_prompt, what="the race prompt, from the Enter typed at the painted menu")
            self.assertEqual(s.reads()[0], b"\r")
            self.assertIsNone(s.box("#first"))
            self.assertIsNone(s.line_text("loading"))

    def test_a_link_to_a_roll_paints_no_menu(self):
        # Its run starts at the sheet: a menu painted meanwhile would be wrong.
        with Session(size=(1280, 800), held=("/xterm.js",), query="?rasa=3&povolani=1&cas=12:34:56.78") as s:
            s.wait_until(lambda: s.driver.execute_script(
                "return document.documentElement.classList.contains('link-start');"), what="early.js at work")
            self.assertIsNone(s.box("#first-screen"))
            self.assertEqual(s.line_text("loading"), "Tarbik se nacita...")
            s.release()
            s.wait_until(lambda: s.driver.execute_script("return !!window.tarbikPage;"), what="page.js running")
            s.wait_for(screens.at_sheet, what="the linked sheet")

    def test_the_program_waits_for_an_early_js_that_comes_last(self):
        # early.js is async: on a bad link it may come after the page's other
        # scripts, and the program it compiles is then waited for.
        with Session(size=(1280, 800), held=("/early.js",)) as s:
            s.wait_until(lambda: s.driver.execute_script("return !!window.tarbikPage;"), what="page.js running")
            self.assertIsNone(s.driver.execute_script("return window.tarbikProgram ?? null;"), "early.js not yet run")
            self.assertFalse(s.screen().contains("Stiskni klavesu (Enter/Esc)"), "no program before early.js")
            s.release()
            s.wait_for("Stiskni klavesu (Enter/Esc)", what="the program's menu, once early.js has come")
            s.press(Keys.ENTER)
            s.wait_for(screens.at_race_prompt, what="the race prompt")
            self.assertEqual(s.console_errors(), [])

    def test_painted_on_a_phone_at_its_font(self):
        with Session(size=(390, 844), scale=3, touch=True, held=("/xterm.js",)) as s:
            s.wait_until(lambda: s.box("#first-screen") is not None, what="the painted menu")
            font = s.driver.execute_script(
                "return parseFloat(getComputedStyle(document.getElementById('first-screen')).fontSize);")
            self.assertGreaterEqual(font, 14)
            painted, stage = s.box("#first-screen"), s.box("#stage")
            self.assertLessEqual(painted["right"], stage["right"] + 0.5, "the rows wrapped to the phone's width")
            s.release()
            s.wait_until(lambda: s.driver.execute_script("return !!window.tarbikPage;"), what="page.js running")
            s.wait_for("Stiskni klavesu (Enter/Esc)", what="the program's menu")
            self.assertIsNone(s.box("#first"))


if __name__ == "__main__":
    browser.main()
