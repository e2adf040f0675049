// The program compiled while the page's other scripts load, and once for all
// its runs: index.html runs this first, page.js instantiates the result.
"use strict";

window.tarbikProgram = location.protocol === "file:" ? null :
  WebAssembly.compileStreaming(fetch("tarbik.wasm")).catch(() => fetch("tarbik.wasm")
    // Sent without the type application/wasm: compiled from its bytes.
    .then((response) => { if (!response.ok) throw new Error(`tarbik.wasm: ${response.status}`); return response.arrayBuffer(); })
    .then((bytes) => WebAssembly.compile(bytes)));
window.tarbikProgram?.catch(() => {});  // page.js reports a failure
