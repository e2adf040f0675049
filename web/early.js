// The page's first script: it compiles the program, and keeps the keys typed
// before xterm.js and the program have loaded, while index.html shows the
// main menu painted at build time. Keys typed at it are kept as the bytes the
// terminal sends, for page.js to give the first run (tarbikTypedAhead.take()
// ends the keeping). A link to a roll starts at its sheet: no painted menu.
"use strict";

// The program compiled while the page's other scripts load, and once for all
// its runs: page.js instantiates the result.
window.tarbikProgram = location.protocol === "file:" ? null :
  WebAssembly.compileStreaming(fetch("tarbik.wasm")).catch(() => fetch("tarbik.wasm")
    // Sent without the type application/wasm: compiled from its bytes.
    .then((response) => { if (!response.ok) throw new Error(`tarbik.wasm: ${response.status}`); return response.arrayBuffer(); })
    .then((bytes) => WebAssembly.compile(bytes)));
window.tarbikProgram?.catch(() => {});  // page.js reports a failure

(() => {
  const KEY_BYTES = { Enter: "\r", Escape: "\x1b", Backspace: "\x7f" };
  const MOST_KEPT = 64;  // more than anyone types while the page loads
  const address = new URLSearchParams(location.search);
  if (["rasa", "povolani", "cas"].some((name) => address.has(name))) {
    document.documentElement.classList.add("link-start");
  }

  let typed = "";
  function keep(event) {
    // The keys of the page's controls, and keys with a modifier, are the browser's.
    if (![document.body, document.documentElement, document].includes(event.target)) return;
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    const bytes = KEY_BYTES[event.key] ?? ([...event.key].length === 1 ? event.key : null);
    if (bytes === null) return;
    event.preventDefault();
    if ([...typed].length < MOST_KEPT) typed += bytes;
  }
  document.addEventListener("keydown", keep, true);

  window.tarbikTypedAhead = {
    take() {
      document.removeEventListener("keydown", keep, true);
      const all = typed;
      typed = "";
      return all;
    },
  };
})();
