// The first moments of the page, before xterm.js and the program have
// loaded: index.html already shows the program's main menu (painted from
// the program's own output when the page was built). Keys typed at it are
// kept as the bytes the terminal would send, and page.js hands them to the
// program's first run (window.tarbikTypedAhead.take(), which ends the
// keeping). A link to a roll starts at its sheet, not at the menu: the
// painted menu is not shown for it.
"use strict";

(() => {
  const KEY_BYTES = { Enter: "\r", Escape: "\x1b", Backspace: "\x7f" };
  // More than anyone types in the seconds of a load; what comes after is dropped.
  const MOST_KEPT = 64;
  const LINK_VALUES = ["rasa", "povolani", "cas"];

  const address = new URLSearchParams(location.search);
  if (LINK_VALUES.some((name) => address.has(name))) document.documentElement.classList.add("link-start");

  let typed = "";
  function keep(event) {
    // Keys for one of the page's controls, or with a modifier, are the browser's.
    const target = event.target;
    if (target !== document.body && target !== document.documentElement && target !== document) return;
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
