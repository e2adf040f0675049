// Tarbik on a web page: xterm.js shows the program's 80 x 25 PC screen and
// takes its keys; the program (tarbik.js and tarbik.wasm) reads the keys and
// writes its frames through Module.tarbikHost. When the program ends its
// last screen stays, and the line below the screen offers a new run.
// Around the screen: its size fitted to the window, keys to tap on a touch
// screen, the printed sheet and a link to the character on the screen,
// copying, the screen reader switch, a link's start and the offline copy of
// the page with its updates.
"use strict";

(() => {
  // The sixteen colours of the PC's text screen (index.html's --pc0 to
  // --pc15, by the PC's numbers) in xterm.js's order of the SGR colours:
  // the PC's blue is 1 where a terminal's is 4, and the PC's brown stands
  // where a terminal has dark yellow.
  const PC_OF_SGR = { black: 0, red: 4, green: 2, yellow: 6, blue: 1, magenta: 5, cyan: 3, white: 7 };
  const rootStyle = getComputedStyle(document.documentElement);
  const pcColour = (n) => rootStyle.getPropertyValue(`--pc${n}`).trim();
  const PC_THEME = { foreground: pcColour(7), background: pcColour(0), cursor: pcColour(7), cursorAccent: pcColour(0) };
  for (const [name, n] of Object.entries(PC_OF_SGR)) {
    PC_THEME[name] = pcColour(n);
    PC_THEME[`bright${name[0].toUpperCase()}${name.slice(1)}`] = pcColour(n + 8);
  }
  // Monospace fonts that have the box-drawing line of the sheet's separator.
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", "Cascadia Mono", Menlo, Consolas, "Courier New", monospace';
  const CTRL_C = 3;  // stands for Ctrl-Break
  const ENTER = "\r";
  // The bytes of the tapped keys that are not letters or digits, as xterm.js sends them when typed.
  const KEY_BYTES = { Enter: ENTER, Escape: "\x1b", Backspace: "\x7f" };
  // Font sizes in CSS pixels: the whole screen is never drawn smaller than
  // the least font of the screen it is on (leastFont), and no font is tried
  // below LEAST_FONT.
  const LEAST_FONT = 4;
  const START_FONT = 16;
  const UPRIGHT_FONT = 14;
  const NARROW_UPRIGHT_FONT = 13;
  const SIDEWAYS_FONT = 12;
  const WIDE_PHONE = 390;  // CSS pixels across a phone held upright that take the upright font
  // The program's screen; a window narrower than it may have more rows, for
  // the rows that the program's view wraps (no more than MOST_ROWS).
  const COLS = 80;
  const ROWS = 25;
  const MOST_ROWS = 100;

  const $ = (id) => document.getElementById(id);
  const notice = $("notice");
  const stage = $("stage");
  const savedLine = $("saved");
  const endedLine = $("ended");
  const endedText = $("ended-text");
  const againButton = $("again");
  const keysRow = $("keys");
  const readerSwitch = $("reader");
  const problemLine = $("problem");
  const updateLine = $("update");
  const printButton = $("print-sheet");
  const linkButton = $("link");
  const printFrame = $("print-frame");
  const printScreen = $("print-screen");
  const sheetTools = $("sheet-tools");
  const encoder = new TextEncoder();

  // From the disk the browser loads no WebAssembly: say how to serve the page instead.
  if (location.protocol === "file:") {
    notice.className = "help";
    // Text and <code> pieces in turn, each made as a node, never as markup.
    const code = (text) => {
      const element = document.createElement("code");
      element.textContent = text;
      return element;
    };
    notice.replaceChildren(
      "Tarbik se ze souboru na disku spustit neda: prohlizec nacita WebAssembly jen pres HTTP. " +
        "Ve slozce programu spustte ",
      code("./scripts/web"),
      " a otevrete ",
      code("http://127.0.0.1:8000/"),
      ", nebo tuto slozku vystavte libovolnym statickym serverem (napriklad ",
      code("python3 -m http.server"),
      " v teto slozce).");
    notice.hidden = false;
    stage.hidden = true;
    $("below").hidden = true;
    window.tarbikPage = { state: "unserved" };
    return;
  }

  // --- The screen's window fitted to the room --------------------------------

  // The screen's box at a font size for a window of `cols` x `rows`, in CSS
  // pixels, as xterm.js draws it: cells of the font's "W", measured in a
  // canvas as xterm.js measures them (its height rounded up to device
  // pixels), so that a size is tried without a layout and the terminal draws
  // only the one chosen. A browser without the font's line in a canvas tries
  // it on the terminal itself (screenAt, once the terminal is there).
  const fontMetrics = document.createElement("canvas").getContext("2d");
  const linesMeasured = "fontBoundingBoxAscent" in fontMetrics.measureText("W");
  function measuredScreen(size, ratio, cols = COLS, rows = ROWS) {
    fontMetrics.font = `${size}px ${FONT}`;
    const glyph = fontMetrics.measureText("W");
    const row = Math.ceil((glyph.fontBoundingBoxAscent + glyph.fontBoundingBoxDescent) * ratio);
    return { width: Math.round(glyph.width * cols), height: Math.round(row * rows / ratio) };
  }

  // The least font at which the page's window is read on this screen: on a
  // phone held upright 14 CSS pixels (13 on the narrowest ones), sideways or
  // on a desk 12; with the phone's keyboard open, the window is less tall
  // and the font stays.
  function leastFont() {
    if (window.innerHeight <= window.innerWidth) return SIDEWAYS_FONT;
    return window.innerWidth >= WIDE_PHONE ? UPRIGHT_FONT : NARROW_UPRIGHT_FONT;
  }

  // The font for cells `cell` device pixels wide: a font's advance is not
  // quite in proportion to its size. The screen lies on whole device
  // pixels: its cells a whole number of them wide (the font's size chosen
  // for it; xterm.js makes their height whole itself) and its corner on one
  // (fitScreen), so that no stroke of a glyph (the sheet's separator) is
  // spread half lit over two rows or columns of pixels.
  function fontFor(cell, ratio, screenAt) {
    const cellAt = (size) => (screenAt(size, ratio).width / COLS) * ratio;  // in device pixels
    let size = Math.max(LEAST_FONT, cell / (cellAt(START_FONT) / START_FONT));
    for (let tries = 0; tries < 3; tries++) {
      const drawn = cellAt(size);
      if (size === LEAST_FONT || Math.abs(drawn - cell) < 0.005) break;
      size = Math.max(LEAST_FONT, size * cell / drawn);
    }
    return size;
  }

  // The largest font at which all 80 columns and 25 rows fit the space that
  // the page's own lines leave; the screen's cells scale with it.
  function fittedFont({ width, height, ratio }, screenAt) {
    const box = screenAt(START_FONT, ratio);
    const fits = (drawn) => drawn.width <= width && drawn.height <= height;
    let cell = Math.floor((box.width / COLS) * ratio * Math.min(width / box.width, height / box.height));
    let size = fontFor(cell, ratio, screenAt);
    while (size > LEAST_FONT && !fits(screenAt(size, ratio))) {
      cell -= 1;
      size = fontFor(cell, ratio, screenAt);
    }
    return size;
  }

  // The window for the room: the whole 80 x 25 screen where it fits at the
  // least font or larger (as near as whole device pixels come), at the
  // largest font that it fits; otherwise the columns and rows that fit at
  // the least font (the program's view wraps its rows to the columns and
  // shows the part with the cursor).
  function fittedWindow(room, screenAt) {
    const { ratio } = room;
    const least = leastFont();
    // The least font's cell in device pixels, which lies between two whole
    // ones: the narrower of them still takes the whole screen.
    const leastCell = (screenAt(least, ratio).width / COLS) * ratio;
    const whole = fittedFont(room, screenAt);
    if ((screenAt(whole, ratio).width / COLS) * ratio >= Math.floor(leastCell + 0.01) - 0.01) {
      return { font: whole, cols: COLS, rows: ROWS };
    }
    let cell = Math.ceil(leastCell - 0.01);
    let font = fontFor(cell, ratio, screenAt);
    while (font < least - 0.01) font = fontFor(++cell, ratio, screenAt);
    const box = screenAt(font, ratio);
    const cols = Math.max(1, Math.min(COLS, Math.floor(room.width / (box.width / COLS) + 0.001)));
    const rows = Math.max(1, Math.min(cols < COLS ? MOST_ROWS : ROWS, Math.floor(room.height / (box.height / ROWS) + 0.001)));
    return { font, cols, rows };
  }

  // The stage's size (the keys to tap shown on a touch screen) and device
  // pixels to a CSS pixel; null while it has none.
  function stageRoom() {
    keysRow.hidden = !touchScreen();
    const room = { width: stage.clientWidth, height: stage.clientHeight, ratio: window.devicePixelRatio || 1 };
    return room.width && room.height ? room : null;
  }

  // The screen fitted and placed once for each room it is given; a window
  // of another size is told to the program, which shows its screen anew.
  let fittedTo = "";
  function fitScreen() {
    const room = stageRoom();
    if (!room || `${Object.values(room)},${leastFont()}` === fittedTo) return;
    fittedTo = `${Object.values(room)},${leastFont()}`;
    const { ratio } = room;
    const fit = fittedWindow(room, screenAt);
    term.options.fontSize = fit.font;
    if (fit.cols !== term.cols || fit.rows !== term.rows) {
      term.resize(fit.cols, fit.rows);
      keyboard?.resize();
    }
    screenElement.style.transform = "";
    const placed = screenBox.getBoundingClientRect();
    const shift = (at) => Math.round(at * ratio) / ratio - at;
    screenElement.style.transform = `translate(${shift(placed.left)}px, ${shift(placed.top)}px)`;
  }

  let fitting = 0;
  function fitSoon() {
    cancelAnimationFrame(fitting);
    fitting = requestAnimationFrame(fitScreen);
  }

  // --- Keys to tap -------------------------------------------------------------

  const coarsePointer = window.matchMedia("(any-pointer: coarse)");
  const finePointer = window.matchMedia("(any-pointer: fine)");
  function touchScreen() {
    return coarsePointer.matches || navigator.maxTouchPoints > 0;
  }
  // A touch screen and no mouse or touchpad: a phone or a tablet, whose
  // keyboard is on the screen.
  function touchAlone() {
    return touchScreen() && !finePointer.matches;
  }

  Terminal.strings.promptLabel = "Vstup programu Tarbik";
  Terminal.strings.tooMuchOutput = "Textu je prilis mnoho na precteni, projdete radky po jednom";
  // Opened at the size that fits, so that the terminal draws its first screen once.
  const firstRoom = stageRoom();
  const firstFit = firstRoom && linesMeasured
    ? fittedWindow(firstRoom, measuredScreen) : { font: START_FONT, cols: COLS, rows: ROWS };
  const term = new Terminal({
    cols: firstFit.cols, rows: firstFit.rows, scrollback: 0, theme: PC_THEME, fontFamily: FONT,
    fontSize: firstFit.font,
    cursorBlink: false, drawBoldTextInBrightColors: false,
    screenReaderMode: new URLSearchParams(location.search).get("ctecka") === "1",
  });
  term.open($("screen"));
  const screenElement = $("screen");
  const screenBox = term.element.querySelector(".xterm-screen");
  const screenAt = linesMeasured ? measuredScreen : (size, ratio, cols = COLS, rows = ROWS) => {
    term.options.fontSize = size;
    const box = screenBox.getBoundingClientRect();
    return { width: box.width * cols / term.cols, height: box.height * rows / term.rows };
  };

  // Keys typed and not yet read, and a Ctrl-C until the program has acted on
  // it. Ctrl-C drops the keys typed before it, as a terminal's interrupt does.
  // A new size of the window is told to the program's next read, before keys.
  class Keyboard {
    constructor(chunks = []) {
      this.chunks = chunks;
      this.breakPending = false;
      this.resizePending = false;
      this.wake = null;
    }

    resize() {
      this.resizePending = true;
      if (this.wake) this.wake();
    }

    // What a read gives first: a break, a new size, or null for the keys.
    event() {
      if (this.breakPending) return facts.readBreak;
      if (!this.resizePending) return null;
      this.resizePending = false;
      return facts.readResized;
    }

    type(bytes) {
      if (!bytes.length) return;
      if (bytes.includes(CTRL_C)) {
        this.chunks = [];
        this.breakPending = true;
      } else {
        this.chunks.push(bytes);
      }
      if (this.wake) this.wake();
    }

    take(max) {
      const first = this.chunks[0];
      if (first.length <= max) {
        this.chunks.shift();
        return first;
      }
      this.chunks[0] = first.subarray(max);
      return first.subarray(0, max);
    }

    // Bytes, or facts.readBreak, or facts.readResized, or facts.readTimeout
    // after timeoutMs (never when negative).
    read(max, timeoutMs) {
      const now = this.event();
      if (now !== null) return Promise.resolve(now);
      if (this.chunks.length) return Promise.resolve(this.take(max));
      return new Promise((resolve) => {
        let timer = null;
        this.wake = () => {
          this.wake = null;
          clearTimeout(timer);
          resolve(this.event() ?? this.take(max));
        };
        if (timeoutMs >= 0) {
          timer = setTimeout(() => {
            this.wake = null;
            resolve(facts.readTimeout);
          }, timeoutMs);
        }
      });
    }

    discard() {
      this.chunks = [];
      this.breakPending = false;
    }
  }

  // Offers the bytes as a download under the name; true once the browser has taken them.
  function download(name, bytes) {
    try {
      const url = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      link.hidden = true;
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The browser reads the bytes after the click returns; they stay for it a while.
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    } catch (error) {
      console.error("download", name, error);
      return false;
    }
    // The farewell follows at once: the line below the screen keeps the name.
    savedLine.textContent = `Ulozeno jako ${name}`;
    return true;
  }

  const page = { term, state: "loading", status: null, runs: 0 };

  // The painted first screen gives way to the terminal once the program's
  // own is on it (or there is none to wait for).
  function showTerminal() {
    if (!stage.classList.contains("loading")) return;
    stage.classList.remove("loading");
    $("first").remove();
    $("loading").hidden = true;
  }
  window.tarbikPage = page;
  let keyboard = null;

  // A key typed, tapped or pasted, as the bytes xterm.js sends.
  function typed(data) {
    if (keyboard) {
      keyboard.type(encoder.encode(data));
    } else if (page.state === "ended" && data === ENTER) {
      start();
    }
  }

  // A phone's keyboard composes a word in the terminal's text field, and
  // xterm.js sends it when the word is done: at a blank or at the keyboard's
  // own Enter. A tapped key is outside the keyboard, and the word must come
  // before it; the field's text since the composition began is that word.
  let composedFrom = -1;
  term.textarea.addEventListener("compositionstart", () => { composedFrom = term.textarea.value.length; });
  term.textarea.addEventListener("compositionend", () => { composedFrom = -1; });

  function composedWord() {
    if (composedFrom < 0) return "";
    const word = term.textarea.value.slice(composedFrom);
    // Leaving the field ends the composition, and xterm.js empties the field
    // as it loses the focus, so the word is not sent a second time.
    term.textarea.blur();
    term.focus();
    return word;
  }

  // A tapped key leaves the focus where it is, so that a phone's keyboard
  // stays open while a name is typed.
  keysRow.addEventListener("mousedown", (event) => event.preventDefault());
  keysRow.addEventListener("click", (event) => {
    const button = event.target.closest("button[data-key]");
    if (!button) return;
    const word = composedWord();
    if (word) typed(word);
    typed(KEY_BYTES[button.dataset.key] ?? button.dataset.key);
  });

  // --- Copying -----------------------------------------------------------------

  // Ctrl+C over a selection is the browser's copy (xterm.js hands it the
  // selected text); without a selection it is the terminal's Ctrl-C. Tab
  // and Shift+Tab are the browser's, as on any page: they move the focus
  // from the terminal to the page's controls and back.
  term.attachCustomKeyEventHandler((event) => {
    if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) return false;
    return !(event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === "c" && term.hasSelection());
  });

  // The 25 rows as shown, each without its trailing blanks.
  function screenText() {
    const buffer = term.buffer.active;
    const rows = [];
    for (let y = 0; y < term.rows; y++) {
      // Blanks written as cells (the rest of a row cleared in a colour) are trimmed too.
      rows.push(buffer.getLine(buffer.viewportY + y).translateToString(true).replace(/ +$/, ""));
    }
    return rows.join("\n").replace(/\n+$/, "") + "\n";
  }

  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch (error) {
      // No asynchronous clipboard (a page served over plain HTTP from another machine): the old way.
      const area = document.createElement("textarea");
      area.value = text;
      document.body.appendChild(area);
      area.select();
      const copied = document.execCommand("copy");
      area.remove();
      return copied;
    }
  }

  // After a click below the screen the keys go to the program again. Where
  // a touch screen is the only pointer (a phone, a tablet) that would open
  // the phone's keyboard, which waits for a tap on the screen instead; a
  // touch laptop has a mouse or touchpad and a keyboard of its own.
  function keysBack() {
    if (!touchAlone()) term.focus();
  }

  $("copy").addEventListener("click", async () => {
    const copied = await copyText(screenText());
    $("copy").textContent = copied ? "Zkopirovano" : "Kopirovani se nepodarilo";
    keysBack();
  });
  term.onWriteParsed(() => {
    $("copy").textContent = "Kopirovat obrazovku";
    linkButton.textContent = "Odkaz";
  });

  // --- The character on the screen: printed, and a link to it ----------------------

  // The program of the run (its exports), while it runs and once it has ended.
  let program = null;
  // What the program tells the page, read from its first instance: where
  // its run stands at the menu and at a sheet (RunState::Stage), what a
  // read of the keys gives instead of bytes, the names of a link's values.
  let facts = null;
  function learnFacts() {
    const linkNames = [];
    for (let name; (name = programText(program._tarbik_link_name(linkNames.length))); ) linkNames.push(name);
    facts = {
      menuStage: program._tarbik_menu_stage(), sheetStage: program._tarbik_sheet_stage(),
      readTimeout: program._tarbik_read_timeout(), readBreak: program._tarbik_read_break(),
      readResized: program._tarbik_read_resized(), linkNames,
    };
  }

  // A text that the program hands over. Its functions are called directly:
  // ccall would take a call made while the run waits for a key for one that
  // waits itself.
  function programText(pointer) {
    return program.UTF8ToString(pointer);
  }

  function stageNow() {
    return program && page.state === "running" ? program._tarbik_stage() : -1;
  }

  // --- Printing ------------------------------------------------------------------

  // What the browser prints (Tisk, or its own Print): the printed sheet of
  // the character on the screen, made by the program as the command line
  // makes it, or at any other screen that screen's text. The sheet is the
  // program's HTML in a frame that runs no script and is given no markup of
  // the page: whatever the program hands over stays inert. The frame gets
  // each sheet as it is shown, and prints it once it holds that sheet.
  let framedSheet = "";  // the link of the sheet last given to the frame
  let frameHolds = "";   // the link of the sheet that the frame has loaded
  // The frame holds the sheet that its footer's link names (the program
  // writes the link's query there): the page then gives the link in full,
  // its own address before the query.
  printFrame.addEventListener("load", () => {
    const link = printFrame.contentDocument?.querySelector(".odkaz");
    frameHolds = link?.textContent === framedSheet ? framedSheet : "";
    if (frameHolds) link.textContent = linkTo(framedSheet);
  });

  function sheetOnScreen() {
    return stageNow() === facts?.sheetStage ? programText(program._tarbik_sheet_link()) : "";
  }

  function frameTheSheet() {
    const sheet = sheetOnScreen();
    if (!sheet || sheet === framedSheet) return;
    framedSheet = sheet;
    frameHolds = "";
    printFrame.srcdoc = programText(program._tarbik_sheet_html());
  }

  // Just before the browser lays the page out for print.
  function preparePrint() {
    frameTheSheet();
    const sheet = sheetOnScreen();
    const framed = sheet !== "" && sheet === frameHolds;
    printFrame.hidden = !framed;
    printScreen.hidden = framed;
    printScreen.textContent = framed ? "" : screenText();
  }
  window.addEventListener("beforeprint", preparePrint);

  printButton.addEventListener("click", async () => {
    frameTheSheet();
    const sheet = sheetOnScreen();
    if (sheet && sheet !== frameHolds) {
      await new Promise((loaded) => printFrame.addEventListener("load", loaded, { once: true }));
    }
    if (sheet && sheet === sheetOnScreen()) window.print();
    keysBack();
  });

  // The address of this page with the character's race, profession and time
  // (its query), whatever query the page was opened with.
  function linkTo(query) {
    return location.origin + location.pathname + query;
  }

  linkButton.addEventListener("click", async () => {
    const query = sheetOnScreen();
    if (query) {
      const copied = await copyText(linkTo(query));
      linkButton.textContent = copied ? "Odkaz zkopirovan" : "Kopirovani se nepodarilo";
    }
    keysBack();
  });

  // The buttons of a sheet while one is shown, the offer of a new build at
  // the menu or once the run has ended.
  function showStage() {
    const now = stageNow();
    // Their room kept: the line below the screen does not change its height with them.
    sheetTools.style.visibility = now === facts?.sheetStage ? "visible" : "hidden";
    // A wrong link's line stays while the run is at its menu, not at the sheet the run goes on to.
    if (now === facts?.sheetStage) problemLine.hidden = true;
    frameTheSheet();
    updateLine.hidden = !newBuild || !(now === facts?.menuStage || page.state === "ended");
  }

  // --- Screen reader -------------------------------------------------------------

  readerSwitch.checked = term.options.screenReaderMode;
  readerSwitch.addEventListener("change", () => {
    term.options.screenReaderMode = readerSwitch.checked;
    keysBack();
  });

  // --- The offline copy ----------------------------------------------------------

  // Once the first screen is shown, so that nothing competes with the first
  // visit's files. A new build that the service worker has installed beside
  // the one that runs is offered while nothing is lost by loading it; taken,
  // it replaces the old one for every window of the page, and this one loads
  // it at once.
  let workerAsked = false;
  let newBuild = null;
  function keepOffline() {
    if (workerAsked || !("serviceWorker" in navigator)) return;
    workerAsked = true;
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).then((registration) => {
      const installed = (worker) => {
        if (!worker || !navigator.serviceWorker.controller) return;  // the first visit's: nothing to replace
        newBuild = worker;
        showStage();
      };
      if (registration.waiting) installed(registration.waiting);
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker?.addEventListener("statechange", () => {
          if (worker.state === "installed") installed(worker);
        });
      });
    }).catch((error) => {
      console.warn("sw.js", error);
    });
  }

  let reloading = false;
  $("reload").addEventListener("click", () => {
    if (!newBuild) return;
    reloading = true;
    newBuild.postMessage("take-over");
  });
  navigator.serviceWorker?.addEventListener("controllerchange", () => {
    if (reloading) location.reload();
  });

  // --- Runs of the program -------------------------------------------------------

  async function ended(text) {
    keyboard = null;
    showTerminal();
    // The line below the screen comes once xterm.js has shown the last frame.
    await new Promise((shown) => term.write("", shown));
    page.state = "ended";
    endedText.textContent = text;
    endedLine.hidden = false;
    showStage();
  }

  // The values of a link to a roll in the address (empty for one it
  // lacks), or null for an address with none of their names.
  function linkInAddress() {
    const address = new URLSearchParams(location.search);
    return facts.linkNames.some((name) => address.has(name))
      ? facts.linkNames.map((name) => address.get(name) ?? "") : null;
  }

  // Each value written into the program's own room for it, as UTF-8 and
  // never more than the room holds (whole characters only): a value longer
  // than any right one reaches the program only in part, and is wrong there.
  function openLink(values) {
    const room = program._tarbik_link_room();
    const sizes = values.map((value, index) => {
      const at = program._tarbik_link_value(index);
      return encoder.encodeInto(value, program.HEAPU8.subarray(at, at + room)).written;
    });
    return programText(program._tarbik_open_link(...sizes));
  }

  async function start() {
    if (page.state === "running") return;
    page.state = "running";
    page.status = null;
    page.runs += 1;
    endedLine.hidden = true;
    problemLine.hidden = true;
    savedLine.textContent = "";
    program = null;
    showStage();
    term.reset();
    // The keys typed while the page loaded come first, then the terminal's.
    const typedAhead = page.runs === 1 ? window.tarbikTypedAhead?.take() ?? "" : "";
    // Not on a touch screen alone: "Spustit znovu" would open the phone's keyboard.
    keysBack();
    keyboard = new Keyboard(typedAhead ? [encoder.encode(typedAhead)] : []);
    const host = {
      read: (max, timeoutMs) => {
        // The program waits for its first key: what it has written is its first screen.
        term.write("", showTerminal);
        return keyboard.read(max, timeoutMs);
      },
      breakPending: () => keyboard.breakPending,
      size: () => [term.cols, term.rows],
      discardInput: () => keyboard.discard(),
      write: (bytes) => term.write(bytes, () => {
        keepOffline();
        showStage();
      }),
      download,
    };
    try {
      // An instance of the program that index.html compiled; a failure to
      // compile or to instantiate it ends the wait for the program.
      let failed;
      const failure = new Promise((_, reject) => { failed = reject; });
      program = await Promise.race([failure, createTarbik({
        tarbikHost: host,
        instantiateWasm(imports, receive) {
          compiledProgram().then((module) => WebAssembly.instantiate(module, imports)).then(receive, failed);
          return {};
        },
      })]);
    } catch (error) {
      // No program to run: a file of the page is missing.
      console.error("tarbik", error);
      await ended("Tarbik se nepodarilo nacist.");
      return;
    }
    if (!facts) learnFacts();
    const startLink = page.runs === 1 ? linkInAddress() : null;
    if (startLink) {
      // A link's start: the program checks its values, and a wrong one is named below the screen.
      problemLine.textContent = openLink(startLink);
      problemLine.hidden = !problemLine.textContent;
    }
    try {
      page.status = await program.ccall("main", "number", ["number", "number"], [0, 0], { async: true });
    } catch (error) {
      console.error("tarbik", error);
      await ended("Program skoncil chybou.");
      return;
    }
    await ended("Program skoncil.");
  }

  // The program as early.js compiles it. An async script, early.js has run
  // before the page's deferred scripts unless its file came late.
  function compiledProgram() {
    if (window.tarbikProgram !== undefined) return window.tarbikProgram;
    return new Promise((resolve, reject) => {
      const early = document.querySelector('script[src="early.js"]');
      early.addEventListener("load", () => resolve(window.tarbikProgram));
      early.addEventListener("error", () => reject(new Error("early.js")));
    });
  }

  term.onData(typed);
  againButton.addEventListener("click", () => start());
  window.addEventListener("resize", fitSoon);
  // The page's lines come and go (a new build offered, the buttons of a sheet).
  new ResizeObserver(fitSoon).observe(stage);
  coarsePointer.addEventListener("change", fitSoon);
  finePointer.addEventListener("change", fitSoon);
  fitScreen();
  start();
})();
