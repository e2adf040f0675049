#!/usr/bin/env python3
"""Tarbik's benchmark suite: terminal output, heap, start-up, the rules and the web page.

    python3 bench/run_benchmarks.py --build build/bench [--web-build build/web]
                                    [--only terminal,heap,startup,rules,web]

scripts/bench builds the `bench` preset and runs this. Every figure is
measured here, on this machine, and printed as one table, beside its goal
where it has one (the figures a player or a slow link feels); the
raw material (strace and valgrind logs, Google Benchmark's JSON, the screens)
goes to <build>/bench-results. Nothing is written into the source tree: the
program runs in a temporary directory, where its export file lands.

1. terminal  the release binary in an 80 x 25 pseudo-terminal under
             `strace -f -e trace=write`, driven by a fixed key script; each
             step waits (with a time-out) until its screen has arrived, as a
             small terminal emulator (tests/support/terminal.py) shows it,
             before the next key goes.
             Bytes and write() calls on fd 1 per step.
2. heap      valgrind memcheck's "total heap usage" over a session of one pass
             and over the same session with 1,000 passes (keys from a pipe).
3. startup   from exec to the main menu and out: stdin /dev/null, so the
             program draws the banner and the menu and ends with status 1;
             beside bench/hello.cpp built with the same flags. Wall time
             (median), instructions (callgrind), peak resident memory.
4. rules     Google Benchmark's ns per pass, callgrind's instructions per
             pass, and the exhaustive sweep's wall time on 1 and 2 cores
             (taskset): information only, as a pass is instant for a player.
             The sheet check's search of the day (Google Benchmark, for
             one pair and for all 35 at once) and `tarbik --overit` on one
             core: one sheet within 60 ms, 1,000 sheets or rows of a mixed
             party within 0.5 s, its peak resident memory within 64 MiB.
5. web       the web page (the `web` preset's build/web/page): all its files
             gzipped, and the time from navigation to the main menu in
             headless Chromium beside a page of xterm.js alone, with the
             cache off and on an emulated slow link, where a second visit
             opens from the files the service worker kept, and with no
             network (bench/web_load.py, under Debian's python3 with Selenium).
"""

from __future__ import annotations

import argparse
import dataclasses
import fcntl
import json
import os
import pty
import re
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
from pathlib import Path

# The terminal emulator that the soak test uses too (tests/support, on the
# PYTHONPATH that scripts/bench gives).
from terminal import Terminal

COLUMNS = 80
ROWS = 25
STEP_TIMEOUT = 20.0  # seconds for one screen to arrive (valgrind and strace are slow)

# The goals, in the units of the table: what a player or a slow link feels.
# The start-up ratio, the rules' figures and the sweep are information only.
GOAL_FIRST_SHEET_BYTES = 800
GOAL_REROLL_BYTES = 900
GOAL_REROLL_WRITES = 2
GOAL_RSS_EXTRA_KIB = 512
GOAL_WEB_GZIPPED_KB = 150
GOAL_WEB_LOAD_RATIO = 1.3
GOAL_WEB_SLOW_FIRST_RATIO = 1.4
# The painted first screen on that link, beside xterm.js alone's first line.
GOAL_WEB_PAINTED_RATIO = 0.6
GOAL_WEB_SLOW_SECOND_MS = 1000
GOAL_CHECK_ONE_S = 0.060  # tarbik --overit of one sheet, on one core
GOAL_CHECK_PARTY_S = 0.5  # tarbik --overit of 1,000 sheets or rows of any mix, on one core
GOAL_CHECK_RSS_KIB = 64 * 1024


@dataclasses.dataclass
class Row:
    """One line of the table: what was measured, the figure, its goal and
    whether the goal was met (None: information, no goal)."""
    what: str
    figure: str
    goal: str = ""
    met: bool | None = None


def keep(out: Path, name: str, raw) -> None:
    """The raw figures of a measurement, beside its logs."""
    (out / f"{name}.json").write_text(json.dumps(raw, indent=2, default=list))


# --- Helpers ---------------------------------------------------------------------


def set_window_size(fd: int) -> None:
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))


def program_env(utf8: bool) -> dict[str, str]:
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    env["TERM"] = "xterm-256color"
    env["LANG"] = "C.UTF-8" if utf8 else "C"
    env["LC_ALL"] = env["LANG"]
    return env


def run(cmd: list[str], **kwargs) -> subprocess.CompletedProcess:
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.PIPE)
    return subprocess.run(cmd, check=False, text=True, **kwargs)


class Drain(threading.Thread):
    """Reads a pty master until the last slave closes, keeping what came."""

    def __init__(self, master: int) -> None:
        super().__init__(daemon=True)
        self.master = master
        self.data = bytearray()

    def run(self) -> None:
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.data += chunk


def callgrind_instructions(cmd: list[str], log: Path, **kwargs) -> int:
    """Instructions that callgrind counted for the whole run of cmd."""
    result = run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                  f"--log-file={log}"] + cmd, **kwargs)
    text = log.read_text()
    m = re.search(r"Collected : (\d+)", text)
    if m is None:
        raise RuntimeError(f"no callgrind count in {log} (exit {result.returncode})")
    return int(m.group(1))


# --- 1. Terminal output ------------------------------------------------------------


@dataclasses.dataclass
class Step:
    name: str
    keys: bytes  # sent when the step begins (nothing for the start)
    wait_for: str  # text that the screen shows once the step's frames are in
    frames: list[str]  # the frames that the step draws, one write() each
    needs_wait_frame: bool = False  # "Pockejte prosim..." must have come first


KEY_SCRIPT = [
    Step("start", b"", "Stiskni klavesu (Enter/Esc)", ["banner (with the start modes)", "main menu"]),
    Step("Enter", b"\r", "Napis cislo od 1 do 7 ->", ["race prompt"]),
    Step("\"3\\r\"", b"3\r", "Napis cislo od 1 do 5 ->", ["profession prompt"]),
    Step("\"1\\r\"", b"1\r", "Co chcete udelat?", ["wait frame", "first sheet"], True),
    Step("\"n\" (re-roll)", b"n", "Co chcete udelat?", ["wait frame", "sheet"], True),
    Step("\"n\" (re-roll)", b"n", "Co chcete udelat?", ["wait frame", "sheet"], True),
    Step("\"e\"", b"e", "Zadej nazev souboru", ["export screen"]),
    Step("\"bench\\r\"", b"bench\r", "E-mail: tarbik@example.org",
         ["name echoed, \"Ukladam...\"", "\"Ulozeno.\"", "farewell", "modes restored at exit"]),
]

# The frames that leave the step's last screen, whose bytes are set against the
# characters that it shows.
SCREEN_FRAMES = {"main menu", "race prompt", "profession prompt", "first sheet", "sheet",
                 "export screen", "farewell"}

WRITE_LINE = re.compile(r"^(?:\d+\s+)?write\((\d+),.*\)\s+=\s+(-?\d+)")


def terminal_session(binary: Path, out: Path, utf8: bool) -> dict:
    tag = "utf8" if utf8 else "dec"
    trace = out / f"terminal-{tag}.strace"
    master, slave = pty.openpty()
    set_window_size(slave)
    with tempfile.TemporaryDirectory(prefix="tarbik-bench-") as workdir:

        def take_terminal() -> None:
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        process = subprocess.Popen(
            ["strace", "-f", "-qq", "-e", "trace=write", "-e", "signal=none", "-o", str(trace),
             "--", str(binary)],
            stdin=slave, stdout=slave, stderr=slave, cwd=workdir, env=program_env(utf8),
            start_new_session=True, preexec_fn=take_terminal, close_fds=True)
        os.close(slave)
        screen = Terminal(COLUMNS, ROWS)
        received = bytearray()
        eof = False

        def pump(deadline: float) -> None:
            nonlocal eof
            timeout = max(0.0, deadline - time.monotonic())
            ready, _, _ = select.select([master], [], [], timeout)
            if not ready:
                return
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                eof = True
                return
            received.extend(chunk)
            screen.feed(chunk)

        starts: list[int] = []
        screens: list[str] = []
        try:
            for step in KEY_SCRIPT:
                start = len(received)
                starts.append(start)
                if step.keys:
                    os.write(master, step.keys)
                deadline = time.monotonic() + STEP_TIMEOUT
                while True:
                    seen_wait = not step.needs_wait_frame or b"Pockejte prosim..." in received[start:]
                    if seen_wait and step.wait_for in screen.screen_text():
                        break
                    if eof or time.monotonic() > deadline:
                        raise RuntimeError(f"step '{step.name}': '{step.wait_for}' did not arrive;"
                                           f" screen:\n{screen.screen_text()}")
                    pump(deadline)
                screens.append(screen.screen_text())
            deadline = time.monotonic() + STEP_TIMEOUT
            while not eof and time.monotonic() < deadline:
                pump(deadline)
            status = process.wait(timeout=STEP_TIMEOUT)
        finally:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            os.close(master)
        exported = sorted(p.name for p in Path(workdir).iterdir())
        export_sizes = {p.name: p.stat().st_size for p in Path(workdir).iterdir()}

    (out / f"terminal-{tag}-screens.txt").write_text(
        "\n\n".join(f"=== {s.name}\n{text}" for s, text in zip(KEY_SCRIPT, screens)) + "\n")

    writes = []
    for line in trace.read_text().splitlines():
        m = WRITE_LINE.match(line)
        if m and int(m.group(1)) == 1 and int(m.group(2)) > 0:
            writes.append(int(m.group(2)))
    if sum(writes) != len(received):
        raise RuntimeError(f"{trace}: {sum(writes)} bytes written on fd 1, {len(received)} read")

    # Each write belongs to the step during which its first byte came.
    steps = [[] for _ in KEY_SCRIPT]
    position = 0
    for size in writes:
        index = max(i for i, s in enumerate(starts) if s <= position)
        steps[index].append(size)
        position += size
    return {"steps": [{"name": s.name, "frames": s.frames, "writes": w,
                       "non_blank_cells": sum(1 for ch in text if ch not in " \n")}
                      for s, w, text in zip(KEY_SCRIPT, steps, screens)],
            "exit_status": status, "files": exported, "file_sizes": export_sizes,
            "total_bytes": len(received), "total_writes": len(writes)}


def measure_terminal(build: Path, out: Path) -> list[Row]:
    binary = build / "src" / "tarbik"
    raw = {"utf8": terminal_session(binary, out, True), "dec": terminal_session(binary, out, False)}
    keep(out, "terminal", raw)
    rows = []
    for tag, label in (("utf8", "UTF-8, U+2500"), ("dec", "C locale, DEC line drawing")):
        t = raw[tag]
        rows.append(Row(f"Terminal ({label}), exit status {t['exit_status']}, files {t['files']}", ""))
        for step in t["steps"]:
            w = step["writes"]
            one_each = len(w) == len(step["frames"])
            rows.append(Row(f"  {step['name']}: {len(step['frames'])} frame(s)", f"{sum(w)} B in {len(w)} write()",
                            "1 write() per frame", one_each))
            for k, frame in enumerate(step["frames"] if one_each else []):
                goal, ok = "", None
                if frame == "first sheet":
                    goal, ok = f"<= {GOAL_FIRST_SHEET_BYTES} B", w[k] <= GOAL_FIRST_SHEET_BYTES
                density = ""
                if frame in SCREEN_FRAMES and step["non_blank_cells"]:
                    density = f", {w[k] / step['non_blank_cells']:.2f} B per shown character"
                rows.append(Row(f"    {frame}", f"{w[k]} B{density}", goal, ok))
            if step["frames"] == ["wait frame", "sheet"]:
                ok = len(w) == GOAL_REROLL_WRITES and sum(w) <= GOAL_REROLL_BYTES
                rows.append(Row("    re-roll in all", f"{sum(w)} B in {len(w)} write()",
                                f"<= {GOAL_REROLL_BYTES} B in {GOAL_REROLL_WRITES}", ok))
    return rows


# --- 2. Heap -------------------------------------------------------------------


HEAP_LINE = re.compile(r"total heap usage: ([\d,]+) allocs, ([\d,]+) frees, ([\d,]+) bytes allocated")


def memcheck(cmd: list[str], stdin_bytes: bytes, log: Path, cwd: str) -> dict:
    master, slave = pty.openpty()
    set_window_size(slave)
    drain = Drain(master)
    drain.start()
    process = subprocess.Popen(["valgrind", "--tool=memcheck", "--leak-check=no", f"--log-file={log}"] + cmd,
                               stdin=subprocess.PIPE, stdout=slave, stderr=subprocess.DEVNULL, cwd=cwd,
                               env=program_env(True))
    os.close(slave)
    process.communicate(stdin_bytes, timeout=600)
    drain.join(timeout=30)
    os.close(master)
    m = HEAP_LINE.search(log.read_text())
    if m is None:
        raise RuntimeError(f"no heap summary in {log}")
    allocs, frees, nbytes = (int(g.replace(",", "")) for g in m.groups())
    return {"allocs": allocs, "frees": frees, "bytes": nbytes, "exit_status": process.returncode,
            "farewell": b"E-mail: tarbik@example.org" in drain.data}


def measure_heap(build: Path, out: Path) -> list[Row]:
    binary = str(build / "src" / "tarbik")
    hello = str(build / "bench" / "tarbik_hello")
    with tempfile.TemporaryDirectory(prefix="tarbik-bench-") as workdir:
        # Escape at the main menu: the first frame, then the farewell, the way
        # out of the passes' sessions too (the end of input would add the
        # block of the exception that carries its status to main).
        menu = memcheck([binary], b"\x1b", out / "heap-first-frame.log", workdir)
        one = memcheck([binary], b"\r3\r1\rk", out / "heap-1-pass.log", workdir)
        many = memcheck([binary], b"\r3\r1\r" + b"n" * 999 + b"k", out / "heap-1000-passes.log", workdir)
        base = memcheck([hello], b"", out / "heap-hello.log", workdir)
    keep(out, "heap", {"first_frame": menu, "one_pass": one, "thousand_passes": many, "hello": base})
    after = one["allocs"] - menu["allocs"]
    return [
        Row(f"Heap, to the first frame (Escape at the main menu, exit status {menu['exit_status']})",
            f"{menu['allocs']} allocs, {menu['bytes']} B"),
        Row(f"Heap, 1 pass (memcheck total heap usage), exit status {one['exit_status']}",
            f"{one['allocs']} allocs, {one['bytes']} B"),
        Row(f"Heap, 1,000 passes, exit status {many['exit_status']}", f"{many['allocs']} allocs, {many['bytes']} B",
            "= 1 pass", one["allocs"] == many["allocs"] and one["bytes"] == many["bytes"]
            and one["exit_status"] == 0 and many["exit_status"] == 0),
        Row("Heap, allocated after the first frame (1 pass - first frame)",
            f"{after} allocs, {one['bytes'] - menu['bytes']} B", "0", after == 0),
        Row("Heap, hello world (libstdc++ start-up)", f"{base['allocs']} allocs, {base['bytes']} B"),
    ]


# --- 3. Start-up --------------------------------------------------------------------


def timed_runs(timer: str, program: str, runs: int, slave: int, env: dict[str, str]) -> tuple[list[dict], int]:
    """start_timer's figures for runs of program, its output on the pty."""
    r = subprocess.run([timer, str(runs), program], stdin=subprocess.DEVNULL, stdout=slave,
                       stderr=subprocess.PIPE, text=True, env=env, check=False)
    if r.returncode != 0:
        raise RuntimeError(f"start_timer {program} failed: {r.stderr}")
    rows = []
    self_rss = 0
    for line in r.stderr.splitlines():
        if line.startswith("# self_max_rss_kib"):
            self_rss = int(line.split()[-1])
        elif not line.startswith("#"):
            _, ns, rss, status = (int(x) for x in line.split())
            rows.append({"ms": ns / 1e6, "rss_kib": rss, "status": status})
    return rows, self_rss


def measure_startup(build: Path, out: Path, runs: int) -> list[Row]:
    programs = {"tarbik": str(build / "src" / "tarbik"), "hello": str(build / "bench" / "tarbik_hello")}
    timer = str(build / "bench" / "start_timer")
    master, slave = pty.openpty()
    set_window_size(slave)
    drain = Drain(master)
    drain.start()
    env = program_env(True)
    results: dict[str, list[dict]] = {name: [] for name in programs}
    timer_rss = 0
    instructions = {}
    try:
        # Warm the page cache, then alternate in rounds so that both see the same load.
        for path in programs.values():
            timed_runs(timer, path, 5, slave, env)
        rounds = 10
        for _ in range(rounds):
            for name, path in programs.items():
                rows, self_rss = timed_runs(timer, path, max(1, runs // rounds), slave, env)
                results[name] += rows
                timer_rss = max(timer_rss, self_rss)
        for name, path in programs.items():
            instructions[name] = callgrind_instructions(
                [path], out / f"startup-{name}.callgrind.log", stdin=subprocess.DEVNULL, stdout=slave,
                env=env)
    finally:
        os.close(slave)
        drain.join(timeout=10)
        os.close(master)
    summary = {}
    for name, rows in results.items():
        ms = [r["ms"] for r in rows]
        rss = [r["rss_kib"] for r in rows]
        summary[name] = {"median_ms": statistics.median(ms), "min_ms": min(ms), "runs": len(ms),
                         "max_rss_kib": max(rss), "median_rss_kib": statistics.median(rss),
                         "exit_status": sorted({r["status"] for r in rows}),
                         "instructions": instructions[name]}
    summary["timer_self_rss_kib"] = timer_rss
    (out / "startup-runs.json").write_text(json.dumps(results))
    keep(out, "startup", summary)
    t, h = summary["tarbik"], summary["hello"]
    extra = t["max_rss_kib"] - h["max_rss_kib"]
    return [
        Row(f"Start-up wall time, median of {t['runs']} (tarbik / hello)",
            f"{t['median_ms']:.3f} / {h['median_ms']:.3f} ms (x{t['median_ms'] / h['median_ms']:.2f})"),
        Row("Start-up instructions, callgrind (tarbik / hello)",
            f"{t['instructions']:,} / {h['instructions']:,} (x{t['instructions'] / h['instructions']:.2f})"),
        Row("Peak RSS, ru_maxrss (tarbik / hello)", f"{t['max_rss_kib']} / {h['max_rss_kib']} KiB ({extra:+d} KiB)",
            f"<= hello + {GOAL_RSS_EXTRA_KIB} KiB", extra <= GOAL_RSS_EXTRA_KIB),
        Row("  start_timer's own peak RSS (must stay below both)", f"{timer_rss} KiB", "",
            timer_rss < min(t["max_rss_kib"], h["max_rss_kib"])),
        Row("  exit status (tarbik, stdin /dev/null / hello)", f"{t['exit_status']} / {h['exit_status']}", "1 / 0",
            t["exit_status"] == [1] and h["exit_status"] == [0]),
    ]


# --- 4. Rules -----------------------------------------------------------------------


def measure_web(web_build: Path, out: Path, runs: int) -> list[Row]:
    script = Path(__file__).resolve().parent / "web_load.py"
    r = subprocess.run(["/usr/bin/python3", str(script), "--page", str(web_build / "page"), "--runs", str(runs)],
                       capture_output=True, text=True, timeout=900)
    (out / "web_load.log").write_text(r.stderr)
    if r.returncode != 0:
        raise RuntimeError(f"web_load.py failed ({r.returncode}):\n{r.stderr[-2000:]}")
    web = json.loads(r.stdout)
    keep(out, "web", web)
    gzipped = sum(f["gzipped"] for f in web["files"].values()) / 1000
    plain = sum(f["bytes"] for f in web["files"].values()) / 1000
    rows = [Row(f"Web page, its {len(web['files'])} files gzipped (plain)", f"{gzipped:.1f} KB ({plain:.1f} KB)",
                f"<= {GOAL_WEB_GZIPPED_KB} KB", gzipped <= GOAL_WEB_GZIPPED_KB)]
    for name, f in web["files"].items():
        rows.append(Row(f"  {name}", f"{f['gzipped'] / 1000:.1f} KB ({f['bytes'] / 1000:.1f} KB)"))
    page, bare = web["load_ms"]["page"], web["load_ms"]["bare"]
    ratio = page["median"] / bare["median"]
    rows.append(Row(f"Web page, navigation to the main menu, median of {len(page['runs'])} (page / xterm.js alone)",
                    f"{page['median']:.1f} / {bare['median']:.1f} ms (x{ratio:.2f})", f"<= x{GOAL_WEB_LOAD_RATIO}",
                    ratio <= GOAL_WEB_LOAD_RATIO))
    painted = web["painted_ms"]
    rows.append(Row(f"  the page's painted menu, median of {len(painted['runs'])} (page / xterm.js alone)",
                    f"{painted['median']:.1f} / {bare['median']:.1f} ms (x{painted['median'] / bare['median']:.2f})"))
    page, bare = web["slow_first_ms"]["page"], web["slow_first_ms"]["bare"]
    ratio = page["median"] / bare["median"]
    rows.append(Row(f"Web page, first visit on a slow link, median of {len(page['runs'])} (page / xterm.js alone)",
                    f"{page['median']:.0f} / {bare['median']:.0f} ms (x{ratio:.2f})",
                    f"<= x{GOAL_WEB_SLOW_FIRST_RATIO}", ratio <= GOAL_WEB_SLOW_FIRST_RATIO))
    painted = web["slow_painted_ms"]
    ratio = painted["painted"]["median"] / bare["median"]
    rows.append(Row(f"Web page, first visit on a slow link, painted menu, median of {len(painted['painted']['runs'])}"
                    " (page / xterm.js alone)", f"{painted['painted']['median']:.0f} / {bare['median']:.0f} ms (x{ratio:.2f})",
                    f"<= x{GOAL_WEB_PAINTED_RATIO}", ratio <= GOAL_WEB_PAINTED_RATIO))
    prompts = painted["race_prompt"]
    came = sum(at is not None for at in prompts)
    rows.append(Row("  Enter typed as the painted menu shows: the race prompt follows",
                    f"{came} of {len(prompts)}" + (f", median {statistics.median(prompts):.0f} ms" if came == len(prompts) else ""),
                    "every time", came == len(prompts)))
    second = web["slow_second_ms"]
    rows.append(Row(f"Web page, second visit on a slow link, from the kept files, median of {len(second['runs'])}",
                    f"{second['median']:.1f} ms", f"<= {GOAL_WEB_SLOW_SECOND_MS} ms",
                    second["median"] <= GOAL_WEB_SLOW_SECOND_MS))
    offline = web["offline_ms"]
    rows.append(Row("Web page, second visit with no network", "not shown" if offline is None else f"{offline:.1f} ms",
                    "main menu shown", offline is not None))
    return rows


def measure_rules(build: Path, out: Path, sweep: bool) -> list[Row]:
    bench = str(build / "bench" / "rules_bench")
    json_file = out / "rules_bench.json"
    result = run([bench, "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                  f"--benchmark_out={json_file}", "--benchmark_out_format=json"])
    if result.returncode != 0:
        raise RuntimeError(f"rules_bench failed:\n{result.stderr}")
    medians = {}
    for b in json.loads(json_file.read_text())["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b["cpu_time"]
    one_pair_ms = medians.pop("BM_DaySearch/pairs:1")
    every_pair_ms = medians.pop("BM_DaySearch/pairs:35")

    # The same search through the program: tarbik --overit on one core, of
    # what it rolled itself; wall time (median of 5) and peak resident memory.
    tarbik = str(build / "src" / "tarbik")
    start = ("--cas", "12:34:56.78")
    inputs = {
        "one": ("--rasa", "5", "--povolani", "3"),
        "fifty": ("--rasa", "5", "--povolani", "3", "--pocet", "50"),
        "party": ("--rasa", "nahodne", "--povolani", "nahodne", "--pocet", "1000"),
        "party_rows": ("--rasa", "nahodne", "--povolani", "nahodne", "--pocet", "1000", "--format", "csv"),
    }
    answers = {"one": 1, "fifty": 50, "party": 1000, "party_rows": 1000}
    checks = {}
    for name, roll in inputs.items():
        path = out / f"check-{name}.txt"
        path.write_bytes(subprocess.run([tarbik, *roll, *start], capture_output=True, check=True).stdout)
        walls, rss = [], []
        for _ in range(5):
            begin = time.monotonic()
            r = run(["/usr/bin/time", "-f", "%M", "taskset", "-c", "0", tarbik, "--overit", str(path)])
            walls.append(time.monotonic() - begin)
            if r.returncode != 0 or r.stdout.count("\n") != answers[name]:
                raise RuntimeError(f"tarbik --overit of {name} failed ({r.returncode}):\n{r.stdout[:400]}{r.stderr}")
            rss.append(int(r.stderr.strip().splitlines()[-1]))
        checks[name] = {"seconds": sorted(walls), "median_s": statistics.median(walls), "max_rss_kib": max(rss)}

    small, large = 100_000, 1_100_000
    i_small = callgrind_instructions([bench, f"--passes={small}"], out / "rules-callgrind-small.log")
    i_large = callgrind_instructions([bench, f"--passes={large}"], out / "rules-callgrind-large.log")
    inside = 1_000_000
    log = out / "rules-callgrind-pass-only.log"
    run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", f"--log-file={log}",
         "--toggle-collect=(anonymous namespace)::pass*", bench, f"--passes={inside}"])
    m = re.search(r"Collected : (\d+)", log.read_text())
    rules = {"ns_per_pass": medians,
             "day_search": {"one_pair_ms": one_pair_ms, "every_pair_ms": every_pair_ms, "checks": checks},
             "callgrind": {"passes": [small, large], "instructions": [i_small, i_large],
                           "per_loop_round": (i_large - i_small) / (large - small),
                           "inside_pass": int(m.group(1)) / inside if m else None}}
    if sweep:
        rules["sweep"] = {}
        for threads, cores in ((1, "0"), (2, "0,1")):
            begin = time.monotonic()
            r = run(["taskset", "-c", cores, str(build / "tests" / "sweep_test")])
            wall = time.monotonic() - begin
            (out / f"sweep-{threads}-threads.log").write_text(r.stdout + r.stderr)
            m = re.search(r"passes on (\d+) threads in ([\d.]+) s", r.stdout)
            rules["sweep"][threads] = {"seconds": float(m.group(2)) if m else None,
                                       "process_seconds": wall, "passed": r.returncode == 0}
    keep(out, "rules", rules)
    rows = [Row(f"Rules {name}", f"{ns:.1f} ns") for name, ns in medians.items()]
    cg = rules["callgrind"]
    rows.append(Row(f"Rules instructions per loop round (I({large}) - I({small})) / dN", f"{cg['per_loop_round']:.1f}"))
    if cg["inside_pass"] is not None:
        rows.append(Row("Rules instructions inside pass() only", f"{cg['inside_pass']:.1f}"))
    for threads, s in rules.get("sweep", {}).items():
        seconds = "?" if s["seconds"] is None else f"{s['seconds']:.2f} s"
        rows.append(Row(f"Exhaustive sweep on {threads} core{'s' if threads > 1 else ''} (taskset)",
                        seconds + ("" if s["passed"] else " (FAILED)"), "passes", s["passed"]))
    search = rules["day_search"]
    one = f"<= {GOAL_CHECK_ONE_S * 1000:.0f} ms"
    party = f"<= {GOAL_CHECK_PARTY_S * 1000:.0f} ms"
    rows.append(Row("Sheet check: the day searched for one pair, 1 core (BM_DaySearch/pairs:1)",
                    f"{search['one_pair_ms']:.1f} ms", one, search["one_pair_ms"] <= GOAL_CHECK_ONE_S * 1000))
    rows.append(Row("Sheet check: the day searched for all 35 pairs at once, 1 core (BM_DaySearch/pairs:35)",
                    f"{search['every_pair_ms']:.1f} ms", party, search["every_pair_ms"] <= GOAL_CHECK_PARTY_S * 1000))
    for name, what, goal_s in [("one", "one sheet", GOAL_CHECK_ONE_S),
                               ("fifty", "50 sheets of one pair in one file", GOAL_CHECK_PARTY_S),
                               ("party", "1,000 sheets of a mixed party in one file", GOAL_CHECK_PARTY_S),
                               ("party_rows", "1,000 CSV rows of a mixed party", GOAL_CHECK_PARTY_S)]:
        c = search["checks"][name]
        rows.append(Row(f"  tarbik --overit of {what}, taskset 1 core, median of 5 (wall)",
                        f"{c['median_s'] * 1000:.1f} ms", f"<= {goal_s * 1000:.0f} ms", c["median_s"] <= goal_s))
    peak = max(c["max_rss_kib"] for c in search["checks"].values())
    rows.append(Row("  tarbik --overit, peak RSS of the runs above (ru_maxrss)", f"{peak} KiB",
                    f"<= {GOAL_CHECK_RSS_KIB} KiB", peak <= GOAL_CHECK_RSS_KIB))
    return rows


# --- The table ------------------------------------------------------------------------


def verdict(ok: bool | None) -> str:
    return "-" if ok is None else ("met" if ok else "MISSED")


def table(rows: list[Row], machine: str) -> str:
    cells = [("Measure", "Figure", "Goal", "")] + [(r.what, r.figure, r.goal, verdict(r.met)) for r in rows]
    widths = [max(len(c[i]) for c in cells) for i in range(4)]
    lines = [machine, ""] + ["  ".join(c[i].ljust(widths[i]) for i in range(4)).rstrip() for c in cells]
    lines.insert(3, "  ".join("-" * w for w in widths))
    return "\n".join(lines)


def machine_line() -> str:
    model = "?"
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    load = os.getloadavg()
    return f"Machine: nproc {os.cpu_count()}, CPU {model}, load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, required=True, help="the bench preset's build directory")
    parser.add_argument("--web-build", type=Path, default=Path("build/web"),
                        help="the web preset's build directory (for the web section)")
    parser.add_argument("--only", default="terminal,heap,startup,rules,web",
                        help="comma-separated sections: terminal, heap, startup, rules, web")
    parser.add_argument("--web-runs", type=int, default=41, help="page loads of each web page")
    parser.add_argument("--runs", type=int, default=300, help="start-up runs of each program")
    parser.add_argument("--no-sweep", action="store_true", help="leave out the exhaustive sweep")
    args = parser.parse_args()
    build = args.build.resolve()
    out = build / "bench-results"
    out.mkdir(parents=True, exist_ok=True)
    sections = set(args.only.split(","))
    machine = machine_line()
    measurements = {
        "terminal": ("terminal output", lambda: measure_terminal(build, out)),
        "heap": ("heap (valgrind memcheck)", lambda: measure_heap(build, out)),
        "startup": ("start-up", lambda: measure_startup(build, out, args.runs)),
        "rules": ("rules (Google Benchmark, callgrind, sweep)", lambda: measure_rules(build, out, not args.no_sweep)),
        "web": ("web page (headless Chromium)", lambda: measure_web(args.web_build.resolve(), out, args.web_runs)),
    }
    rows: list[Row] = []
    for name, (what, measure) in measurements.items():
        if name in sections:
            print(f"{what} ...", file=sys.stderr)
            rows += measure()
    text = table(rows, machine)
    if "terminal" in sections:
        text += ("\n\nThe sheets' bytes vary by a byte or two from run to run with the numbers rolled "
                 "(one or two digits, a minus sign).")
    print(text)
    (out / "results.txt").write_text(text + "\n")
    (out / "results.json").write_text(json.dumps([dataclasses.asdict(r) for r in rows], indent=2))
    print(f"\nraw results in {out}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
