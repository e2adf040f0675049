"""Waiting without blind sleeps: every wait of the tests (a tmux pane, a
page in Chromium, a program under Wine, a file or a process) asks again
until what it waits for holds, and gives up at a deadline with what it saw
last.

The deadlines are meant for a busy machine (two cores, one of them taken by
something else): a wait that succeeds costs only the time it takes, so a
long deadline costs nothing but the time of a failure.
"""

from __future__ import annotations

import time
from typing import Callable, TypeVar

T = TypeVar("T")

# How long a wait takes at most unless it says otherwise, in seconds.
DEFAULT_TIMEOUT = 60.0
# How often it asks again.
POLL_INTERVAL = 0.02


class Timeout(AssertionError):
    """A wait whose deadline passed; the message says what was waited for and
    what was seen last."""


def poll(
    probe: Callable[[], T],
    done: Callable[[T], bool] = bool,
    timeout: float = DEFAULT_TIMEOUT,
    what: str = "the condition",
    seen: Callable[[T], str] | None = None,
    interval: float = POLL_INTERVAL,
) -> T:
    """Calls probe until done(its value) holds and returns that value. Once
    `timeout` seconds have passed (the last value is taken after the
    deadline, so a slow probe still gets its last look), raises Timeout
    naming `what` and, with `seen`, the last value as `seen` words it."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if done(value):
            return value
        if time.monotonic() > deadline:
            message = f"timed out after {timeout:g} s waiting for {what}"
            if seen is not None:
                message += f"; {seen(value)}"
            raise Timeout(message)
        time.sleep(interval)
