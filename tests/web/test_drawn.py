"""What the page draws, read from its pixels: the 80 x 25 screen whole,
inside the window, centred and as large as the window allows, at the sizes
of a desk and of a phone held sideways; a window of fewer columns that fills
the room at a readable font where the whole screen would be smaller (a
small window, a phone held upright); the PC's colours where the program's
screens have them; and the sixteen colours of the page's palette as RGB.
Screenshots of each size are kept under the build tree."""

import unittest

import browser
from browser import Session

import screens
import pixels
from pixels import PC_RGB

# Window (CSS pixels), device pixels to one CSS pixel (a phone's are small),
# a touch screen, and the least font of a window smaller than 80 x 25
# (None where the whole screen fits).
SIZES = [
    ((1280, 800), 1, False, None),
    ((700, 400), 1, False, None),
    ((844, 390), 3, True, None),
    ((500, 300), 1, False, 12),
    ((390, 844), 3, True, 14),
]
TURNED = (844, 390)  # the upright phone of the last size, turned
# A terminal's colour (SGR 30 + n) of each of the PC's first eight: the PC
# has blue where a terminal has red, and so on.
ANSI_OF_PC = [30, 34, 32, 36, 31, 35, 33, 37]

# Cells of the main menu (row, column from 1) and their exact colour: the
# title bar's blue up to column 79 (where a scroll bar's strip would be
# painted), column 80 black.
MENU_GROUNDS = [((1, 1), 1), ((1, 75), 1), ((1, 79), 1), ((1, 80), 0), ((10, 40), 0)]
# Cells of the sheet whose glyph is drawn in a known colour.
SHEET_GLYPHS = [
    ((1, 1), 12, "R of the race and profession line, light red"),
    ((3, 1), 9, "S of Sila, light blue"),
    ((3, 13), 9, "strength's first digit, light blue"),
    ((9, 13), 14, "hit points' first digit, yellow"),
    ((13, 1), 14, "P of Postreh, yellow"),
    ((23, 1), 15, "the separator's left end, white"),
    ((23, 40), 15, "the separator's middle, white"),
    ((23, 79), 15, "the separator's right end, white"),
    ((24, 1), 11, "C of the action prompt, light cyan"),
]


def window_of(s):
    """The terminal's columns, rows and font size (CSS pixels)."""
    return s.driver.execute_script(
        "const t = tarbikPage.term; return [t.cols, t.rows, t.options.fontSize];")


class Drawn(unittest.TestCase):
    def assert_fitted(self, s, least):
        """The screen's box inside the window and clear of the page's lines,
        centred in the space they leave; the whole 80 x 25 screen filling it
        in one direction, or a smaller window at the least font or larger
        that fills it in both (no room for another column or row)."""
        width, height = s.window_size()
        screen, stage, below = s.box(".xterm-screen"), s.box("#stage"), s.box("#below")
        cols, rows, font = window_of(s)
        self.assertGreaterEqual(screen["left"], 0)
        self.assertGreaterEqual(screen["top"], 0)
        self.assertLessEqual(screen["right"], min(width, stage["right"] + 0.5), "the last column inside the window")
        self.assertLessEqual(screen["bottom"], stage["bottom"] + 0.5, "the last row inside the stage")
        if below["left"] >= stage["right"]:
            self.assertLessEqual(screen["right"], below["left"], "the screen beside the page's lines")
        else:
            self.assertLessEqual(screen["bottom"], below["top"], "the last row above the page's lines")
        self.assertLessEqual(below["bottom"], height + 0.5, "the page's lines inside the window")
        self.assertAlmostEqual(screen["left"] - stage["left"], stage["right"] - screen["right"], delta=1)
        self.assertAlmostEqual(screen["top"] - stage["top"], stage["bottom"] - screen["bottom"], delta=1)
        if least is None:
            self.assertEqual([cols, rows], [80, 25])
            filled = max(screen["width"] / stage["width"], screen["height"] / stage["height"])
            self.assertGreater(filled, 0.9, f"the screen {screen} as large as {stage} allows")
        else:
            self.assertLess(cols, 80)
            self.assertGreaterEqual(font, least, "a font read without effort")
            self.assertGreater(screen["width"] + screen["width"] / cols, stage["width"], "no room for a column more")
            self.assertGreater(screen["height"] + screen["height"] / rows, stage["height"], "no room for a row more")
        self.assertIsNone(s.line_text("notice"), "no line about the window's size")
        self.assertFalse(s.screen().contains("Okno je male"), "no notice on the screen")
        self.assertEqual(s.driver.execute_script(
            "const v = document.querySelector('.xterm-viewport'); return v.offsetWidth - v.clientWidth;"), 0,
            "no scroll bar")
        # On whole device pixels: the screen's corner, and the cells' width and height.
        # (xterm.js gives the screen's box a whole number of CSS pixels: a
        # cell's width, the box's over the columns, is off by up to half a
        # pixel over them.)
        ratio = s.driver.execute_script("return window.devicePixelRatio;")
        for what, value, delta in (("left", screen["left"], 0.02), ("top", screen["top"], 0.02),
                                   ("cell width", screen["width"] / cols, max(0.02, ratio * 0.5 / cols)),
                                   ("cell height", screen["height"] / rows, max(0.02, ratio * 0.5 / rows))):
            self.assertAlmostEqual(value * ratio, round(value * ratio), delta=delta,
                                   msg=f"{what} {value} CSS pixels at {ratio} device pixels to one")

    def assert_menu_drawn(self, s, size, whole=True):
        for (row, column), colour in MENU_GROUNDS if whole else MENU_GROUNDS[:1]:
            with self.subTest(size=size, cell=(row, column)):
                self.assertEqual(pixels.middle(s.cell_image(row, column)), PC_RGB[colour])

    def assert_sheet_drawn(self, s, size):
        for (row, column), colour, what in SHEET_GLYPHS:
            with self.subTest(size=size, cell=(row, column), what=what):
                pixel = pixels.brightest(s.cell_image(row, column))
                self.assertEqual(pixels.blends(pixel), [colour], f"{pixel} is a blend of {PC_RGB[colour]} alone")

    def test_sizes(self):
        for size, scale, touch, least in SIZES:
            name = "x".join(map(str, size))
            with self.subTest(size=size), Session(size=size, scale=scale, touch=touch) as s:
                if least is None:
                    s.wait_for(screens.at_menu, what="the main menu")
                    self.assert_fitted(s, least)
                    self.assert_menu_drawn(s, size)
                    s.screenshot(f"{name}-menu")
                    screens.go_to(s, "sheet", 2, 5)
                    self.assert_fitted(s, least)
                    self.assert_sheet_drawn(s, size)
                    s.screenshot(f"{name}-sheet")
                    continue
                s.wait_for(lambda sc: sc.contains("Stiskni klavesu (Enter/Esc)"), what="the main menu")
                self.assert_fitted(s, least)
                self.assert_menu_drawn(s, size, whole=False)
                s.screenshot(f"{name}-menu")
                if touch:
                    # Turned sideways: the whole screen fitted anew, and the
                    # program's screen shown anew for it.
                    s.resize(*TURNED)
                    turned = "x".join(map(str, TURNED))
                    s.wait_until(lambda: s.window_size() == TURNED and window_of(s)[:2] == [80, 25],
                                 what="the page fitted to the turned phone")
                    s.wait_for(screens.at_menu, what="the whole menu in the turned phone's window")
                    self.assert_fitted(s, None)
                    self.assert_menu_drawn(s, TURNED)
                    screens.go_to(s, "sheet", 2, 5)
                    self.assert_sheet_drawn(s, TURNED)
                    s.screenshot(f"{turned}-sheet")

    def test_palette_as_rgb(self):
        # The sixteen colours drawn as grounds, and as text colours through
        # reverse video, in the page's own terminal once the program has ended.
        with Session(size=(1280, 800)) as s:
            s.wait_for(screens.at_menu, what="the main menu")
            s.keys("Escape")
            s.wait_ended()
            sgr = [ANSI_OF_PC[n % 8] + (60 if n >= 8 else 0) for n in range(16)]  # SGR 30-37, 90-97
            cells = "".join(f"\x1b[{10 + code}m  " for code in sgr)
            cells += "\x1b[0m\r\n" + "".join(f"\x1b[7;{code}m  " for code in sgr)
            s.driver.execute_script("tarbikPage.term.write(arguments[0]);", "\x1b[2J\x1b[H" + cells + "\x1b[0m")
            s.wait_for(lambda sc: sc.cells[0][31].bg is not None, what="the colours written")
            for n in range(16):
                with self.subTest(colour=n):
                    self.assertEqual(pixels.middle(s.cell_image(1, 2 * n + 1)), PC_RGB[n], "as a ground")
                    self.assertEqual(pixels.middle(s.cell_image(2, 2 * n + 1)), PC_RGB[n], "as a text colour")


if __name__ == "__main__":
    browser.main()
