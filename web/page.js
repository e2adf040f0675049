// Tarbik on a web page: xterm.js shows the program's 80 x 25 PC screen and
// takes its keys; the program (tarbik.js and tarbik.wasm) reads the keys and
// writes its frames through Module.tarbikHost. When the program ends its
// last screen stays, and the line below the screen offers a new run.
"use strict";

(() => {
  // The sixteen colours of the PC's text screen in xterm.js's order of the
  // SGR colours: the PC's brown stands where a terminal has dark yellow.
  const PC_THEME = {
    foreground: "#aaaaaa", background: "#000000", cursor: "#aaaaaa", cursorAccent: "#000000",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };
  // Monospace fonts that have the box-drawing line of the sheet's separator.
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", "Cascadia Mono", Menlo, Consolas, "Courier New", monospace';
  const CTRL_C = 3;  // stands for Ctrl-Break
  const ENTER = "\r";
  // What a read gives instead of bytes (as the program's WebPort reads it).
  const READ_TIMEOUT = -1;
  const READ_BREAK = -2;

  const term = new Terminal({
    cols: 80, rows: 25, scrollback: 0, theme: PC_THEME, fontFamily: FONT, fontSize: 16,
    cursorBlink: false, drawBoldTextInBrightColors: false,
  });
  term.open(document.getElementById("screen"));
  const endedLine = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const againButton = document.getElementById("again");
  const encoder = new TextEncoder();

  // Keys typed and not yet read, and a Ctrl-C until the program has acted on
  // it. Ctrl-C drops the keys typed before it, as a terminal's interrupt does.
  class Keyboard {
    constructor() {
      this.chunks = [];
      this.breakPending = false;
      this.wake = null;
    }

    type(bytes) {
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

    // Bytes, or READ_BREAK, or READ_TIMEOUT after timeoutMs (never when negative).
    read(max, timeoutMs) {
      if (this.breakPending) return Promise.resolve(READ_BREAK);
      if (this.chunks.length) return Promise.resolve(this.take(max));
      return new Promise((resolve) => {
        let timer = null;
        this.wake = () => {
          this.wake = null;
          clearTimeout(timer);
          resolve(this.breakPending ? READ_BREAK : this.take(max));
        };
        if (timeoutMs >= 0) {
          timer = setTimeout(() => {
            this.wake = null;
            resolve(READ_TIMEOUT);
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
      return true;
    } catch (error) {
      console.error("download", name, error);
      return false;
    }
  }

  const page = { term, state: "loading", status: null, runs: 0 };
  window.tarbikPage = page;
  let keyboard = null;

  async function ended(text) {
    keyboard = null;
    // The line below the screen comes once xterm.js has shown the last frame.
    await new Promise((shown) => term.write("", shown));
    page.state = "ended";
    endedText.textContent = text;
    endedLine.hidden = false;
  }

  async function start() {
    if (page.state === "running") return;
    page.state = "running";
    page.status = null;
    page.runs += 1;
    endedLine.hidden = true;
    term.reset();
    term.focus();
    keyboard = new Keyboard();
    const host = {
      read: (max, timeoutMs) => keyboard.read(max, timeoutMs),
      breakPending: () => keyboard.breakPending,
      discardInput: () => keyboard.discard(),
      write: (bytes) => term.write(bytes),
      download,
    };
    let program;
    try {
      program = await createTarbik({ tarbikHost: host });
    } catch (error) {
      // No program to run: the page was opened from the disk, or a file is missing.
      console.error("tarbik", error);
      await ended("Tarbik se nepodarilo nacist.");
      return;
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

  term.onData((data) => {
    if (keyboard) {
      keyboard.type(encoder.encode(data));
    } else if (page.state === "ended" && data === ENTER) {
      start();
    }
  });
  againButton.addEventListener("click", () => start());
  start();
})();
