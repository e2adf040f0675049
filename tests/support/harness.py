"""Drives the real tarbik binary on a tmux pane (80 x 25 unless a test asks
for another size; the window can also be resized while the program runs).

Every Session owns a private tmux server and a temporary directory. The pane
runs an interactive bash (job control, so tarbik runs as the terminal's
foreground process group and Ctrl-Z stops that group). A small script, sourced at the
bash prompt, runs tarbik in a subshell and records:

  before / after   `stty -g` of the pane's terminal around the run
  pid              tarbik's process id (sh writes $$ and execs tarbik)
  status           the exit status as the shell sees it (128 + n: signal n)

A session can also start tarbik from a script run by `sh` (dash on Debian),
which has no job control: the script shares tarbik's process group, runs a
command after tarbik and exits with the status it saw.

Everything the pane receives is also logged through `pipe-pane`, so a test
can look at the byte stream as well as at the screen.

A session ends its tmux server, every process left on its pane and its
directory when it is closed, passed or failed, and its reaper (reaper.py)
does the same should the test process be killed first.

Rows and columns are counted from 1, as on the PC screen the program models;
the program's screens and their checks are in screens.py.
"""

from __future__ import annotations

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from typing import Callable

import reaper
from poll import DEFAULT_TIMEOUT, poll
from screens import BLANK, COLUMNS, ROWS, Cell, Screen, Waits
PROMPT = "$ "

_BINARY: str | None = None
# The command that runs the binary, when it is built for another processor
# (qemu-user and its arguments); empty when it runs as it is.
_RUNNER: tuple[str, ...] = ()
_counter = 0


def binary() -> str:
    if _BINARY is None:
        raise RuntimeError("harness.main() was not given the tarbik binary")
    return _BINARY


def set_binary(path: str, runner: tuple[str, ...] = ()) -> None:
    """The program that sessions start from now on, run by `runner` (an
    emulator's command) when one is given."""
    global _BINARY, _RUNNER
    _BINARY = path
    _RUNNER = tuple(runner)


def main() -> None:
    """Entry point of every test script: python3 <script> <tarbik binary>."""
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <path to tarbik> [unittest arguments]")
    set_binary(os.path.realpath(sys.argv[1]))
    if not os.access(_BINARY, os.X_OK):
        sys.exit(f"{_BINARY}: not an executable")
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed for the end-to-end tests")
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


# --- The pane's screen -----------------------------------------------------


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07]*\x07|[()][0-9A-Za-z])")


def _apply_sgr(
    params: str, fg: int | None, bg: int | None, bold: bool = False
) -> tuple[int | None, int | None, bool]:
    codes = [int(p) if p else 0 for p in re.split(r"[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            fg = bg = None
            bold = False
        elif c == 1:
            bold = True
        elif c == 22:
            bold = False
        elif 30 <= c <= 37 or 90 <= c <= 97:
            fg = c
        elif c == 39:
            fg = None
        elif 40 <= c <= 47 or 100 <= c <= 107:
            bg = c
        elif c == 49:
            bg = None
        elif c in (38, 48):
            # 38;5;n or 38;2;r;g;b: not one of the sixteen colours. Kept as -1
            # so that no comparison with an SGR colour number matches.
            i += 2 if i + 1 < len(codes) and codes[i + 1] == 5 else 4
            if c == 38:
                fg = -1
            else:
                bg = -1
        i += 1
    return fg, bg, bold


# The DEC special graphics set: what a terminal shows for these characters
# while the line-drawing set is selected (ESC ( 0). tmux keeps such cells as
# the plain character and marks the run with SO ... SI in its capture.
DEC_LINE_DRAWING = dict(zip("`afgjklmnopqrstuvwxyz{|}~", "◆▒°±┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·"))


def parse_capture(text: str, height: int = ROWS, width: int = COLUMNS) -> list[list[Cell]]:
    """The rows of `capture-pane -p -e -N` of a pane of the given size, as
    cells (the SGR state carries over from one row to the next, as tmux
    writes it)."""
    rows: list[list[Cell]] = []
    fg: int | None = None
    bg: int | None = None
    bold = False
    line_drawing = False
    for line in text.split("\n")[:height]:
        cells: list[Cell] = []
        pos = 0
        while pos < len(line):
            if line[pos] in "\x0e\x0f":
                line_drawing = line[pos] == "\x0e"
                pos += 1
                continue
            m = _SGR.match(line, pos)
            if m:
                fg, bg, bold = _apply_sgr(m.group(1), fg, bg, bold)
                pos = m.end()
                continue
            m = _OTHER_ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            ch = DEC_LINE_DRAWING.get(line[pos], line[pos]) if line_drawing else line[pos]
            cells.append(Cell(ch, fg, bg, bold))
            pos += 1
        rows.append((cells + [BLANK] * width)[:width])
    while len(rows) < height:
        rows.append([BLANK] * width)
    return rows


# --- Session --------------------------------------------------------------


def capture_screen(tmux: Callable[..., str]) -> Screen:
    """The pane's screen, with its cursor, through `tmux` (a call of the tmux
    command that gives its output)."""
    out = tmux(
        "display-message", "-p", "#{cursor_x},#{cursor_y},#{cursor_flag},#{pane_width},#{pane_height}",
        ";", "capture-pane", "-p", "-e", "-N",
    )
    first, _, rest = out.partition("\n")
    x, y, flag, width, height = (int(v) for v in first.split(","))
    return Screen(parse_capture(rest, height, width), (y + 1, x + 1), flag == 1)


def _tmux_env() -> dict[str, str]:
    env = dict(os.environ)
    env.pop("TMUX", None)
    env["LANG"] = "C.UTF-8"
    env["LC_ALL"] = "C.UTF-8"
    return env


class Session(Waits):
    """One run of tarbik on its own tmux server.

    stdin: None for the pane's terminal, "null" for /dev/null, or bytes that
    reach tarbik through a pipe. env: variables set for tarbik alone (on top
    of a small fixed environment); unset: variables taken out of tarbik's
    environment. cwd: tarbik's working directory (default: a fresh empty
    directory, `self.workdir`). columns, rows: the pane's size at the start.
    setup: shell commands run in the pane just before tarbik (and before the
    `stty -g` taken as the modes to come back to). args: tarbik's arguments.
    from_script: tarbik is run by a `sh` script, whose next command records
    tarbik's status (`script_saw`).
    """

    def __init__(
        self,
        *,
        env: dict[str, str] | None = None,
        cwd: str | None = None,
        stdin: None | str | bytes = None,
        capture_stderr: bool = False,
        unset: tuple[str, ...] = (),
        columns: int = COLUMNS,
        rows: int = ROWS,
        setup: str | None = None,
        args: tuple[str, ...] = (),
        from_script: bool = False,
    ) -> None:
        global _counter
        _counter += 1
        self.socket = f"tarbik-e2e-{os.getpid()}-{_counter}-{time.monotonic_ns() % 1000000}"
        self.tmp = tempfile.mkdtemp(prefix="tarbik-e2e-")
        self.workdir = cwd or os.path.join(self.tmp, "work")
        os.makedirs(self.workdir, exist_ok=True)
        self.env = env or {}
        self.stdin = stdin
        self.capture_stderr = capture_stderr
        self.unset = unset
        self.columns = columns
        self.rows = rows
        self.setup = setup
        self.args = args
        self.from_script = from_script
        # The tmux server's session and the pane's (its shell and what that
        # runs), once started.
        self.sessions: list[int] = []
        self._guard: int | None = None

    # -- paths

    def path(self, name: str) -> str:
        return os.path.join(self.tmp, name)

    def _read(self, name: str) -> str | None:
        try:
            with open(self.path(name)) as f:
                return f.read()
        except FileNotFoundError:
            return None

    # -- lifetime

    def __enter__(self) -> "Session":
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def tmux(self, *args: str, check: bool = True) -> str:
        result = subprocess.run(
            ["tmux", "-u", "-L", self.socket, "-f", "/dev/null", *args],
            capture_output=True,
            env=_tmux_env(),
            timeout=DEFAULT_TIMEOUT,
        )
        if check and result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode("utf-8", errors="replace")

    def _write_script(self) -> str:
        q = shlex.quote
        redirect = ""
        feed = ""
        if self.stdin == "null":
            redirect = " </dev/null"
        elif isinstance(self.stdin, bytes):
            with open(self.path("keys"), "wb") as f:
                f.write(self.stdin)
            feed = f"cat {q(self.path('keys'))} | "
        if self.capture_stderr:
            redirect += f" 2>{q(self.path('stderr'))}"
        assignments = " ".join([f"-u {q(k)}" for k in self.unset] + [q(f"{k}={v}") for k, v in self.env.items()])
        command = (
            f"sh -c 'echo $$ >\"$0\"; exec \"$@\"' "
            f"{q(self.path('pid'))} {' '.join(q(a) for a in (*_RUNNER, binary(), *self.args))}"
        )
        if self.from_script:
            with open(self.path("script.sh"), "w") as f:
                f.write(
                    "\n".join(
                        [
                            command,
                            "st=$?",
                            f"echo $st >{q(self.path('script_saw.part'))}",
                            f"mv {q(self.path('script_saw.part'))} {q(self.path('script_saw'))}",
                            'exit "$st"',
                            "",
                        ]
                    )
                )
            command = f"sh {q(self.path('script.sh'))}"
        launch = f"{feed}env {assignments} {command}{redirect}"
        script = "\n".join(
            [
                "(",
                "  ulimit -c 0",
                f"  cd {q(self.workdir)} || exit 99",
                *([f"  {self.setup}"] if self.setup else []),
                f"  stty -g >{q(self.path('before'))}",
                f"  {launch}",
                "  st=$?",
                f"  stty -g >{q(self.path('after'))}",
                f"  echo $st >{q(self.path('status.part'))}",
                f"  mv {q(self.path('status.part'))} {q(self.path('status'))}",
                ")",
                "",
            ]
        )
        with open(self.path("run.sh"), "w") as f:
            f.write(script)
        return self.path("run.sh")

    def start(self) -> None:
        script = self._write_script()
        shell_env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.tmp,
            "TERM": "tmux-256color",
            "LANG": "C.UTF-8",
            "PS1": PROMPT,
            "HISTFILE": "",
        }
        command = "exec env -i " + " ".join(shlex.quote(f"{k}={v}") for k, v in shell_env.items())
        command += " bash --norc --noprofile -i"
        ending = [["tmux", "-L", self.socket, "kill-server"]]
        self._guard = reaper.guard(ending, folders=[self.tmp])
        self.tmux("new-session", "-d", "-x", str(self.columns), "-y", str(self.rows), "-c", self.tmp, command)
        self.sessions = [int(pid) for pid in self.tmux("display-message", "-p", "#{pid} #{pane_pid}").split()]
        reaper.guard(ending, self.sessions, [self.tmp], key=self._guard)
        self.tmux("set-option", "-g", "status", "off")
        self.tmux("pipe-pane", "-o", f"cat >>{shlex.quote(self.path('pane.log'))}")
        self.wait_for(lambda s: s.row(1) == PROMPT.rstrip() and s.cursor == (1, len(PROMPT) + 1), what="the shell prompt")
        self.type(f". {script}")
        self.keys("Enter")

    def close(self) -> None:
        """Ends the tmux server and whatever still runs on the pane (they get
        SIGHUP, as from a closed terminal, and SIGKILL if they outlast it),
        and removes the directory."""
        left = reaper.end([["tmux", "-L", self.socket, "kill-server"]], self.sessions, [self.tmp])
        if self._guard is not None:
            reaper.release(self._guard)
            self._guard = None
        if left:
            raise AssertionError(f"processes {left} of the tmux session outlived SIGKILL")

    # -- input

    def keys(self, *names: str) -> None:
        """tmux key names: Enter, Escape, C-c, Up, F5, ..."""
        self.tmux("send-keys", *names)

    def type(self, text: str) -> None:
        """Literal text, character by character as typed."""
        if text:
            self.tmux("send-keys", "-l", "--", text)

    # -- output

    def screen(self) -> Screen:
        return capture_screen(self.tmux)

    def resize(self, columns: int, rows: int) -> None:
        """Gives the window a new size (the pane's processes get SIGWINCH)."""
        self.tmux("resize-window", "-x", str(columns), "-y", str(rows))
        size = self.tmux("display-message", "-p", "#{pane_width}x#{pane_height}").strip()
        if size != f"{columns}x{rows}":
            raise RuntimeError(f"the pane is {size} after resizing it to {columns}x{rows}")

    def log(self) -> bytes:
        """Every byte the pane has received so far."""
        try:
            with open(self.path("pane.log"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def mark_log(self) -> int:
        """Writes an inert OSC string to the pane's terminal device and returns
        the log offset just after it: whatever tarbik wrote before the call
        lies before the offset, since writes to one terminal are kept in
        order."""
        global _counter
        _counter += 1
        mark = f"\x1b]tarbik-e2e-mark-{_counter}\x07".encode()
        tty = self.tmux("display-message", "-p", "#{pane_tty}").strip()
        with open(tty, "wb", buffering=0) as f:
            f.write(mark)
        data = self.wait_for_log(lambda d: mark in d, what="the log mark")
        return data.index(mark) + len(mark)

    # -- the process

    @property
    def pid(self) -> int:
        return int(poll(lambda: (self._read("pid") or "").strip(), what="tarbik's pid"))

    def kill(self, sig: int) -> None:
        pid = self.pid
        # Only ever signal the tarbik that this session started.
        exe = os.path.realpath(f"/proc/{pid}/exe")
        if exe != (os.path.realpath(shutil.which(_RUNNER[0]) or _RUNNER[0]) if _RUNNER else binary()):
            raise AssertionError(f"pid {pid} runs {exe}, not tarbik")
        os.kill(pid, sig)

    def process_state(self) -> str | None:
        """tarbik's state letter from /proc (R, S, T, ...), None once gone."""
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().rsplit(")", 1)[1].split()[0]
        except (FileNotFoundError, ProcessLookupError):
            return None

    def signal_wrapper(self, sig: int) -> None:
        """Signals the subshell that runs tarbik (tarbik's parent) alone."""
        with open(f"/proc/{self.pid}/stat") as f:
            parent = int(f.read().rsplit(")", 1)[1].split()[1])
        os.kill(parent, sig)

    def wait_state(self, state: str, timeout: float = DEFAULT_TIMEOUT) -> None:
        poll(self.process_state, lambda now: now == state, timeout, f"tarbik in state {state}",
             lambda now: f"it is in state {now}")

    def status(self) -> int | None:
        text = self._read("status")
        return int(text) if text else None

    def wait_exit(self, timeout: float = DEFAULT_TIMEOUT) -> int:
        """The exit status as the shell reports it ($?), once tarbik has ended."""
        return poll(self.status, lambda status: status is not None, timeout, "tarbik to end",
                    lambda _: f"the screen was:\n{self.screen().dump()}")

    def stty(self) -> tuple[str | None, str | None]:
        """`stty -g` before and after the run."""
        before, after = self._read("before"), self._read("after")
        return (before.strip() if before else None, after.strip() if after else None)

    def script_saw(self) -> int | None:
        """The status of tarbik as its script saw it, written by the script's
        next command (None: the script never got there)."""
        text = self._read("script_saw")
        return int(text) if text else None

    def stderr(self) -> str:
        return self._read("stderr") or ""

    # -- the shell after the run

    def shell_ready(self, timeout: float = DEFAULT_TIMEOUT) -> Screen:
        """Waits for the bash prompt at the cursor after tarbik has ended."""
        def prompt_at_cursor(s: Screen) -> bool:
            row, column = s.cursor
            start = column - 1 - len(PROMPT)
            return start >= 0 and s.left_of(row, column)[start:] == PROMPT

        return self.wait_for(prompt_at_cursor, timeout, what="the shell prompt")

    def run_in_shell(self, command: str, timeout: float = DEFAULT_TIMEOUT) -> str:
        """Runs a command at the shell prompt (while tarbik is stopped or after
        it has ended) and returns its standard output."""
        global _counter
        _counter += 1
        out = self.path(f"shell-{_counter}")
        self.shell_ready()
        self.type(f"{command} >{shlex.quote(out)}.part; mv {shlex.quote(out)}.part {shlex.quote(out)}")
        self.keys("Enter")
        poll(lambda: os.path.exists(out), timeout=timeout, what=f"{command!r} to finish",
             seen=lambda _: f"the screen was:\n{self.screen().dump()}")
        with open(out) as f:
            return f.read()

    def autowrap_on(self) -> bool:
        """Prints a line ten characters longer than the pane is wide at the
        shell prompt and tells whether the terminal wrapped it onto a second
        row (autowrap on) or overwrote the last column with its tail
        (autowrap off)."""
        width = self.shell_ready().width
        self.type(f"printf '%0{width + 9}d%s\\n' 0 Z")
        self.keys("Enter")
        wrapped = ("0" * width, "0" * 9 + "Z")
        clipped = "0" * (width - 1) + "Z"

        def outcome(s: Screen) -> str | None:
            rows = s.rows
            for i, r in enumerate(rows):
                if r == clipped:
                    return "clipped"
                if r == wrapped[0] and i + 1 < len(rows) and rows[i + 1] == wrapped[1]:
                    return "wrapped"
            return None

        screen = self.wait_for(lambda s: outcome(s) is not None, what="the 90-character line")
        return outcome(screen) == "wrapped"


def signal_name(n: int) -> str:
    try:
        return signal.Signals(n).name
    except ValueError:
        return str(n)
