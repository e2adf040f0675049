"""The buttons of a sheet and the page's builds: "Tisk" prints the character
on the screen, and nothing else of the page, on one A4 page (Chromium's PDF
read back with poppler's tools, a picture of it kept with the screenshots);
"Odkaz" copies a link that, opened in a new tab, shows the sheet that the
rules give for its time, and a link with a wrong value starts at the menu
with a line that names it; a new build is offered at the menu or once the
program has ended, and loaded when asked."""

import base64
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import urllib.parse

import browser
from browser import Session, check_sheet

import screens

UPDATE_LINE = "Je k dispozici nova verze \u2014 nacist"
A4 = (595.3, 841.9)  # points


def clipboard(s) -> str:
    return s.driver.execute_async_script("navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('!' + e));")


def allow_clipboard(s) -> None:
    s.driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": s.server.url.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})


def line(s, element_id: str) -> str | None:
    """A line of the page as it reads, its pieces joined by single blanks."""
    text = s.line_text(element_id)
    return None if text is None else " ".join(text.split())


def click(s, element_id: str) -> None:
    s.driver.find_element(browser.By.ID, element_id).click()


def signed(bonus) -> str:
    """A bonus as the printed sheet writes it: +2, 0, -1."""
    return re.escape(f"+{bonus}" if int(bonus) > 0 else str(bonus))


def sheet_values_pattern(v: dict) -> list[str]:
    return [rf"Síla\s+{v['strength']}\s+{signed(v['strength_bonus'])}(?!\d)",
            rf"Charisma\s+{v['charisma']}\s+{signed(v['charisma_bonus'])}(?!\d)",
            rf"Životy\s+{v['hit_points']}\b", rf"Magy\s+{v['magic_points']}\b", rf"Pohyblivost\s+{v['movement']}\b",
            rf"Objekty\s+{v['objects_perception']} %", rf"Velké naložení\s+{v['load4']} mn"]


class SheetTools(unittest.TestCase):
    def test_tisk_prints_the_sheet_on_the_screen_on_one_a4_page(self):
        for tool in ("pdfinfo", "pdftotext", "pdftoppm"):
            self.assertIsNotNone(shutil.which(tool), f"{tool} is missing: scripts/setup installs it")
        with Session(size=(1280, 800)) as s:
            s.wait_for(screens.at_menu, what="the main menu")
            self.assertFalse(s.driver.find_element(browser.By.ID, "print-sheet").is_displayed(), "no sheet, no Tisk")
            screen = screens.go_to(s, "sheet", 5, 3)
            values = screens.read_sheet(screen)
            s.wait_until(lambda: s.driver.find_element(browser.By.ID, "print-sheet").is_displayed(), what="Tisk")
            # The browser's print dialog stands in for a printer: the page's print is what Chromium prints.
            s.driver.execute_script("window.__printed = 0; window.print = () => { window.__printed += 1; };")
            click(s, "print-sheet")
            s.wait_until(lambda: s.driver.execute_script("return window.__printed;") == 1, what="the print")
            # Laid out for print, the sheet fills its frame and no more: no
            # scroll bar printed beside it.
            s.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            room = s.driver.execute_script("""
window.dispatchEvent(new Event("beforeprint"));  // as the browser does before it lays out a print
const frame = document.getElementById("print-frame");
const sheet = frame.contentDocument.documentElement;
return [sheet.scrollWidth, sheet.scrollHeight, frame.clientWidth, frame.clientHeight];""")
            self.assertGreater(min(room), 0, room)
            self.assertLessEqual(room[0], room[2], room)
            self.assertLessEqual(room[1], room[3], room)
            s.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
            pdf = base64.b64decode(s.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})["data"])
        tmp = tempfile.mkdtemp(prefix="tarbik-tisk-")
        self.addCleanup(shutil.rmtree, tmp, True)
        path = os.path.join(tmp, "tisk.pdf")
        with open(path, "wb") as f:
            f.write(pdf)
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
        self.assertEqual(re.search(r"^Pages:\s+(\d+)$", info, re.M).group(1), "1", info)
        width, height = map(float, re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M).groups())
        self.assertAlmostEqual(width, A4[0], delta=1, msg=info)
        self.assertAlmostEqual(height, A4[1], delta=1, msg=info)
        text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, check=True).stdout
        self.assertIn("Rasa a povolání: ČLOVĚK ALCHYMISTA", text)
        for pattern in sheet_values_pattern(values):
            self.assertRegex(text, pattern)
        for page_text in ("Kopirovat obrazovku", "Ctecka obrazovky", "Licence", "Odkaz", "Co chcete udelat"):
            self.assertNotIn(page_text, text, "nothing of the page but the sheet")
        subprocess.run(["pdftoppm", "-r", "60", "-png", "-singlefile", path,
                        browser.screenshot_path("tisk-page1")[:-len(".png")]], check=True)

    def test_odkaz_opens_the_same_sheet_in_a_new_tab(self):
        with Session(size=(1280, 800)) as s:
            allow_clipboard(s)
            screen = screens.go_to(s, "sheet", 3, 1)
            shown = screens.read_sheet(screen)
            s.wait_until(lambda: s.driver.find_element(browser.By.ID, "link").is_displayed(), what="Odkaz")
            click(s, "link")
            s.wait_until(lambda: s.line_text("link") == "Odkaz zkopirovan", what="the link copied")
            link = clipboard(s)
            address = urllib.parse.urlsplit(link)
            self.assertEqual(address.scheme + "://" + address.netloc + address.path, s.server.url)
            query = urllib.parse.parse_qs(address.query)
            self.assertEqual((query["rasa"], query["povolani"]), (["3"], ["1"]))
            (time,) = query["cas"]
            self.assertRegex(time, r"^\d\d:\d\d:\d\d\.\d\d$")
            self.assertEqual(shown, {k: v for k, v in screens.rolled(3, 1, time).items() if k in shown},
                             "the sheet on the screen is the one the rules give for the link's time")

            s.driver.switch_to.new_window("tab")
            s.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": browser.RECORDER})
            s.driver.get(link)
            opened = s.wait_for(screens.at_sheet, what="the linked sheet")
            self.assertEqual(check_sheet(self, opened)[:2], (3, 1))
            self.assertEqual(screens.read_sheet(opened), shown)
            self.assertIsNone(s.line_text("problem"))
            # From there the program goes on as usual: N rolls anew, K ends.
            screens.next_sheet(s, "n")
            s.type("k")
            s.wait_for(screens.at_farewell, what="the farewell")
            self.assertEqual(s.wait_ended()["status"], 0)

    def test_odkaz_after_a_links_start_gives_one_query(self):
        with Session(size=(1280, 800), query="?rasa=3&povolani=1&cas=12:34:56.78") as s:
            allow_clipboard(s)
            s.wait_for(screens.at_sheet, what="the linked sheet")
            screens.next_sheet(s, "n")
            s.wait_until(lambda: s.driver.find_element(browser.By.ID, "link").is_displayed(), what="Odkaz")
            click(s, "link")
            s.wait_until(lambda: s.line_text("link") == "Odkaz zkopirovan", what="the link copied")
            link = clipboard(s)
            self.assertEqual(link.count("?"), 1, link)
            address = urllib.parse.urlsplit(link)
            self.assertEqual(address.scheme + "://" + address.netloc + address.path, s.server.url)
            query = urllib.parse.parse_qs(address.query)
            self.assertEqual(sorted(query), ["cas", "povolani", "rasa"], link)
            self.assertEqual([len(values) for values in query.values()], [1, 1, 1], link)
            self.assertEqual((query["rasa"], query["povolani"]), (["3"], ["1"]))

    def test_a_wrong_links_line_goes_at_the_next_sheet(self):
        with Session(query="?rasa=9&povolani=1&cas=12:00:00.00") as s:
            s.wait_for(screens.at_menu, what="the main menu")
            self.assertEqual(s.line_text("problem"), 'Chybny odkaz: rasa "9" neni cislo od 1 do 7')
            s.keys("Enter")
            s.wait_for(screens.at_race_prompt, what="the race prompt")
            self.assertIsNotNone(s.line_text("problem"), "kept until a sheet shows")
            screens.answer(s, "2", lambda sc: sc.row(12).endswith("-> 2"))
            s.wait_for(screens.at_profession_prompt, what="the profession prompt")
            screens.answer(s, "4", lambda sc: sc.row(10).endswith("-> 4"))
            s.wait_for(screens.at_sheet, what="the sheet")
            s.wait_until(lambda: s.line_text("problem") is None, what="the line gone")

    def test_a_link_with_a_wrong_value_starts_at_the_menu_and_names_it(self):
        cases = [("?rasa=9&povolani=1&cas=12:00:00.00", 'Chybny odkaz: rasa "9" neni cislo od 1 do 7'),
                 ("?rasa=2&povolani=1&cas=25:00:00.00", 'Chybny odkaz: cas "25:00:00.00" neni cas HH:MM:SS.hh'),
                 ("?rasa=2&cas=12:00:00.00", "Chybny odkaz: povolani chybi")]
        for query, line in cases:
            with self.subTest(query=query), Session(query=query) as s:
                s.wait_for(screens.at_menu, what="the main menu")
                self.assertEqual(s.line_text("problem"), line)
                # The next run has no link, and no line.
                s.keys("Escape")
                s.wait_ended()
                s.click_again()
                s.wait_for(screens.at_menu, what="the menu of the second run")
                self.assertIsNone(s.line_text("problem"))


def printed(test, s) -> str:
    """What the browser's own print (Ctrl+P, its menu) gives now: one page's text."""
    pdf = base64.b64decode(s.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})["data"])
    tmp = tempfile.mkdtemp(prefix="tarbik-print-")
    test.addCleanup(shutil.rmtree, tmp, True)
    path = os.path.join(tmp, "print.pdf")
    with open(path, "wb") as f:
        f.write(pdf)
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    test.assertEqual(re.search(r"^Pages:\s+(\d+)$", info, re.M).group(1), "1", info)
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True, check=True).stdout


def framed_link(s) -> str | None:
    """The link in the footer of the sheet that the page's print frame holds."""
    return s.driver.execute_script("""
const link = document.getElementById("print-frame").contentDocument?.querySelector(".odkaz");
return link ? link.textContent : null;""")


class BrowserPrint(unittest.TestCase):
    def test_the_browsers_print_follows_the_screen(self):
        with Session(size=(1280, 800)) as s:
            # A screen with no sheet prints its text.
            s.wait_for(screens.at_menu, what="the main menu")
            text = printed(self, s)
            self.assertIn("Generovat postavu ...... Enter", text)
            self.assertNotIn("Kopirovat obrazovku", text)

            # A sheet prints as Tisk prints it, before Tisk was ever pressed,
            # with the page's link to it in its footer.
            values = screens.read_sheet(screens.go_to(s, "sheet", 5, 3))
            s.wait_until(lambda: framed_link(s), what="the sheet in the print frame")
            first = framed_link(s)
            self.assertRegex(first, "^" + re.escape(s.server.url) + r"\?rasa=5&povolani=3&cas=\d\d:\d\d:\d\d\.\d\d$")
            text = printed(self, s)
            self.assertIn("Rasa a povolání: ČLOVĚK ALCHYMISTA", text)
            for pattern in sheet_values_pattern(values):
                self.assertRegex(text, pattern)
            self.assertIn("(znovu:" + first + ")", "".join(text.split()), "the link, wherever the PDF's lines break")
            self.assertNotIn("tarbik --rasa", text, "no command line on a page")

            # Tisk, then N: the new character prints, not the one of Tisk.
            s.driver.execute_script("window.print = () => {};")
            click(s, "print-sheet")
            values = screens.read_sheet(screens.next_sheet(s, "n"))
            s.wait_until(lambda: framed_link(s) not in (None, first), what="the next sheet in the print frame")
            second = framed_link(s)
            text = printed(self, s)
            for pattern in sheet_values_pattern(values):
                self.assertRegex(text, pattern)
            self.assertIn("(znovu:" + second + ")", "".join(text.split()))

            # Once the run has ended, its last screen prints, not the sheet before it.
            s.type("k")
            s.wait_for(screens.at_farewell, what="the farewell")
            s.wait_ended()
            text = printed(self, s)
            self.assertNotIn("Rasa a povolání", text)
            self.assertIn(s.screen().rows[0].strip(), text)
            # Nothing the page did was refused by its own policy (the frame's
            # style, xterm.js's), nor failed.
            self.assertEqual(s.console_errors(), [])

    def test_a_sheet_not_yet_in_the_frame_prints_as_its_screen(self):
        # The frame takes a moment to load a sheet; a print meanwhile gives
        # the screen's text, never the frame's earlier sheet or a blank page.
        with Session(size=(1280, 800)) as s:
            screen = screens.go_to(s, "sheet", 3, 1)
            s.wait_until(lambda: framed_link(s), what="the sheet in the print frame")
            s.driver.execute_script("""
const frame = document.getElementById("print-frame");
frame.srcdoc = "<p>stale</p>";  // the frame holds something else, as while it loads
""")
            s.wait_until(lambda: framed_link(s) is None, what="the frame emptied")
            text = printed(self, s)
            self.assertNotIn("stale", text)
            self.assertIn(screen.row(1), text)


class NewBuild(unittest.TestCase):
    def test_offered_at_the_menu_or_the_end_and_loaded_when_asked(self):
        folder = tempfile.mkdtemp(prefix="tarbik-build-")
        self.addCleanup(shutil.rmtree, folder, True)
        page = os.path.join(folder, "page")
        shutil.copytree(browser.page_dir(), page)
        with Session(folder=page) as s:
            s.wait_for(screens.at_menu, what="the main menu")
            s.driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]());")
            s.driver.refresh()  # now under the service worker
            s.wait_for(screens.at_menu, what="the main menu under the service worker")
            s.wait_until(lambda: s.driver.execute_script("return !!navigator.serviceWorker.controller;"),
                         what="the page under its service worker")

            # Another build on the server, found while the race is asked.
            s.keys("Enter")
            s.wait_for(screens.at_race_prompt, what="the race prompt")
            sw = os.path.join(page, "sw.js")
            with open(sw) as f:
                text = f.read()
            with open(sw, "w") as f:
                f.write(re.sub(r"tarbik-[0-9a-f]{16}", "tarbik-0123456789abcdef", text))
            s.driver.execute_script("navigator.serviceWorker.getRegistration().then((r) => r.update());")
            s.wait_until(lambda: s.driver.execute_async_script(
                "navigator.serviceWorker.getRegistration().then((r) => arguments[0](!!r.waiting));"),
                what="the new build installed")
            self.assertIsNone(line(s, "update"), "not offered while the race is asked")

            s.keys("C-c")
            s.wait_ended()
            s.wait_until(lambda: line(s, "update") == UPDATE_LINE,
                         what=f"the offer once the program has ended, not {s.line_text('update')!r}")
            s.click_again()
            s.wait_for(screens.at_menu, what="the menu of the second run")
            self.assertEqual(line(s, "update"), UPDATE_LINE, "offered at the menu")

            click(s, "reload")
            s.wait_until(lambda: s.page_state()["runs"] == 1 and line(s, "update") is None,
                         what="the page loaded anew")
            s.wait_for(screens.at_menu, what="the main menu of the new build")
            kept = s.driver.execute_async_script("caches.keys().then(arguments[0]);")
            self.assertEqual(kept, ["tarbik-0123456789abcdef"])


if __name__ == "__main__":
    browser.main()
