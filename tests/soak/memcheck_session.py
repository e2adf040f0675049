#!/usr/bin/env python3
"""A whole scripted session of the real program under valgrind's memcheck:
the main menu (a stray key, a key without a character, Enter), refused and
accepted answers at both prompts, several re-rolls, an export into a
temporary directory, and the farewell. valgrind must find no memory error
and no definite or indirect leak, the program must end with status 0, and
the exported file must be the 27-line sheet.

usage: memcheck_session.py TARBIK VALGRIND [--sanitized]
Exits with 77 (skipped) when valgrind is missing or the program was built
with the address sanitizer, which valgrind cannot run.
"""

import os
import subprocess
import sys
import tempfile

SKIP = 77

KEYS = (
    b"x"           # main menu: redrawn
    b"\x1b[A"      # a key without a character: 0 and its scan code, two redraws
    b"\r"          # Enter: the race prompt
    b"9\r"         # out of range: asked again
    b"abc\r"       # no number at all
    b"\r"          # an empty line: reading goes on
    b"3\r"         # TRPASLIK
    b"0\r"         # out of range
    b"$4\r"        # KOUZELNIK, in hexadecimal
    b"nnnN"        # four re-rolls
    b"e"           # export
    b"sheet\r"     # the file name: sheet.txt
)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    binary, valgrind = sys.argv[1], sys.argv[2]
    if "--sanitized" in sys.argv[3:]:
        print("SKIP: the program is built with sanitizers; valgrind cannot run it")
        return SKIP
    if not valgrind or valgrind.endswith("NOTFOUND") or not os.access(valgrind, os.X_OK):
        print("SKIP: valgrind is not installed")
        return SKIP

    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LC_ALL": "C.UTF-8"}
    with tempfile.TemporaryDirectory() as workdir:
        command = [valgrind, "--error-exitcode=1", "--leak-check=full",
                   "--errors-for-leak-kinds=definite,indirect", "--track-origins=yes", binary]
        result = subprocess.run(command, input=KEYS, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                cwd=workdir, env=env, timeout=300)
        report = result.stderr.decode("utf-8", "replace")
        problems = []
        if result.returncode != 0:
            problems.append("valgrind and the program ended with status %d" % result.returncode)
        files = sorted(os.listdir(workdir))
        if files != ["sheet.txt"]:
            problems.append("files left: %s" % files)
        else:
            with open(os.path.join(workdir, "sheet.txt"), "rb") as f:
                data = f.read()
            lines = data.split(b"\r\n")
            if not data.endswith(b"\r\n") or len(lines) != 28:
                problems.append("sheet.txt has %d CR LF lines" % (len(lines) - 1))
            elif lines[2] != b"Rasa a povolani: TRPASLIK KOUZELNIK" or lines[26] != b"Uroven   : 1":
                problems.append("sheet.txt: %r, %r" % (lines[2], lines[26]))
        if b"Ulozeno." not in result.stdout or b"E-mail: " not in result.stdout:
            problems.append("the export or the farewell is missing from the screen")
        summary = [line for line in report.splitlines() if "ERROR SUMMARY" in line or "definitely lost" in line
                   or "indirectly lost" in line]
        print("\n".join(summary))
        if problems:
            print(report)
            for p in problems:
                print("FAIL:", p)
            return 1
    print("memcheck: no errors, no definite or indirect leaks; sheet.txt written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
