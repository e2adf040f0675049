#!/usr/bin/env python3
"""Soak test: the real program re-rolls one character many times.

Standard input is a pipe of scripted keys: Enter at the main menu, race 1,
profession 1, then N as many times as asked, then K. The output (the
control sequences the program writes) goes through a terminal emulator;
every time a sheet has been drawn whole, the terminal must show a valid
sheet whose numbers the rules allow. The program must end through the
farewell with status 0, and its peak memory must not grow with the number
of re-rolls: a run of 10 and a run of many re-rolls differ by at most a
small margin.

usage: soak_rerolls.py TARBIK [--rerolls N] [--margin-kib K] [--repeats R]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import threading

sys.dont_write_bytecode = True  # nothing is written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from sheet_rules import check_sheet  # noqa: E402
from terminal import Terminal  # noqa: E402


def peak_rss_kib(pid):
    """The high-water mark of the process's resident memory since it started
    the program, or None when it is gone."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run(binary, keys, last_key, sheets, workdir):
    """Runs the program with `keys` on standard input; once it has drawn
    `sheets` sheets, it waits for a key with all its work done: then its peak
    resident size is read from /proc and `last_key` typed. Gives the exit
    status, the output and the peak in KiB (None if it could not be read).

    (The rusage of a child that Python starts also counts the memory Python
    had before the program was loaded, which hides the program's own.)"""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LC_ALL": "C.UTF-8"}
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, cwd=workdir, env=env)

    def feed():
        try:
            proc.stdin.write(keys)
            proc.stdin.flush()
        except BrokenPipeError:
            pass

    writer = threading.Thread(target=feed)
    writer.start()
    chunks = []
    peak = None
    drawn = 0
    tail = b""
    while True:
        chunk = os.read(proc.stdout.fileno(), 1 << 16)
        if not chunk:
            break
        chunks.append(chunk)
        # The sheet's last row, written whole with every sheet.
        drawn += (tail + chunk).count(SHEET_END)
        tail = (tail + chunk)[-(len(SHEET_END) - 1):]
        if drawn == sheets and peak is None:
            writer.join()
            peak = peak_rss_kib(proc.pid)
            try:
                proc.stdin.write(last_key)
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
    return proc.returncode, b"".join(chunks), peak


SHEET_END = b"Co chcete"


def check_run(binary, rerolls, workdir):
    keys = b"\r1\r1\r" + b"n" * rerolls
    status, output, peak = run(binary, keys, b"k", rerolls + 1, workdir)
    problems = []
    sheets = []

    def on_sheet_drawn(term):
        if not term.text(0).startswith("Rasa a povolani: "):
            return
        rows = [term.text(r) for r in range(term.rows)]
        # A blank shows no foreground: the colour of a row is its first character's.
        colours = {r: term.fg_at(r, len(rows[r]) - len(rows[r].lstrip(" "))) for r in range(term.rows) if rows[r]}
        sheet, found = check_sheet(rows, colours)
        if found:
            problems.append("sheet %d: %s" % (len(sheets) + 1, "; ".join(found)))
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
    if len(sheets) != rerolls + 1:
        problems.append("%d sheets drawn for %d re-rolls" % (len(sheets), rerolls))
    if any(s is not None and s[:2] != (1, 1) for s in sheets):
        problems.append("a sheet of another race or profession than HOBIT VALECNIK")
    farewell = [term.text(r) for r in range(3)]
    if not (farewell[0].startswith("Tarbik") and farewell[1].startswith("URL: ")
            and farewell[2].startswith("E-mail: ")) or (term.row, term.col) != (3, 0):
        problems.append("the last screen is not the farewell: %r" % farewell)
    if os.listdir(workdir):
        problems.append("files written: %s" % os.listdir(workdir))
    distinct = len({s for s in sheets if s is not None})
    print("%d re-rolls: %d sheets checked (%d distinct), %d bytes of output, peak RSS %s KiB, status %d"
          % (rerolls, len(sheets), distinct, len(output), peak, status))
    return problems, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--rerolls", type=int, default=10000)
    parser.add_argument("--margin-kib", type=int, default=64)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()

    problems = []
    with tempfile.TemporaryDirectory() as workdir:
        few, few_peak = check_run(args.binary, 10, workdir)
        many, many_peak = check_run(args.binary, args.rerolls, workdir)
        # Where the program's pages fall varies a little from run to run: the
        # smallest of a few runs is its peak.
        for rerolls, peaks in ((10, [few_peak]), (args.rerolls, [many_peak])):
            for _ in range(args.repeats - 1):
                peaks.append(run(args.binary, b"\r1\r1\r" + b"n" * rerolls, b"k", rerolls + 1, workdir)[2])
            if None not in peaks:
                if rerolls == 10:
                    few_peak = min(peaks)
                else:
                    many_peak = min(peaks)
    problems += ["10 re-rolls: " + p for p in few]
    problems += ["%d re-rolls: %s" % (args.rerolls, p) for p in many]
    if few_peak is None or many_peak is None:
        problems.append("the peak memory could not be read from /proc while the program ran")
        few_peak = many_peak = 0
    growth = many_peak - few_peak
    print("peak RSS grew by %d KiB from 10 to %d re-rolls (margin %d KiB)" % (growth, args.rerolls, args.margin_kib))
    if growth > args.margin_kib:
        problems.append("peak memory grew by %d KiB with the re-rolls" % growth)
    for p in problems[:40]:
        print("FAIL:", p)
    if len(problems) > 40:
        print("... and %d more" % (len(problems) - 40))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
