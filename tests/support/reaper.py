"""Nothing a test starts outlives it: the tmux servers with the programs on
their panes, Wine's processes, the browsers.

A test ends what it started when it is done, passed or failed (the
sessions' close, called by their `with`). A test process can also be ended
from outside before it gets there: CTest kills it with SIGKILL when its
time is up. For that each test process has a reaper, a small process in a
session of its own, started with the first thing to guard and told through
a pipe what is started and what is ended again. When the pipe reaches its
end (the test process is gone, however it went) the reaper ends whatever
is still on its list and removes the folders on it.

What can be guarded (`guard(...)` gives a key for `release(key)`):
  commands  run first, to ask for an end (`tmux -L <socket> kill-server`,
            `wineserver -k`)
  sessions  every process of these sessions (a tmux server and the
            programs on its pane, a chromedriver and its browser, a
            program run in a session of its own)
  folders   removed once the processes are gone

The same ending serves both ways: `end(...)` is what a session's close
calls and what the reaper calls for what is left.
"""

from __future__ import annotations

import atexit
import json
import os
import shutil
import signal
import subprocess
import sys
import time

_GRACE = 2.0  # seconds for processes to end on the signal they were given
_SETTLE = 10.0  # seconds for them to be gone after SIGKILL


def _stat(pid: int) -> list[str] | None:
    """The fields of /proc/<pid>/stat after the command's name (state,
    parent, process group, session, ...), None when there is no such
    process or it is a zombie."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return None
    return None if fields[0] in ("Z", "X") else fields


def alive(pid: int) -> bool:
    """Whether the process runs (a zombie does not)."""
    return _stat(pid) is not None


def session_processes(sessions: list[int]) -> list[int]:
    """The live processes (not zombies) of these sessions."""
    wanted = {str(s) for s in sessions}
    found = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            fields = _stat(int(name))
            if fields is not None and fields[3] in wanted:
                found.append(int(name))
    return found


def _signal_all(pids: list[int], sig: int) -> None:
    for pid in pids:
        try:
            os.kill(pid, sig)
        except (ProcessLookupError, PermissionError):
            pass


def _gone(sessions: list[int], timeout: float) -> list[int]:
    """Waits until the sessions have no live process; gives what is left."""
    deadline = time.monotonic() + timeout
    while True:
        left = session_processes(sessions)
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.02)


def end(commands: list[list[str]] = (), sessions: list[int] = (), folders: list[str] = ()) -> list[int]:
    """Runs the commands that ask for an end (a tmux server's kill-server is
    a terminal closed: the pane's programs get SIGHUP), then ends every
    process of the sessions (SIGTERM, then SIGKILL for what is left after a
    grace period), then removes the folders. Gives the processes that were
    still alive after SIGKILL (none, unless something is stuck in the
    kernel)."""
    sessions = list(sessions)
    for command in commands:
        try:
            subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=_SETTLE)
        except (OSError, subprocess.TimeoutExpired):
            pass
    left = _gone(sessions, _GRACE if commands else 0)
    if left:
        _signal_all(left, signal.SIGTERM)
        left = _gone(sessions, _GRACE)
    if left:
        _signal_all(left, signal.SIGKILL)
        left = _gone(sessions, _SETTLE)
    for folder in folders:
        shutil.rmtree(folder, ignore_errors=True)
    return left


# --- The test process's side ----------------------------------------------

_pipe = None
_counter = 0


def _tell(message: dict) -> None:
    global _pipe
    if _pipe is None:
        read_end, write_end = os.pipe()  # neither end is inherited by the programs the tests start
        process = subprocess.Popen([sys.executable, os.path.abspath(__file__)], stdin=read_end,
                                   stdout=subprocess.DEVNULL, start_new_session=True, close_fds=True)
        os.close(read_end)
        _pipe = os.fdopen(write_end, "w", buffering=1)

        def at_exit() -> None:
            _pipe.close()
            process.wait(timeout=60)

        atexit.register(at_exit)
    _pipe.write(json.dumps(message) + "\n")


def guard(commands: list[list[str]] = (), sessions: list[int] = (), folders: list[str] = (),
          key: int | None = None) -> int:
    """Puts these on the reaper's list (in place of the entry of `key`, when
    given); gives the key that takes them off."""
    global _counter
    if key is None:
        _counter += 1
        key = _counter
    _tell({"key": key, "commands": [list(c) for c in commands], "sessions": list(sessions),
           "folders": list(folders)})
    return key


def release(key: int) -> None:
    """Takes an entry off the list (its owner has ended it)."""
    _tell({"key": key, "released": True})


def run(args: list[str], timeout: float, **options) -> subprocess.CompletedProcess:
    """subprocess.run in a session of its own, guarded; whatever of that
    session is still running when the program ends or its time is up is
    ended too (a Wine program leaves helpers behind)."""
    with subprocess.Popen(args, start_new_session=True, **options) as process:
        key = guard(sessions=[process.pid])
        try:
            out, err = process.communicate(timeout=timeout)
        finally:
            end(sessions=[process.pid])
            release(key)
            process.wait()
    return subprocess.CompletedProcess(args, process.returncode, out, err)


# --- The reaper -----------------------------------------------------------


def _reap() -> None:
    # The terminal's signals and the test process's group are not the reaper's.
    for sig in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM, signal.SIGPIPE):
        signal.signal(sig, signal.SIG_IGN)
    listed: dict[int, dict] = {}
    for line in sys.stdin:
        message = json.loads(line)
        if message.get("released"):
            listed.pop(message["key"], None)
        else:
            listed[message["key"]] = message
    for entry in listed.values():
        end(entry["commands"], entry["sessions"], entry["folders"])


if __name__ == "__main__":
    _reap()
