// Before xterm.js and the program have loaded, index.html shows the main
// menu painted at build time. Keys typed at it are kept as the bytes the
// terminal sends, for page.js to give the first run (tarbikTypedAhead.take()
// ends the keeping). A link to a roll starts at its sheet: no painted menu.
"use strict";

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
