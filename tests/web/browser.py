"""Drives the page in headless Chromium: a local server for the page's
folder, Chromium through Selenium and Debian's chromedriver, keys typed into
xterm.js as a person types them, and the screen read from xterm.js's buffer
(the character and the colours of every cell) into the same Screen that the
tmux tests read, so that their expectations apply as they are.

Every Session has its own browser (a fresh profile) and download folder.
Before the page's own scripts run, a small script records every byte the
page writes to the terminal (Session.log) and, for a session with a frozen
clock, gives the page's `new Date()` one fixed instant. Closing a session
ends its chromedriver and every browser process (they run in a session of
their own) and removes its folders, and its reaper (reaper.py) does so
should the test process be killed first.
"""

from __future__ import annotations

import base64
import functools
import http.server
import json
import os
import shutil
import sys
import tempfile
import threading
import unittest
from typing import Callable

import reaper
import screens
from poll import DEFAULT_TIMEOUT, poll
from screens import Cell, Screen, Waits
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import png


# A look at the page is a round trip through chromedriver: asked less often.
POLL_INTERVAL = 0.05
PAGE_FILES = {"/", "/index.html", "/early.js", "/page.js", "/tarbik.js", "/tarbik.wasm", "/xterm.js", "/xterm.css",
              "/sw.js", "/manifest.webmanifest", "/icon.svg", "/licence.txt"}

ENDED_LINE = "Program skoncil. Spustit znovu (Enter)"
# Chromium's network emulation: no limits, and no network at all.
FAST_LINK = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
OFFLINE = {**FAST_LINK, "offline": True}


def check_sheet(test, screen):
    """The sheet's layout, colours (every character on black) and values by
    the rules; gives (race, profession, attributes)."""
    rolled, problems = screens.check_sheet(screen.rows, screens.pc_colours(screen))
    test.assertEqual(problems, [], screen.dump())
    return rolled


def assert_ended(test, s, status):
    """The program has ended with the status; the page is given back for the next run."""
    state = s.wait_ended()
    test.assertEqual(state["status"], status)
    test.assertEqual(state["ended_line"], ENDED_LINE, "the line below the screen offers a new run")
    test.assertTrue(state["autowrap"], "autowrap switched back on")
    test.assertTrue(s.screen().cursor_visible, "the cursor shown again")
    return state


_PAGE_DIR: str | None = None


def page_dir() -> str:
    if _PAGE_DIR is None:
        raise RuntimeError("browser.main() was not given the page's folder")
    return _PAGE_DIR


def main() -> None:
    """Entry point of every test script: python3 <script> <page folder>."""
    global _PAGE_DIR
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <page folder> [unittest arguments]")
    _PAGE_DIR = os.path.realpath(sys.argv[1])
    if not os.path.isfile(os.path.join(_PAGE_DIR, "index.html")):
        sys.exit(f"{_PAGE_DIR}: no index.html")
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


def screenshot_path(name: str) -> str:
    """Where a picture of the tests is kept: the build tree's web-screenshots/<name>.png."""
    path = os.path.normpath(os.path.join(page_dir(), os.pardir, "web-screenshots", name + ".png"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


# --- The page's server ------------------------------------------------------


class PageServer:
    """Serves a folder on 127.0.0.1 at a free port and records each path
    asked for; the paths in `missing` are answered 404, those in `held` only
    once release() is called (a file still on its way over a slow link)."""

    def __init__(self, folder: str, missing: tuple[str, ...] = (), held: tuple[str, ...] = ()) -> None:
        self.requests: list[str] = []
        requests = self.requests
        self.released = threading.Event()
        released = self.released

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

            def do_GET(self) -> None:
                requests.append(self.path)
                if self.path in missing:
                    self.send_error(404)
                    return
                if self.path in held:
                    released.wait(DEFAULT_TIMEOUT * 4)
                super().do_GET()

            def log_message(self, *args: object) -> None:
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self) -> str:
        return f"http://127.0.0.1:{self.server.server_address[1]}/"

    def release(self) -> None:
        """Answers the held requests, and every one after them."""
        self.released.set()

    def close(self) -> None:
        self.released.set()
        self.server.shutdown()
        self.server.server_close()


# --- Scripts that run in the page -------------------------------------------


def write_hook(called: str = "", parsed: str = "") -> str:
    """A script to run before the page's own: on every write to an xterm.js
    terminal it runs `called` as the write is called and `parsed` once
    xterm.js has parsed the data (both see `term` and `data`)."""
    return """
let xtermTerminal;
Object.defineProperty(window, "Terminal", {
  configurable: true,
  get() { return xtermTerminal; },
  set(value) {
    xtermTerminal = value;
    const write = value.prototype.write;
    value.prototype.write = function (data, callback) {
      const term = this;
      %s
      return write.call(this, data, () => {
        if (callback) callback();
        %s
      });
    };
  },
});
""" % (called, parsed)


# Keeps a copy of every frame written to the terminal once xterm.js has
# parsed it (so a screen read after a frame is in the log shows that frame),
# as the bytes of a tmux pane's log are kept; the name of every download the page offers (the name
# it hands over, before the browser adds or changes anything); and the bytes
# of every read of the program's keys.
RECORDER = "window.__tarbikLog = [];\n" + write_hook(
    parsed="if (data instanceof Uint8Array) window.__tarbikLog.push(Array.from(data));") + """
window.__tarbikOffered = [];
const anchorClick = HTMLAnchorElement.prototype.click;
HTMLAnchorElement.prototype.click = function () {
  if (this.hasAttribute("download")) window.__tarbikOffered.push(this.download);
  return anchorClick.call(this);
};
window.__tarbikReads = [];
let tarbikFactory;
Object.defineProperty(window, "createTarbik", {
  configurable: true,
  get() { return tarbikFactory; },
  set(factory) {
    tarbikFactory = (options) => {
      const read = options.tarbikHost.read;
      options.tarbikHost.read = async (...args) => {
        const got = await read(...args);
        if (typeof got !== "number") window.__tarbikReads.push(Array.from(got));
        return got;
      };
      return factory(options);
    };
  },
});
"""

# The page's `new Date()` at one instant (milliseconds since the epoch, UTC).
_FROZEN_CLOCK = """
(() => {
  const RealDate = Date;
  const frozen = %d;
  class FrozenDate extends RealDate {
    constructor(...args) {
      if (args.length) super(...args); else super(frozen);
    }
  }
  window.Date = FrozenDate;
})();
"""

# The 25 rows of the terminal's screen: [characters, fg, bg] per cell with the
# colours as SGR numbers (null for the default), the cursor and its state.
_READ_SCREEN = """
const term = window.tarbikPage.term;
const buffer = term.buffer.active;
const cell = buffer.getNullCell();
function colour(palette, isDefault, value, normal, bright) {
  if (isDefault) return null;
  if (!palette) return -1;
  return value < 8 ? normal + value : bright + value - 8;
}
const rows = [];
for (let y = 0; y < term.rows; y++) {
  const line = buffer.getLine(buffer.viewportY + y);
  const cells = [];
  for (let x = 0; x < term.cols; x++) {
    line.getCell(x, cell);
    cells.push([cell.getChars() || " ",
                colour(cell.isFgPalette(), cell.isFgDefault(), cell.getFgColor(), 30, 90),
                colour(cell.isBgPalette(), cell.isBgDefault(), cell.getBgColor(), 40, 100),
                cell.isBold() !== 0]);
  }
  rows.push(cells);
}
return {rows, cursor: [buffer.cursorY + 1, buffer.cursorX + 1],
        cursorHidden: term._core.coreService.isCursorHidden,
        autowrap: term.modes.wraparoundMode,
        state: window.tarbikPage.state, status: window.tarbikPage.status, runs: window.tarbikPage.runs};
"""

_TMUX_KEYS = {
    "Enter": Keys.ENTER,
    "Escape": Keys.ESCAPE,
    "Space": " ",
    "Tab": Keys.TAB,
    "BSpace": Keys.BACKSPACE,
    "Up": Keys.ARROW_UP,
    "Down": Keys.ARROW_DOWN,
    "Left": Keys.ARROW_LEFT,
    "Right": Keys.ARROW_RIGHT,
    "F5": Keys.F5,
}


# Blink's pointers of a touch laptop: a touch screen (coarse) beside a
# touchpad or mouse (fine, the primary one), with hover.
TOUCH_LAPTOP = ("--blink-settings=availablePointerTypes=6,primaryPointerType=4,"
                "availableHoverTypes=6,primaryHoverType=4")


def chromium_options(user_data_dir: str, download_dir: str, extra: tuple[str, ...] = ()) -> webdriver.ChromeOptions:
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "chromium"
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--window-size=1024,768",
             f"--user-data-dir={user_data_dir}", *extra]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    for flag in flags:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {
        "download.default_directory": download_dir,
        "download.prompt_for_download": False,
    })
    return options


class Session(Waits):
    """One page in its own headless Chromium.

    frozen_ms: the instant (ms since the epoch) that the page's clock shows
    throughout; timezone: the page's time zone (an IANA name); missing:
    paths that the server does not have; size: the window's (width,
    height) in CSS pixels, with `scale` device pixels to one; touch: a touch
    screen (a phone's: taps, no mouse); touch_laptop: a touch screen beside
    a touchpad and a keyboard; query: added to the page's address; folder:
    the page's folder to serve, when not the build's; held: paths that the
    server answers only once release() is called."""

    def __init__(self, *, frozen_ms: int | None = None, timezone: str | None = None,
                 missing: tuple[str, ...] = (), size: tuple[int, int] | None = None, scale: float = 1,
                 touch: bool = False, touch_laptop: bool = False, query: str = "", folder: str | None = None,
                 held: tuple[str, ...] = ()) -> None:
        self.tmp = tempfile.mkdtemp(prefix="tarbik-web-")
        self.downloads = os.path.join(self.tmp, "downloads")
        os.makedirs(self.downloads)
        self.frozen_ms = frozen_ms
        self.timezone = timezone
        self.missing = missing
        self.size = size
        self.scale = scale
        self.touch = touch
        self.touch_laptop = touch_laptop
        self.held = held
        self.query = query
        self.folder = folder
        self.server: PageServer | None = None
        self.driver: webdriver.Chrome | None = None
        self.browser_session: int | None = None  # chromedriver's session, with the browser in it
        self._guard = reaper.guard(folders=[self.tmp])

    def __enter__(self) -> "Session":
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def start(self) -> None:
        self.server = PageServer(self.folder or page_dir(), self.missing, self.held)
        service = Service(shutil.which("chromedriver") or "chromedriver", popen_kw={"start_new_session": True})
        extra = (TOUCH_LAPTOP, "--touch-events=enabled") if self.touch_laptop else ()
        options = chromium_options(os.path.join(self.tmp, "profile"), self.downloads, extra)
        if self.held:
            options.page_load_strategy = "none"  # the page does not finish loading while a file is held
        self.driver = webdriver.Chrome(service=service, options=options)
        self.browser_session = service.process.pid
        reaper.guard(sessions=[self.browser_session], folders=[self.tmp], key=self._guard)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": self.downloads})
        source = RECORDER
        if self.frozen_ms is not None:
            source += _FROZEN_CLOCK % self.frozen_ms
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})
        if self.timezone:
            self.driver.execute_cdp_cmd("Emulation.setTimezoneOverride", {"timezoneId": self.timezone})
        if self.size:
            self.resize(*self.size)
        if self.touch:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.driver.get(self.server.url + self.query)

    def close(self) -> None:
        try:
            if self.driver is not None:
                self.driver.quit()
        finally:
            self.driver = None
            left = reaper.end(sessions=[self.browser_session] if self.browser_session else [], folders=[self.tmp])
            reaper.release(self._guard)
            if self.server is not None:
                self.server.close()
                self.server = None
        if left:
            raise AssertionError(f"browser processes {left} outlived SIGKILL")

    # -- input

    def _keyboard(self):
        return self.driver.find_element(By.CSS_SELECTOR, ".xterm-helper-textarea")

    def type(self, text: str) -> None:
        """Literal text, key by key."""
        if text:
            self._keyboard().send_keys(text)

    def press(self, *keys: str) -> None:
        """Keys pressed wherever the focus is (Selenium's keys, as Keys.TAB),
        as a person types without first clicking anything."""
        ActionChains(self.driver).send_keys(*keys).perform()

    def press_shifted(self, key: str) -> None:
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(key).key_up(Keys.SHIFT).perform()

    def focused(self) -> str:
        """The focused element: its id, or the xterm.js text field's class."""
        return self.driver.execute_script(
            "const e = document.activeElement; return e.id || e.className || e.tagName;")

    def release(self) -> None:
        """Answers the held requests."""
        self.server.release()

    def keys(self, *names: str) -> None:
        """Keys by their tmux names (Enter, Escape, C-c, Up, F5, ...)."""
        for name in names:
            if name.startswith("C-") and len(name) == 3:
                self._keyboard()  # the terminal has the focus
                ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(name[2]).key_up(Keys.CONTROL).perform()
            else:
                self._keyboard().send_keys(_TMUX_KEYS.get(name, name))

    def resize(self, width: int, height: int) -> None:
        """The window's size in CSS pixels, as a phone turned or a window resized."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": self.scale, "mobile": self.touch})

    def tap_at(self, x: float, y: float) -> None:
        """A finger's tap at the point (CSS pixels of the window)."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, label: str) -> None:
        """Taps the button below the screen with this label ("Enter", "1", ...)
        or, for "screen", the middle of the screen."""
        if label == "screen":
            box = self.box(".xterm-screen")
        else:
            buttons = [b for b in self.driver.find_elements(By.CSS_SELECTOR, "#keys button, #below button")
                       if b.is_displayed() and (b.get_attribute("aria-label") or b.text) == label]
            if len(buttons) != 1:
                raise AssertionError(f"{len(buttons)} buttons labelled {label!r}")
            box = self.driver.execute_script("const r = arguments[0].getBoundingClientRect();"
                                             "return {left: r.left, top: r.top, width: r.width, height: r.height};",
                                             buttons[0])
        self.tap_at(box["left"] + box["width"] / 2, box["top"] + box["height"] / 2)

    def compose(self, word: str) -> None:
        """A phone's keyboard composing a word letter by letter, not yet committed."""
        for i in range(1, len(word) + 1):
            self.driver.execute_cdp_cmd("Input.imeSetComposition",
                                        {"text": word[:i], "selectionStart": i, "selectionEnd": i})

    def commit(self, word: str) -> None:
        """A phone's keyboard committing the word that it composed."""
        self.driver.execute_cdp_cmd("Input.insertText", {"text": word})

    def click_again(self) -> None:
        """Clicks the line below the screen that starts a new run."""
        self.driver.find_element(By.ID, "again").click()

    # -- output

    def _state(self) -> dict:
        return self.driver.execute_script(_READ_SCREEN)

    def screen(self) -> Screen:
        state = self._state()
        cells = [[Cell(ch, fg, bg, bold) for ch, fg, bg, bold in row] for row in state["rows"]]
        return Screen(cells, tuple(state["cursor"]), not state["cursorHidden"])

    def page_state(self) -> dict:
        """state ("loading", "running", "ended"), status (main's, once ended),
        runs, autowrap and whether the line below the screen is shown."""
        state = self._state()
        del state["rows"]
        ended = self.driver.find_element(By.ID, "ended")
        # Its words, however the line is wrapped (beside the screen, in a narrow column).
        state["ended_line"] = " ".join(ended.text.split()) if ended.is_displayed() else None
        return state

    def box(self, selector: str) -> dict | None:
        """The element's box in CSS pixels of the window (left, top, width,
        height, right, bottom), or None when it is not shown."""
        return self.driver.execute_script("""
const element = document.querySelector(arguments[0]);
if (!element || !element.getClientRects().length) return null;
const r = element.getBoundingClientRect();
return {left: r.left, top: r.top, width: r.width, height: r.height, right: r.right, bottom: r.bottom};""",
                                          selector)

    def window_size(self) -> tuple[int, int]:
        return tuple(self.driver.execute_script("return [window.innerWidth, window.innerHeight];"))

    def cell_image(self, row: int, column: int) -> png.Image:
        """The pixels of one cell of the screen (from 1, as the tmux tests
        count), as drawn, in device pixels."""
        box = self.box(".xterm-screen")
        width, height = box["width"] / screens.COLUMNS, box["height"] / screens.ROWS
        clip = {"x": box["left"] + (column - 1) * width, "y": box["top"] + (row - 1) * height,
                "width": width, "height": height, "scale": 1}
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "clip": clip})
        return png.read(base64.b64decode(shot["data"]))

    def line_text(self, element_id: str) -> str | None:
        """The text of a line of the page, or None when it is not shown."""
        element = self.driver.find_element(By.ID, element_id)
        return element.text if element.is_displayed() else None

    def offered(self) -> list[str]:
        """The names of the downloads that the page has offered, in order."""
        return self.driver.execute_script("return window.__tarbikOffered;")

    def reads(self) -> list[bytes]:
        """What each of the program's reads of its keys got."""
        return [bytes(chunk) for chunk in self.driver.execute_script("return window.__tarbikReads;")]

    def log(self) -> bytes:
        """Every byte written to the terminal so far."""
        chunks = self.driver.execute_script("return window.__tarbikLog;")
        return b"".join(bytes(chunk) for chunk in chunks)

    def wait_until(self, condition: Callable[[], bool], timeout: float = DEFAULT_TIMEOUT, what: str = "") -> None:
        """Polls a condition on the page until it holds."""
        poll(condition, timeout=timeout, what=what or "the page", interval=POLL_INTERVAL)

    def wait_ended(self, timeout: float = DEFAULT_TIMEOUT) -> dict:
        """The page's state once the program has ended."""
        return poll(self.page_state, lambda state: state["state"] == "ended", timeout, "the program to end",
                    lambda _: f"the screen was:\n{self.screen().dump()}", POLL_INTERVAL)

    def wait_download(self, name: str, timeout: float = DEFAULT_TIMEOUT) -> bytes:
        """The bytes of a finished download (Chromium writes a .crdownload first)."""
        path = os.path.join(self.downloads, name)

        def finished() -> bool:
            partial = [n for n in os.listdir(self.downloads) if n.endswith(".crdownload")]
            return os.path.exists(path) and not partial

        poll(finished, timeout=timeout, what=f"the download {name}",
             seen=lambda _: f"the folder holds {sorted(os.listdir(self.downloads))}", interval=POLL_INTERVAL)
        with open(path, "rb") as f:
            return f.read()

    def downloaded(self) -> list[str]:
        return sorted(os.listdir(self.downloads))

    def requests(self) -> list[str]:
        return list(self.server.requests) if self.server else []

    def screenshot(self, name: str) -> str:
        """The window as shown, kept under the build tree as web-screenshots/<name>.png."""
        path = screenshot_path(name)
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        return path

    def console_errors(self) -> list[str]:
        return [json.dumps(e) for e in self.driver.get_log("browser") if e.get("level") == "SEVERE"]
