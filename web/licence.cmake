# cmake -DTARBIK=<LICENSE> -DXTERM=<xterm.js's LICENSE> -DXTERM_MAP=<xterm.js's source map>
#       -DMUSL=<musl's COPYRIGHT> -DAPACHE=<Apache-2.0 text> -DOUT=<licence.txt> -P licence.cmake
# The licences of everything the page holds: Tarbik's, xterm.js's, and those
# of what Emscripten puts into tarbik.js and tarbik.wasm: its own runtime
# (the JavaScript of tarbik.js and the memory functions of its libc), musl
# (the C library), libc++ and libc++abi (the C++ library), compiler-rt (the
# compiler's builtins); the heap is Emscripten's own (emmalloc). musl's notice comes from
# Emscripten's copy of its sources, the Apache licence from Debian's
# common licences; the sources of xterm.js that carry another holder's
# notice are found in its source map, which has every source it was built
# of. The file starts with UTF-8's byte order mark, so that a browser reads
# its letters (musl's authors, the copyright sign) as UTF-8 from any static
# server, also one that sends no charset for a text file.
file(READ "${TARBIK}" tarbik)
file(READ "${XTERM}" xterm)
file(READ "${MUSL}" musl)
file(READ "${APACHE}" apache)
file(READ "${XTERM_MAP}" xterm_map)
set(rule "--------------------------------------------------------------------------\n\n")
set(mit_terms [=[
Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in
all copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN
THE SOFTWARE.
]=])
set(llvm_exception [=[
---- LLVM Exceptions to the Apache 2.0 License ----

As an exception, if, as a result of your compiling your source code, portions
of this Software are embedded into an Object form of such source code, you
may redistribute such embedded portions in such Object form without complying
with the conditions of Sections 4(a), 4(b) and 4(d) of the License.

In addition, if you combine or link compiled forms of this Software with
software that is licensed under the GPLv2 ("Combined Software") and if a
court of competent jurisdiction determines that the patent provision (Section
3), the indemnity provision (Section 9) or other Section of the License
conflicts with the conditions of the GPLv2, you may retroactively and
prospectively choose to deem waived or otherwise exclude such Section(s) of
the License, but only in their entirety and only with respect to the Combined
Software.
]=])
# The sources of xterm.js under Microsoft's notice (code that xterm.js took from VS Code).
set(microsoft_notice "Copyright (c) Microsoft Corporation. All rights reserved.")
set(microsoft_sources "")
string(JSON source_count LENGTH "${xterm_map}" sources)
math(EXPR last "${source_count} - 1")
foreach(i RANGE ${last})
  string(JSON content ERROR_VARIABLE no_content GET "${xterm_map}" sourcesContent ${i})
  string(FIND "${content}" "${microsoft_notice}" at)
  if(NOT no_content AND at GREATER -1)
    string(JSON source GET "${xterm_map}" sources ${i})
    string(REGEX REPLACE "^.*/\\./" "" source "${source}")
    string(APPEND microsoft_sources "  ${source}\n")
  endif()
endforeach()
if(microsoft_sources STREQUAL "")
  set(microsoft_part "")
else()
  set(microsoft_part "Parts of xterm.js, built from these of its sources, are under another copyright\n"
      "notice, with the MIT licence:\n\n${microsoft_sources}\n${microsoft_notice}\n\n${mit_terms}\n")
  string(CONCAT microsoft_part ${microsoft_part})
endif()
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${OUT}" "${byte_order_mark}Licence stranky Tarbik\n\n"
  "Tarbik (index.html, early.js, page.js, sw.js, icon.svg, manifest.webmanifest, and the\n"
  "program in tarbik.js and tarbik.wasm):\n\n${tarbik}\n${rule}"
  "xterm.js (xterm.js, xterm.css), https://github.com/xtermjs/xterm.js:\n\n${xterm}\n${microsoft_part}${rule}"
  "Emscripten (its runtime in tarbik.js, and its own parts of the C library in tarbik.wasm,\n"
  "the heap, emmalloc, among them), "
  "https://emscripten.org;\nEmscripten is available under the MIT licence and the University\n"
  "of Illinois/NCSA Open Source Licence, and is used here under the MIT licence:\n\n"
  "Copyright (c) 2010-2022 The Emscripten Authors\n\n${mit_terms}\n${rule}"
  "musl (the C library in tarbik.wasm), https://musl.libc.org:\n\n${musl}\n${rule}"
  "libc++, libc++abi (the C++ library in tarbik.wasm) and compiler-rt (the compiler's\n"
  "builtins in tarbik.wasm), parts of the LLVM Project, https://llvm.org:\n\n"
  "Copyright (c) the LLVM Project contributors (the CREDITS.TXT files of libc++,\n"
  "libc++abi and compiler-rt). Licensed under the Apache License v2.0 with LLVM\n"
  "Exceptions (SPDX: Apache-2.0 WITH LLVM-exception), given below; their older parts\n"
  "are also available under the MIT licence (as above, with this copyright) or the\n"
  "University of Illinois/NCSA Open Source Licence.\n\n${apache}\n\n${llvm_exception}\n")
