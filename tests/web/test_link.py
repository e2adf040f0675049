"""Links that try to break the page: values far longer than any right one,
opened while the service worker answers every address (so that no server
bounds the address's length), values with a NUL, a control or a
bidirectional control character, and links that lack their values. Each
starts at the menu with the line that names what is wrong, quoting the value
with such characters escaped, and the program goes on as usual."""

import unittest
import urllib.parse

import browser
from browser import Session

import screens


def under_service_worker(s) -> None:
    """The page visited once and its service worker in control of the next visit."""
    s.wait_for(screens.at_menu, what="the main menu")
    s.driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]());")


def open_link(s, query: str) -> None:
    s.driver.get(s.server.url + query)


def problem_line(s) -> str | None:
    """The line below the screen that names a wrong link, once the run is at
    its menu (the line is set before the run starts)."""
    s.wait_for(screens.at_menu, what="the main menu")
    return s.line_text("problem")


def assert_goes_on(test, s) -> None:
    """The program runs on from the menu: Enter gives the race prompt."""
    s.wait_for(screens.at_menu, what="the main menu")
    s.keys("Enter")
    s.wait_for(screens.at_race_prompt, what="the race prompt")
    test.assertEqual(s.page_state()["state"], "running")
    test.assertEqual(s.console_errors(), [])


class LongLinks(unittest.TestCase):
    def test_a_value_of_a_million_bytes_is_named_and_the_program_goes_on(self):
        # The sizes that overran the program's stack (its error, and its
        # static data overwritten) when the page copied the values onto it.
        for size in (1_400_000, 1_320_000):
            with self.subTest(size=size), Session() as s:
                under_service_worker(s)
                open_link(s, "?rasa=3&povolani=1&cas=" + "A" * size)
                s.wait_until(lambda: s.driver.execute_script("return !!navigator.serviceWorker.controller;"),
                             what="the page under its service worker")
                self.assertEqual(problem_line(s), 'Chybny odkaz: cas "' + "A" * 24 + '..." neni cas HH:MM:SS.hh')
                assert_goes_on(self, s)
                self.assertEqual([r for r in s.requests() if r.startswith("/?")], [],
                                 "the long address answered by the service worker")

    def test_every_value_long(self):
        with Session() as s:
            under_service_worker(s)
            long = "9" * 100_000
            open_link(s, f"?rasa={long}&povolani={long}&cas={long}")
            self.assertEqual(problem_line(s), 'Chybny odkaz: rasa "' + "9" * 24 + '..." neni cislo od 1 do 7')
            assert_goes_on(self, s)


class OddValues(unittest.TestCase):
    def test_controls_make_the_link_wrong_and_are_shown_escaped(self):
        cases = [
            ("?rasa=3%00junk&povolani=1&cas=12:00:00.00", 'Chybny odkaz: rasa "3\\u0000junk" neni cislo od 1 do 7'),
            ("?rasa=3&povolani=1&cas=12:00:00.00%00", 'Chybny odkaz: cas "12:00:00.00\\u0000" neni cas HH:MM:SS.hh'),
            ("?rasa=3%0A&povolani=1&cas=12:00:00.00", 'Chybny odkaz: rasa "3\\u000a" neni cislo od 1 do 7'),
            ("?rasa=3&povolani=1%7F&cas=12:00:00.00", 'Chybny odkaz: povolani "1\\u007f" neni cislo od 1 do 5'),
            ("?rasa=3&povolani=1%C2%9B&cas=12:00:00.00", 'Chybny odkaz: povolani "1\\u009b" neni cislo od 1 do 5'),
            # A right-to-left override would turn the line's own words around.
            ("?rasa=" + urllib.parse.quote("\u202e7 od 1 do cislo") + "&povolani=1&cas=12:00:00.00",
             'Chybny odkaz: rasa "\\u202e7 od 1 do cislo" neni cislo od 1 do 7'),
            ("?rasa=3&povolani=1&cas=" + urllib.parse.quote("\u206612:00:00.00\u2069"),
             'Chybny odkaz: cas "\\u206612:00:00.00\\u2069" neni cas HH:MM:SS.hh'),
        ]
        with Session() as s:
            s.wait_for(screens.at_menu, what="the main menu")
            for query, line in cases:
                with self.subTest(query=query):
                    open_link(s, query)
                    self.assertEqual(problem_line(s), line)
                    s.wait_for(screens.at_menu, what="the main menu")
                    self.assertTrue(s.line_text("problem").isascii(), "nothing of the value shown raw")
            assert_goes_on(self, s)

    def test_a_link_without_its_values_says_what_is_missing(self):
        cases = [("?rasa=&povolani=&cas=", "Chybny odkaz: rasa, povolani a cas chybi"),
                 ("?rasa", "Chybny odkaz: rasa, povolani a cas chybi"),
                 ("?cas=12:00:00.00", "Chybny odkaz: rasa a povolani chybi"),
                 ("?rasa=&povolani=1&cas=12:34:56.78", "Chybny odkaz: rasa chybi")]
        with Session() as s:
            s.wait_for(screens.at_menu, what="the main menu")
            for query, line in cases:
                with self.subTest(query=query):
                    open_link(s, query)
                    self.assertEqual(problem_line(s), line)
            # An address with no link at all: the menu, and no line.
            open_link(s, "?ctecka=0")
            self.assertIsNone(problem_line(s))
            assert_goes_on(self, s)


# The program's printed sheet with a handler planted in it, as a crafted link
# once wrote it into the program's memory: the page's reading of the
# program's texts hands the sheet over with an image whose failing load
# would run the handler in the page's origin.
PLANTED = """
window.__plantedRan = 0;
let plantedFactory;
Object.defineProperty(window, "createTarbik", {
  configurable: true,
  get() { return plantedFactory; },
  set(factory) {
    plantedFactory = async (options) => {
      const program = await factory(options);
      const text = program.UTF8ToString;
      program.UTF8ToString = (...args) => text(...args).replace(
        /<body[^>]*>/, (body) => body + '<img id="planted" src="data:," onerror="(parent || window).__plantedRan += 1">');
      return program;
    };
  },
});
"""


def settled(s) -> None:
    """The page's queued tasks run (an error event of an image among them)."""
    s.driver.execute_async_script("const done = arguments[0]; requestAnimationFrame(() => setTimeout(done, 0));")


class Inert(unittest.TestCase):
    def test_a_handler_planted_in_the_printed_sheet_does_not_run(self):
        with Session(size=(1280, 800)) as s:
            s.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PLANTED})
            s.driver.refresh()
            screens.go_to(s, "sheet", 3, 1)
            s.driver.execute_script("window.__printed = 0; window.print = () => { window.__printed += 1; };")
            s.driver.find_element(browser.By.ID, "print-sheet").click()
            s.wait_until(lambda: s.driver.execute_script("return window.__printed;") == 1, what="the print")
            # The planted image is in what prints, has failed to load, and its handler never ran.
            s.wait_until(lambda: s.driver.execute_script("""
const frame = document.getElementById("print-frame");
const image = frame.contentDocument && frame.contentDocument.getElementById("planted");
return !!image && image.complete;"""), what="the planted image tried")
            settled(s)
            self.assertEqual(s.driver.execute_script("return window.__plantedRan;"), 0)
            self.assertIsNone(s.driver.execute_script("return document.getElementById('planted');"),
                              "nothing of the program's HTML in the page itself")
            # The browser's own print of the same sheet.
            s.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})
            settled(s)
            self.assertEqual(s.driver.execute_script("return window.__plantedRan;"), 0)

    VALUE = '<img src="data:," onerror="window.__plantedRan=1">'

    def test_markup_in_a_link_is_shown_as_text(self):
        query = "?rasa=" + urllib.parse.quote(self.VALUE) + "&povolani=1&cas=1"
        with Session(query=query) as s:
            self.assertEqual(problem_line(s), 'Chybny odkaz: rasa "%s..." neni cislo od 1 do 7' % self.VALUE[:24])
            settled(s)
            self.assertIsNone(s.driver.execute_script("return window.__plantedRan;"))
            self.assertEqual(s.driver.execute_script("return document.querySelectorAll('img').length;"), 0)


if __name__ == "__main__":
    browser.main()
