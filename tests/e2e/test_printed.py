"""The printed sheet: three characters written by --format html, printed by
headless Chromium to PDF as a browser prints them (A4, its own header and
footer on), read back with poppler's tools: three A4 pages, each with its
character's values and the clock time that rolled it, the page used down to
its footer and nothing of the browser's header and footer on it, and a
picture of the first page kept beside the browser tests' screenshots
(<build>/web-screenshots/). Then the same document on a screen, a phone's
390 px wide and a laptop's 1366 px, measured in Chromium: nothing cut or
beyond the screen's edge, the tables no wider than a sheet's column, and
each sheet apart from the next."""

import html as html_text
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
import reaper
from screens import rolled

ENV = {"PATH": "/usr/bin:/bin", "TERM": "dumb", "LANG": "C.UTF-8"}
START = "23:59:59.98"
RACE, PROFESSION = 3, 4
ARGS = ["--rasa", str(RACE), "--povolani", str(PROFESSION), "--pocet", "3", "--cas", START]
TIMEOUT = 120
# A4 in PostScript points, as pdfinfo gives it (within a point).
A4 = (595.3, 841.9)


def print_to_pdf(html_path: str, pdf_path: str, profile: str) -> None:
    # The browser's header and footer as a browser prints them unless told
    # otherwise: the page leaves them no room.
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
             f"--print-to-pdf={pdf_path}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    done = reaper.run([shutil.which("chromium") or "chromium", *flags, "file://" + html_path], TIMEOUT,
                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if not os.path.exists(pdf_path):
        raise AssertionError(f"Chromium printed nothing: {done.stderr.decode(errors='replace')[-2000:]}")


def signed(bonus: int) -> str:
    """A bonus as the printed sheet writes it: +2, 0, -1."""
    return re.escape(f"+{bonus}" if bonus > 0 else str(bonus))


def expected_texts(values: dict, time: str) -> list[str]:
    """What pdftotext must find on the character's page, each on its line."""
    v = values
    lines = [rf"Síla\s+{v['strength']}\s+{signed(v['strength_bonus'])}(?!\d)",
             rf"Obratnost\s+{v['dexterity']}\s+{signed(v['dexterity_bonus'])}(?!\d)",
             rf"Odolnost\s+{v['constitution']}\s+{signed(v['constitution_bonus'])}(?!\d)",
             rf"Inteligence\s+{v['intelligence']}\s+{signed(v['intelligence_bonus'])}(?!\d)",
             rf"Charisma\s+{v['charisma']}\s+{signed(v['charisma_bonus'])}(?!\d)",
             rf"Životy\s+{v['hit_points']}\b", rf"Magy\s+{v['magic_points']}\b", r"hodnota\s+nyní",
             r"Úroveň: 1\b",
             rf"Velikost\s+{v['size_class']}\b", rf"Pohyblivost\s+{v['movement']}\b",
             rf"Objekty\s+{v['objects_perception']}\s?%", rf"Mechanismy\s+{v['mechanisms_perception']}\s?%",
             rf"Žádné naložení\s+{v['load1']} mn", rf"Mírné naložení\s+{v['load2']} mn",
             rf"Střední naložení\s+{v['load3']} mn", rf"Velké naložení\s+{v['load4']} mn",
             r"Rasa a povolání: TRPASLÍK KOUZELNÍK",
             rf"z času {re.escape(time)} \(znovu: tarbik --rasa {RACE} --povolani {PROFESSION} --cas {re.escape(time)}\)"]
    return lines + [label + ":" for label in ("Jméno postavy", "Hráč", "Zkušenost", "Peníze", "Kouzla", "Vybavení",
                                              "Poznámky")]


# What a browser prints in its header and footer: the date, the title, the
# address and the page's number.
BROWSER_MARGINS = [r"Osobní deník – Tarbik", r"file:", r"\b\d+/\d+\b", r"\d{1,2}[./]\d{1,2}[./]\d{2,4}"]


class Printed(unittest.TestCase):
    def setUp(self):
        for tool in ("chromium", "pdfinfo", "pdftotext", "pdftoppm"):
            self.assertIsNotNone(shutil.which(tool), f"{tool} is missing: scripts/setup installs it")
        self.tmp = tempfile.mkdtemp(prefix="tarbik-printed-")
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def test_three_characters_on_three_a4_pages(self):
        html = os.path.join(self.tmp, "deniky.html")
        with open(html, "wb") as f:
            done = subprocess.run([harness.binary(), *ARGS, "--format", "html"], stdout=f, stderr=subprocess.PIPE,
                                  stdin=subprocess.DEVNULL, env=ENV, timeout=harness.DEFAULT_TIMEOUT)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        # Each character's clock time, as the table format gives it.
        table = subprocess.run([harness.binary(), *ARGS, "--format", "csv"], capture_output=True, text=True,
                               stdin=subprocess.DEVNULL, env=ENV, timeout=harness.DEFAULT_TIMEOUT, check=True).stdout
        times = [row.rsplit(",", 1)[1] for row in table.splitlines()[1:]]
        self.assertEqual(len(set(times)), 3)
        self.assertEqual(times[0], START)
        pdf = os.path.join(self.tmp, "deniky.pdf")
        print_to_pdf(html, pdf, os.path.join(self.tmp, "profile"))

        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        self.assertEqual(re.search(r"^Pages:\s+(\d+)$", info, re.M).group(1), "3", info)
        width, height = map(float, re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M).groups())
        self.assertAlmostEqual(width, A4[0], delta=1, msg=info)
        self.assertAlmostEqual(height, A4[1], delta=1, msg=info)

        for page, time in enumerate(times, start=1):
            with self.subTest(page=page, time=time):
                text = subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), pdf, "-"],
                                      capture_output=True, text=True, check=True).stdout
                for pattern in expected_texts(rolled(RACE, PROFESSION, time), time):
                    self.assertRegex(text, pattern)
                for other in set(times) - {time}:
                    self.assertNotIn(f"z času {other}", text, "one character to a page")
                for pattern in BROWSER_MARGINS:
                    self.assertNotRegex(text, pattern, "the browser's header or footer")
                # The page used down to its footer: the footer's line in the
                # last twentieth of the page, the ruled lines above it.
                boxes = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                                       capture_output=True, text=True, check=True).stdout
                footer = re.search(r'<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>Hozeno</word>', boxes)
                self.assertIsNotNone(footer, boxes[:2000])
                self.assertGreater(float(footer.group(1)), A4[1] * 0.95)

        shots = os.path.join(os.path.dirname(os.path.dirname(harness.binary())), "web-screenshots")
        os.makedirs(shots, exist_ok=True)
        subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile", pdf,
                        os.path.join(shots, "printed-sheets-page1")], check=True)
        self.assertTrue(os.path.getsize(os.path.join(shots, "printed-sheets-page1.png")) > 0)


# Measures the sheets in a frame of the given width and writes what it found
# into the page as JSON: every cell, heading, label and footer whose text is
# cut or reaches beyond the frame's edge, and the boxes of the sheets and
# tables.
MEASURE = """<!DOCTYPE html>
<html><body style="margin: 0">
<iframe id="sheets" src="%s" style="border: 0; width: %dpx; height: 900px"></iframe>
<script>
document.getElementById("sheets").addEventListener("load", () => {
  const doc = document.getElementById("sheets").contentDocument;
  const width = doc.documentElement.clientWidth;
  const box = (element) => { const r = element.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const cut = [];
  for (const element of doc.querySelectorAll(
      ".denik th, .denik td, .denik h1, .denik h2, .denik .pole b, .denik footer")) {
    const [left, , right] = box(element);
    if (element.scrollWidth > element.clientWidth + 1 || left < -0.5 || right > width + 0.5) {
      cut.push(element.textContent);
    }
  }
  const result = {width: width, scrollWidth: doc.documentElement.scrollWidth, cut: cut,
                  sheets: [...doc.querySelectorAll(".denik")].map(box),
                  tables: [...doc.querySelectorAll(".denik table")].map(box)};
  const out = document.createElement("pre");
  out.id = "measured";
  out.textContent = JSON.stringify(result);
  document.body.append(out);
});
</script>
</body></html>
"""


class OnAScreen(unittest.TestCase):
    def setUp(self):
        self.assertIsNotNone(shutil.which("chromium"), "chromium is missing: scripts/setup installs it")
        self.tmp = tempfile.mkdtemp(prefix="tarbik-screen-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        with open(os.path.join(self.tmp, "deniky.html"), "wb") as f:
            done = subprocess.run([harness.binary(), *ARGS, "--format", "html"], stdout=f, stderr=subprocess.PIPE,
                                  stdin=subprocess.DEVNULL, env=ENV, timeout=harness.DEFAULT_TIMEOUT)
        self.assertEqual((done.returncode, done.stderr), (0, b""))

    def measure(self, width: int) -> dict:
        page = os.path.join(self.tmp, f"measure-{width}.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write(MEASURE % ("deniky.html", width))
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--allow-file-access-from-files",
                 "--window-size=1400,900", f"--user-data-dir={os.path.join(self.tmp, 'profile')}", "--dump-dom"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        done = reaper.run([shutil.which("chromium") or "chromium", *flags, "file://" + page], TIMEOUT,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        found = re.search(r'<pre id="measured">(.*?)</pre>', done.stdout.decode(), re.S)
        self.assertIsNotNone(found, done.stderr.decode(errors="replace")[-2000:])
        return json.loads(html_text.unescape(found.group(1)))

    def test_a_phone_shows_every_value_whole(self):
        m = self.measure(390)
        self.assertLessEqual(m["width"], 390)
        self.assertEqual(m["cut"], [])
        self.assertLessEqual(m["scrollWidth"], m["width"], "nothing to scroll sideways")
        self.assertEqual(len(m["sheets"]), 3)

    def test_a_wide_screen_shows_sheets_of_paper_apart(self):
        m = self.measure(1366)
        self.assertEqual(m["cut"], [])
        sheets = m["sheets"]
        self.assertEqual(len(sheets), 3)
        for left, top, right, bottom in sheets:
            # No wider than A4 (210 mm at 96 px to the inch), in the middle.
            self.assertLessEqual(right - left, 210 / 25.4 * 96 + 1)
            self.assertAlmostEqual(left, m["width"] - right, delta=2)
        for before, after in zip(sheets, sheets[1:]):
            self.assertGreaterEqual(after[1] - before[3], 10, "a gap between two sheets")
        for left, _, right, _ in m["tables"]:
            self.assertLess(right - left, (sheets[0][2] - sheets[0][0]) / 2, "a table in its column")


if __name__ == "__main__":
    harness.main()
