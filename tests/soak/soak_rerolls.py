#!/usr/bin/env python3
"""Soak test: the real program re-rolls one character many times.

Standard input is a pipe of scripted keys: Enter at the main menu, race 1,
profession 1, then N as many times as asked, then K. Two runs:

- a short one (10,000 re-rolls) whose whole output (the control sequences
  the program writes) goes through a terminal emulator: every time a sheet has
  been drawn whole, the terminal must show a valid sheet whose numbers the
  rules allow;
- a long one (100,000 re-rolls) whose sheets are counted, and whose last sheet
  and farewell go through the terminal emulator.

Both must end through the farewell with status 0 and write no file.

Memory: when the last sheet of a run has been drawn and the program waits for
K, the test reads the program's anonymous memory from /proc/PID/status
(RssAnon + VmSwap: its heap, stack and anonymous mappings, in RAM or
swapped out), and the long run may hold no more than a margin above the
short one. Both runs are long past the program's start, where it allocates
all it ever does, so the difference is what 90,000 re-rolls have kept.
Not the peak RSS: that also counts the pages of the binary and the libraries
that the kernel maps in around the ones used (from its page cache, as it sees
fit), which moves by tens of KiB from run to run on an idle machine. The
anonymous memory of one build moves by at most 20 KiB between runs, on an
idle machine and beside a build on the same two cores alike, with and without
the sanitizers; the margin is 128 KiB.

What it can see: anything that re-rolling keeps and never gives back, from
2 bytes per re-roll on (2 x 90,000 = 176 KiB); every block malloc hands out
takes at least 32 bytes, so a block lost per re-roll shows by megabytes (16
bytes lost per re-roll: 2.8 MiB). What it cannot see: a leak under 2 bytes
per re-roll (1 x 90,000 = 88 KiB lies within the margin), one that stops
growing after a few thousand re-rolls, and leaks anywhere else than in
re-rolling (the menu, the prompts, the export): the valgrind session
(soak_memcheck) looks for every block lost in a whole session.

usage: soak_rerolls.py TARBIK [--short N] [--long M] [--margin-kib K]
"""

import argparse
import ctypes
import os
import subprocess
import sys
import tempfile
import threading

from screens import check_sheet
from terminal import Terminal

# The sheet's last row, written whole with every sheet.
SHEET_END = b"Co chcete"
# Every pass starts on a cleared screen: the cursor home, then erase it all.
CLEAR = b"\x1b[H\x1b[2J"
# What the long run keeps of its output: more than a sheet and the farewell.
TAIL_BYTES = 1 << 14


def no_huge_pages():
    """Keeps the kernel from folding the program's pages into huge pages
    (2 MiB at once, when khugepaged comes round to it): the setting is
    inherited across fork and exec. Where the kernel does not know it, its
    huge pages are off or only on request, and nothing needs doing."""
    pr_set_thp_disable = 41
    try:
        ctypes.CDLL(None, use_errno=True).prctl(pr_set_thp_disable, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def anonymous_kib(pid):
    """The memory the process holds itself (RssAnon + VmSwap), or None when
    /proc does not tell it."""
    fields = {}
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                name, _, value = line.partition(":")
                if name in ("RssAnon", "VmSwap"):
                    fields[name] = int(value.split()[0])
    except OSError:
        return None
    if "RssAnon" not in fields:
        return None
    return fields["RssAnon"] + fields.get("VmSwap", 0)


def run(binary, rerolls, workdir, keep_all):
    """Runs the program with the keys of `rerolls` re-rolls on standard input.
    Once it has drawn all rerolls + 1 sheets it waits for a key with all its
    work done: then its anonymous memory is read and K typed. Gives the exit
    status, the number of sheets drawn, the output (all of it with keep_all,
    else its last TAIL_BYTES) and the memory in KiB (None if unread)."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LC_ALL": "C.UTF-8"}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, cwd=workdir, env=env)
    keys = b"\r1\r1\r" + b"n" * rerolls
    sheets = rerolls + 1

    def feed():
        try:
            proc.stdin.write(keys)
            proc.stdin.flush()
        except BrokenPipeError:
            pass

    writer = threading.Thread(target=feed)
    writer.start()
    chunks = []
    tail = b""
    memory = None
    drawn = 0
    while True:
        chunk = os.read(proc.stdout.fileno(), 1 << 16)
        if not chunk:
            break
        # Counted in the kept tail, so that a sheet end cut between two reads counts once.
        seen = tail[-(len(SHEET_END) - 1):] + chunk
        drawn += seen.count(SHEET_END)
        if keep_all:
            chunks.append(chunk)
            tail = seen
        else:
            tail = (tail + chunk)[-TAIL_BYTES:]
        if drawn == sheets and memory is None:
            writer.join()
            memory = anonymous_kib(proc.pid)
            try:
                proc.stdin.write(b"k")
                proc.stdin.close()
            except BrokenPipeError:
                pass
    writer.join()
    if not proc.stdin.closed:
        try:
            proc.stdin.close()
        except BrokenPipeError:
            pass
    proc.stdout.close()
    proc.wait()
    return proc.returncode, drawn, b"".join(chunks) if keep_all else tail, memory


def check_run(binary, rerolls, workdir, every_sheet):
    """One run, checked: every sheet drawn (every_sheet) or the last one only.
    Gives the problems found and the program's anonymous memory in KiB."""
    status, drawn, output, memory = run(binary, rerolls, workdir, every_sheet)
    problems = []
    if not every_sheet:
        # From the pass that drew the last sheet on: a cleared screen.
        start = output.rfind(CLEAR, 0, output.rfind(SHEET_END))
        output = output[start:] if start >= 0 else b""
    sheets = []
    first = 1 if every_sheet else drawn

    def on_sheet_drawn(term):
        if not term.text(0).startswith("Rasa a povolani: "):
            return
        rows = [term.text(r) for r in range(term.rows)]
        # The long run's kept output starts after the program set its
        # background: there the terminal can tell only the foregrounds.
        sheet, found = check_sheet(rows, lambda row, column: term.colours_at(row - 1, column - 1),
                                   background=every_sheet)
        if found:
            problems.append("sheet %d: %s" % (first + len(sheets), "; ".join(found)))
        sheets.append(sheet)

    term = Terminal()
    # After a whole sheet the program waits for the key on row 25, column 1.
    term.watch = (24, 0, on_sheet_drawn)
    term.feed(output)
    term.close()

    if status != 0:
        problems.append("exit status %d" % status)
    if term.unknown:
        problems.append("sequences the terminal does not know: %s" % sorted(set(term.unknown))[:10])
    if drawn != rerolls + 1:
        problems.append("%d sheets drawn for %d re-rolls" % (drawn, rerolls))
    if len(sheets) != (rerolls + 1 if every_sheet else 1):
        problems.append("%d sheets on the terminal (%d counted in the output)" % (len(sheets), drawn))
    if any(s is not None and s[:2] != (1, 1) for s in sheets):
        problems.append("a sheet of another race or profession than HOBIT VALECNIK")
    farewell = [term.text(r) for r in range(3)]
    if not (farewell[0].startswith("Tarbik") and farewell[1].startswith("URL: ")
            and farewell[2].startswith("E-mail: ")) or (term.row, term.col) != (3, 0):
        problems.append("the last screen is not the farewell: %r" % farewell)
    if os.listdir(workdir):
        problems.append("files written: %s" % os.listdir(workdir))
    if memory is None:
        problems.append("the program's memory could not be read from /proc while it waited")
    distinct = len({s for s in sheets if s is not None})
    print("%d re-rolls: %d sheets drawn, %d checked (%d distinct), anonymous memory %s KiB, status %d"
          % (rerolls, drawn, len(sheets), distinct, memory, status))
    return problems, memory


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--short", type=int, default=10000, help="re-rolls of the run whose every sheet is checked")
    parser.add_argument("--long", type=int, default=100000, help="re-rolls of the run that is only counted")
    parser.add_argument("--margin-kib", type=int, default=128)
    args = parser.parse_args()

    no_huge_pages()
    problems = []
    with tempfile.TemporaryDirectory() as workdir:
        found, short_memory = check_run(args.binary, args.short, workdir, every_sheet=True)
        problems += ["%d re-rolls: %s" % (args.short, p) for p in found]
        found, long_memory = check_run(args.binary, args.long, workdir, every_sheet=False)
        problems += ["%d re-rolls: %s" % (args.long, p) for p in found]
    if short_memory is not None and long_memory is not None:
        growth = long_memory - short_memory
        print("anonymous memory grew by %d KiB from %d to %d re-rolls (margin %d KiB)"
              % (growth, args.short, args.long, args.margin_kib))
        if growth > args.margin_kib:
            problems.append("the program's memory grew by %d KiB with %d more re-rolls"
                            % (growth, args.long - args.short))
    for p in problems[:40]:
        print("FAIL:", p)
    if len(problems) > 40:
        print("... and %d more" % (len(problems) - 40))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
