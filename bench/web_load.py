#!/usr/bin/python3
"""The web page's weight and load time, for bench/run_benchmarks.py (Debian's
python3, which has Selenium):

    web_load.py --page build/web/page --runs 15

weight  every file of the page folder, each gzipped (level 9), in bytes.
load    from navigation to the main menu shown, in headless Chromium with the
        cache off, beside bench/web_bare.html (xterm.js alone, one line): the
        time at which the line "Stiskni klavesu (Enter/Esc)" is first in the
        terminal's buffer, taken at the next animation frame; median of the
        runs, the two pages taken in turn.
Prints one JSON object.
"""

import argparse
import gzip
import json
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "tests", "web"), os.path.join(HERE, "..", "tests", "support")]

from browser import PageServer, chromium_options, write_hook  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

NEEDLE = "Stiskni klavesu (Enter/Esc)"

# After every write that xterm.js has parsed, looks for the line and notes the
# time of the frame that shows it.
_WATCH = "window.__shownAt = null;\n" + write_hook(parsed="""
        if (window.__shownAt !== null || window.__looking) return;
        const buffer = term.buffer.active;
        for (let y = 0; y < term.rows; y++) {
          if (buffer.getLine(y).translateToString(true).includes(%s)) {
            window.__looking = true;
            requestAnimationFrame(() => { window.__shownAt = performance.now(); });
            return;
          }
        }""" % json.dumps(NEEDLE))


def page_weight(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        files[name] = {"bytes": len(data), "gzipped": len(gzip.compress(data, compresslevel=9, mtime=0))}
    return files


def load_ms(driver, url):
    driver.get(url)
    for _ in range(400):
        shown = driver.execute_script("return window.__shownAt;")
        if shown is not None:
            return shown
        driver.execute_script("return new Promise((r) => setTimeout(r, 25));")
    raise RuntimeError(f"{url}: the line was never shown")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the page's folder (<web build>/page)")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    page = os.path.realpath(args.page)

    tmp = tempfile.mkdtemp(prefix="tarbik-web-bench-")
    try:
        bare = os.path.join(tmp, "bare")
        os.makedirs(bare)
        shutil.copy(os.path.join(HERE, "web_bare.html"), os.path.join(bare, "index.html"))
        for name in ("xterm.js", "xterm.css"):
            shutil.copy(os.path.join(page, name), bare)
        servers = {"page": PageServer(page), "bare": PageServer(bare)}
        driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "chromedriver"),
                                  options=chromium_options(os.path.join(tmp, "profile"), os.path.join(tmp, "dl")))
        try:
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": _WATCH})
            times = {"page": [], "bare": []}
            load_ms(driver, servers["page"].url)  # the browser's own first start is not counted
            for _ in range(args.runs):
                for name in ("bare", "page"):
                    times[name].append(load_ms(driver, servers[name].url))
        finally:
            driver.quit()
            for server in servers.values():
                server.close()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    print(json.dumps({
        "files": page_weight(page),
        "load_ms": {name: {"median": statistics.median(t), "runs": t} for name, t in times.items()},
    }))


if __name__ == "__main__":
    main()
