#!/usr/bin/python3
"""The web page's weight and load time, for bench/run_benchmarks.py (Debian's
python3, which has Selenium):

    web_load.py --page build/web/page --runs 41 --slow-runs 5

weight  every file of the page folder, each gzipped (level 9), in bytes.
load    from navigation to the main menu shown, in headless Chromium, beside
        bench/web_bare.html (xterm.js alone, one line): the time at which the
        line "Stiskni klavesu (Enter/Esc)" is first in the terminal's buffer,
        taken at the next animation frame; median of the runs, the two pages
        taken in turn, each round in the other order. For the page also the time at which the line is first
        in its painted first screen (index.html's own, before xterm.js and
        the program have loaded), taken the same way, on both links. With the cache off and the service worker bypassed
        ("fast"), then on an emulated slow link ("slow": 400 kbit/s down,
        400 ms round trip), where a first visit has neither the cache nor a
        service worker, and a second visit of the page opens from the files
        its service worker kept (the HTTP cache off) and, last, with no
        network at all. On a first visit on the slow link the page is also
        given an Enter as soon as its painted menu shows: whether the race
        prompt follows, and when.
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
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "tests", "web"), os.path.join(HERE, "..", "tests", "support")]

from browser import FAST_LINK, OFFLINE, PageServer, chromium_options, write_hook  # noqa: E402
from selenium import webdriver  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

NEEDLE = "Stiskni klavesu (Enter/Esc)"
RACE_PROMPT = "Napis cislo od 1 do 7 ->"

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
        }""" % json.dumps(NEEDLE)) + """
window.__paintedAt = null;
window.__racePromptAt = null;
(function painted() {
  const first = document.getElementById("first-screen");
  if (first && first.textContent.includes(%s)) {
    requestAnimationFrame(() => { window.__paintedAt = performance.now(); });
    return;
  }
  requestAnimationFrame(painted);
})();
(function racePrompt() {
  const term = window.tarbikPage && window.tarbikPage.term;
  if (term) {
    const buffer = term.buffer.active;
    for (let y = 0; y < term.rows; y++) {
      if (buffer.getLine(y).translateToString(true).includes(%s)) {
        window.__racePromptAt = performance.now();
        return;
      }
    }
  }
  requestAnimationFrame(racePrompt);
})();""" % (json.dumps(NEEDLE), json.dumps(RACE_PROMPT))


def page_weight(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        files[name] = {"bytes": len(data), "gzipped": len(gzip.compress(data, compresslevel=9, mtime=0))}
    return files


def wait_for(driver, url, name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            shown = driver.execute_script(f"return location.href === {json.dumps(url)} ? window.{name} : null;")
        except WebDriverException:  # the page between two documents
            shown = None
        if shown is not None:
            return shown
        time.sleep(0.025)
    raise RuntimeError(f"{url}: {name} never came")


def load_ms(driver, url, timeout=120):
    driver.get(url)
    return wait_for(driver, url, "__shownAt", timeout)


def painted_load(driver, url, timeout=120):
    """A first visit of the page: when its painted menu shows, an Enter typed
    then, when the program's menu is in the terminal and when the race
    prompt follows (None if it does not within the timeout)."""
    origin = url.rstrip("/")
    driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "service_workers,cache_storage"})
    # Not driver.get, which returns only once the whole page has loaded.
    driver.get("about:blank")
    driver.execute_script("location.href = arguments[0];", url)
    painted = wait_for(driver, url, "__paintedAt", timeout)
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    shown = wait_for(driver, url, "__shownAt", timeout)
    try:
        prompt = wait_for(driver, url, "__racePromptAt", timeout)
    except RuntimeError:
        prompt = None
    return painted, shown, prompt


# Chromium's link of a slow mobile network: bytes per second, milliseconds.
SLOW_LINK = {"offline": False, "latency": 400, "downloadThroughput": 400_000 / 8, "uploadThroughput": 400_000 / 8}


def first_visit(driver, url):
    """A page with nothing kept from before: its origin's service worker and caches gone."""
    origin = url.rstrip("/")
    driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "service_workers,cache_storage"})
    return load_ms(driver, url)


def keep_page(driver):
    """Waits until the page's service worker has kept its files."""
    driver.set_script_timeout(300)
    driver.execute_async_script("""
const done = arguments[0];
navigator.serviceWorker.ready.then(() => caches.keys()).then((names) => done(names), (e) => done(String(e)));""")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the page's folder (<web build>/page)")
    parser.add_argument("--runs", type=int, default=41, help="fast loads of each page")
    parser.add_argument("--slow-runs", type=int, default=5, help="first visits of each page on the slow link")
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
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": _WATCH})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
            fast = {"page": [], "bare": []}
            fast_painted = []
            load_ms(driver, servers["page"].url)  # the browser's own first start is not counted
            # In turn, and each round in the other order (bare, page, page,
            # bare, ...), so that a change of the machine's load falls on both.
            for round_ in range(args.runs):
                for name in (("bare", "page") if round_ % 2 == 0 else ("page", "bare")):
                    fast[name].append(load_ms(driver, servers[name].url))
                    if name == "page":
                        # Its painted menu showed before the terminal's.
                        fast_painted.append(wait_for(driver, servers[name].url, "__paintedAt", 20))

            driver.execute_cdp_cmd("Network.emulateNetworkConditions", SLOW_LINK)
            slow = {"page": [], "bare": []}
            for round_ in range(args.slow_runs):
                for name in (("bare", "page") if round_ % 2 == 0 else ("page", "bare")):
                    slow[name].append(first_visit(driver, servers[name].url))
                    if name == "page":
                        # The page's service worker keeps its files after the
                        # menu is shown; that download is over before the next
                        # visit starts.
                        keep_page(driver)
            painted = {"painted": [], "shown": [], "prompt": []}
            for _ in range(args.slow_runs):
                for name, at in zip(painted, painted_load(driver, servers["page"].url)):
                    painted[name].append(at)
                keep_page(driver)
            # The second visit: the service worker of a first one keeps the files.
            driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": False})
            second = []
            for _ in range(args.slow_runs):
                first_visit(driver, servers["page"].url)
                keep_page(driver)
                second.append(load_ms(driver, servers["page"].url))
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", OFFLINE)
            try:
                offline = load_ms(driver, servers["page"].url, timeout=20)
            except RuntimeError:
                offline = None
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", FAST_LINK)
        finally:
            driver.quit()
            for server in servers.values():
                server.close()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    def summary(runs):
        return {"median": statistics.median(runs), "runs": runs}

    print(json.dumps({
        "files": page_weight(page),
        "load_ms": {name: summary(t) for name, t in fast.items()},
        "painted_ms": summary(fast_painted),
        "slow_first_ms": {name: summary(t) for name, t in slow.items()},
        "slow_painted_ms": {
            "painted": summary(painted["painted"]), "shown": summary(painted["shown"]),
            "race_prompt": painted["prompt"],
        },
        "slow_second_ms": summary(second),
        "offline_ms": offline,
    }))


if __name__ == "__main__":
    main()
