"""The printed sheet: three characters written by --format html, printed by
headless Chromium to PDF as a browser prints them (A4, its default margins),
read back with poppler's tools: three A4 pages, each with its character's
values and the clock time that rolled it, and a picture of the first page
kept beside the browser tests' screenshots (<build>/web-screenshots/)."""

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
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-pdf-header-footer", f"--user-data-dir={profile}",
             f"--print-to-pdf={pdf_path}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    done = reaper.run([shutil.which("chromium") or "chromium", *flags, "file://" + html_path], TIMEOUT,
                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if not os.path.exists(pdf_path):
        raise AssertionError(f"Chromium printed nothing: {done.stderr.decode(errors='replace')[-2000:]}")


def expected_texts(values: dict, time: str) -> list[str]:
    """What pdftotext must find on the character's page, each on its line."""
    v = values
    lines = [rf"Síla\s+{v['strength']}\s+{v['strength_bonus']}",
             rf"Obratnost\s+{v['dexterity']}\s+{v['dexterity_bonus']}",
             rf"Odolnost\s+{v['constitution']}\s+{v['constitution_bonus']}",
             rf"Inteligence\s+{v['intelligence']}\s+{v['intelligence_bonus']}",
             rf"Charisma\s+{v['charisma']}\s+{v['charisma_bonus']}",
             rf"Životy\s+{v['hit_points']}\b", rf"Magy\s+{v['magic_points']}\b",
             rf"Velikost\s+{v['size_class']}\b", rf"Pohyblivost\s+{v['movement']}\b",
             rf"Objekty\s+{v['objects_perception']}\s?%", rf"Mechanismy\s+{v['mechanisms_perception']}\s?%",
             rf"Žádné naložení\s+{v['load1']} mn", rf"Mírné naložení\s+{v['load2']} mn",
             rf"Střední naložení\s+{v['load3']} mn", rf"Velké naložení\s+{v['load4']} mn",
             r"Rasa a povolání: TRPASLÍK KOUZELNÍK",
             rf"z času {re.escape(time)} \(znovu: tarbik --rasa {RACE} --povolani {PROFESSION} --cas {re.escape(time)}\)"]
    return lines + [label + ":" for label in ("Jméno postavy", "Hráč", "Zkušenost", "Vybavení", "Peníze", "Poznámky")]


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

        shots = os.path.join(os.path.dirname(os.path.dirname(harness.binary())), "web-screenshots")
        os.makedirs(shots, exist_ok=True)
        subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile", pdf,
                        os.path.join(shots, "printed-sheets-page1")], check=True)
        self.assertTrue(os.path.getsize(os.path.join(shots, "printed-sheets-page1.png")) > 0)


if __name__ == "__main__":
    harness.main()
