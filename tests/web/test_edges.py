"""The page around the screen: Ctrl+C and the button that copy, the page
opened from the disk, its licences, manifest and Czech labels, the screen
reader mode, and the second visit that opens with no network."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import urllib.request

import browser
from browser import Session, assert_ended

import screens

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, os.pardir, os.pardir)
# What a sheet shows whatever was rolled.
SHEET_TEXTS = ["Rasa a povolani: TRPASLIK VALECNIK", "NOSNOST:", screens.ACTION_PROMPT]


def clipboard(s) -> str:
    return s.driver.execute_async_script("navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('!' + e));")


def allow_clipboard(s) -> None:
    s.driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": s.server.url.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})


class Copying(unittest.TestCase):
    def test_ctrl_c_copies_a_selection_and_breaks_without_one(self):
        with Session() as s:
            allow_clipboard(s)
            screen = screens.go_to(s, "sheet")
            s.driver.execute_script("tarbikPage.term.select(0, 0, 34);")  # row 1: "Rasa a povolani: TRPASLIK VALECNIK"
            s.keys("C-c")
            s.wait_until(lambda: clipboard(s) == SHEET_TEXTS[0], what="the selection in the clipboard")
            self.assertEqual(s.page_state()["state"], "running", "the program goes on")
            self.assertEqual(s.screen().rows, screen.rows, "no ^C")
            # The program still takes its keys: N rolls again.
            screens.next_sheet(s, "n")
            s.driver.execute_script("tarbikPage.term.clearSelection();")
            s.keys("C-c")
            assert_ended(self, s, 255)

    def test_button_copies_the_screen(self):
        with Session() as s:
            allow_clipboard(s)
            screen = screens.go_to(s, "sheet")
            s.driver.find_element(browser.By.ID, "copy").click()
            expected = "\n".join(screen.rows).rstrip("\n") + "\n"
            s.wait_until(lambda: clipboard(s) == expected, what="the screen's text in the clipboard")
            text = clipboard(s)
            self.assertEqual(text.splitlines()[22], screens.SEPARATOR)
            self.assertFalse([line for line in text.splitlines() if line != line.rstrip()], "no trailing blanks")
            self.assertEqual(s.page_state()["state"], "running")


    def test_button_copies_the_screen_after_ctrl_c(self):
        # Ctrl-C at a sheet leaves "^C" after the action prompt, in a row
        # whose rest the program has written as blanks.
        with Session() as s:
            allow_clipboard(s)
            screens.go_to(s, "sheet")
            s.keys("C-c")
            assert_ended(self, s, 255)
            s.driver.find_element(browser.By.ID, "copy").click()
            s.wait_until(lambda: "^C" in clipboard(s), what="the screen's text in the clipboard")
            lines = clipboard(s).splitlines()
            self.assertEqual([line for line in lines if line != line.rstrip()], [], "no trailing blanks")
            self.assertIn(SHEET_TEXTS[1], "\n".join(lines))


class Edges(unittest.TestCase):
    def test_opened_from_the_disk(self):
        with Session() as s:
            s.driver.get("file://" + os.path.join(browser.page_dir(), "index.html"))
            s.wait_until(lambda: s.line_text("notice"), what="the notice")
            notice = s.line_text("notice")
            for needle in ("HTTP", "./scripts/web", "http://127.0.0.1:8000/", "statickym serverem"):
                self.assertIn(needle, notice)
            codes = [c.text for c in s.driver.find_elements(browser.By.CSS_SELECTOR, "#notice code")]
            self.assertEqual(codes, ["./scripts/web", "http://127.0.0.1:8000/", "python3 -m http.server"])
            self.assertIsNone(s.box("#screen"), "no screen that cannot start")
            self.assertIsNone(s.box("#again"), "no button that cannot help")

    def test_licences_manifest_and_labels(self):
        with Session() as s:
            s.wait_for(screens.at_menu, what="the main menu")
            link = s.driver.find_element(browser.By.LINK_TEXT, "Licence")
            with urllib.request.urlopen(link.get_attribute("href")) as response:
                licences = response.read().decode()
            for path in (os.path.join(ROOT, "LICENSE"), os.path.join(ROOT, "web", "node_modules", "@xterm", "xterm", "LICENSE")):
                with open(path) as f:
                    self.assertIn(f.read().strip(), licences, path)

            manifest = s.driver.execute_cdp_cmd("Page.getAppManifest", {})
            self.assertEqual(manifest.get("errors"), [], manifest)
            self.assertEqual(s.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [],
                             "Chromium would install the page as an app")
            data = json.loads(manifest["data"])
            self.assertEqual((data["short_name"], data["lang"]), ("Tarbik", "cs"))
            self.assertEqual((data["background_color"], data["theme_color"]), ("#000000", "#0000aa"))
            for icon in data["icons"]:
                with open(os.path.join(browser.page_dir(), icon["src"])) as f:
                    self.assertTrue(f.read().startswith("<svg"), icon)

            labels = s.driver.execute_script("""
return [document.querySelector('.xterm-helper-textarea').getAttribute('aria-label'),
        ...[...document.querySelectorAll('button, label')].map((e) => e.getAttribute('aria-label') || e.textContent.trim())];""")
            self.assertEqual(labels[0], "Vstup programu Tarbik")
            self.assertIn("Kopirovat obrazovku", labels)
            self.assertIn("Ctecka obrazovky", labels)
            self.assertEqual([label for label in labels if not label.isascii()], [], "Czech without diacritics")

    def test_licences_read_as_utf8_from_a_plain_static_server(self):
        # The tests' server is Python's http.server, the one the page
        # suggests: it sends a text file with no charset.
        with Session() as s:
            s.wait_for(screens.at_menu, what="the main menu")
            url = s.server.url + "licence.txt"
            with urllib.request.urlopen(url) as response:
                self.assertEqual(response.headers["Content-Type"], "text/plain")
                licences = response.read()
            self.assertTrue(licences.startswith(b"\xef\xbb\xbf"), "UTF-8's byte order mark")
            s.driver.get(url)
            self.assertEqual(s.driver.execute_script("return document.characterSet;"), "UTF-8")
            shown = s.driver.execute_script("return document.body.innerText;")
            for text in ("Copyright \u00a9 2005", "Cl\u00e9ment Vasseur", "Timo Ter\u00e4s",
                         "Copyright (c) Microsoft Corporation. All rights reserved."):
                self.assertIn(text, shown)
            self.assertNotIn("\u00c3", shown, "no UTF-8 read as windows-1252")
            # Each source of xterm.js under that notice is named, and is in what the page ships.
            with open(os.path.join(ROOT, "web", "node_modules", "@xterm", "xterm", "lib", "xterm.js.map")) as f:
                source_map = json.load(f)
            noticed = [source.split("/./", 1)[1] for source, content in
                       zip(source_map["sources"], source_map["sourcesContent"])
                       if content and "Copyright (c) Microsoft Corporation" in content]
            self.assertNotEqual(noticed, [])
            for source in noticed:
                self.assertIn("  " + source + "\n", shown)

    def test_screen_reader_mode(self):
        # Switched on by the address, or by the switch below the screen.
        for how in ("address", "switch"):
            with self.subTest(how=how), Session(query="?ctecka=1" if how == "address" else "") as s:
                screens.go_to(s, "sheet")
                reader = s.driver.find_element(browser.By.ID, "reader")
                if how == "switch":
                    self.assertFalse(reader.is_selected())
                    self.assertNotIn(SHEET_TEXTS[0], self.read_aloud(s), "off until switched on")
                    reader.click()
                self.assertTrue(reader.is_selected())
                s.wait_until(lambda: all(t in self.read_aloud(s) for t in SHEET_TEXTS), what="the sheet read aloud")
                self.assertTrue(any(re.fullmatch(r"Sila {8}\d+ /-?\d+", name) for name in self.read_aloud(s)))

    @staticmethod
    def read_aloud(s) -> list[str]:
        """The names of the accessibility tree's nodes, as a screen reader has them."""
        tree = s.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
        return [node["name"]["value"].strip() for node in tree["nodes"] if node.get("name", {}).get("value")]


class Offline(unittest.TestCase):
    def test_second_visit_with_no_network(self):
        other_folder = tempfile.mkdtemp(prefix="tarbik-other-")
        with open(os.path.join(other_folder, "other.txt"), "w") as f:
            f.write("not the page's\n")
        other = browser.PageServer(other_folder)
        self.addCleanup(shutil.rmtree, other_folder, True)
        self.addCleanup(other.close)
        with Session() as s:
            s.wait_for(screens.at_menu, what="the main menu")
            with open(os.path.join(browser.page_dir(), "sw.js")) as f:
                build = re.search(r'const CACHE = "(tarbik-[0-9a-f]{16})";', f.read()).group(1)
            s.driver.execute_async_script("navigator.serviceWorker.ready.then(() => arguments[0]());")
            # The page's policy refuses a file of another origin before any request.
            refused = s.driver.execute_async_script("""
const [url, done] = arguments;
fetch(url, {mode: "no-cors"}).then((r) => done(r.type), (error) => done(error.name));""", other.url + "other.txt")
            self.assertEqual(refused, "TypeError")
            self.assertEqual(other.requests, [])
            # Past that policy, under the service worker, a file of another
            # origin and one of this origin that is not the page's are
            # fetched: neither is kept.
            s.driver.execute_cdp_cmd("Page.setBypassCSP", {"enabled": True})
            s.driver.refresh()
            s.wait_for(screens.at_menu, what="the main menu under the service worker")
            got = s.driver.execute_async_script("""
const [url, done] = arguments;
Promise.all([fetch(url, {mode: "no-cors"}).then((r) => r.type), fetch("/other.txt").then((r) => r.status)])
  .then(done, (error) => done(String(error)));""", other.url + "other.txt")
            self.assertEqual(got, ["opaque", 404])
            self.assertEqual(other.requests, ["/other.txt"])
            kept = s.driver.execute_async_script("""
const done = arguments[0];
caches.keys()
  .then((names) => Promise.all(names.map((name) => caches.open(name).then((c) => c.keys())
    .then((requests) => [name, requests.map((r) => new URL(r.url).pathname).sort()]))))
  .then(done, (error) => done(String(error)));""")
            self.assertEqual(kept, [[build, sorted(browser.PAGE_FILES - {"/sw.js"})]], "the page's files, by this build")
            self.assertEqual(set(s.requests()) - browser.PAGE_FILES, {"/other.txt"})

            # No network: Chromium's emulation, and the server gone too.
            s.driver.execute_cdp_cmd("Network.enable", {})
            s.driver.execute_cdp_cmd("Network.emulateNetworkConditions", browser.OFFLINE)
            s.server.close()
            s.server = None
            s.driver.refresh()
            s.wait_for(screens.at_menu, what="the main menu, offline")
            self.assertEqual(s.page_state()["runs"], 1, "a fresh page")
            screen = screens.go_to(s, "sheet", 5, 2)
            self.assertEqual(screen.row(1), "Rasa a povolani: CLOVEK HRANICAR")

    def test_build_name_follows_the_files(self):
        # The name of the kept files is the hash of the files themselves:
        # the same for the same files, another when any of them changes.
        page = browser.page_dir()
        with open(os.path.join(page, "sw.js")) as f:
            built = f.read()
        files = ",".join(json.loads("[" + re.search(r"const FILES = \[(.*)\];", built).group(1) + "]")[1:])
        tmp = tempfile.mkdtemp(prefix="tarbik-sw-")
        try:
            copy = os.path.join(tmp, "page")
            shutil.copytree(page, copy)

            def build_name() -> str:
                out = os.path.join(tmp, "sw.js")
                subprocess.run(["cmake", f"-DPAGE={copy}", f"-DFILES={files}", f"-DIN={ROOT}/web/sw.js.in",
                                f"-DOUT={out}", "-P", f"{ROOT}/web/service_worker.cmake"], check=True)
                with open(out) as f:
                    return re.search(r'const CACHE = "([^"]+)"', f.read()).group(1)

            original = re.search(r'const CACHE = "([^"]+)"', built).group(1)
            self.assertEqual(build_name(), original)
            with open(os.path.join(copy, "page.js"), "a") as f:
                f.write("\n")
            self.assertNotEqual(build_name(), original)
        finally:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    browser.main()
