# cmake -DTARBIK=<LICENSE> -DXTERM=<xterm.js's LICENSE> -DOUT=<licence.txt> -P licence.cmake
# The licences of what the page holds: Tarbik's and xterm.js's.
file(READ "${TARBIK}" tarbik)
file(READ "${XTERM}" xterm)
file(WRITE "${OUT}" "Licence stranky Tarbik\n\n"
  "Tarbik (index.html, page.js, sw.js, tarbik.js, tarbik.wasm, icon.svg, manifest.webmanifest):\n\n${tarbik}\n"
  "--------------------------------------------------------------------------\n\n"
  "xterm.js (xterm.js, xterm.css), https://github.com/xtermjs/xterm.js:\n\n${xterm}")
