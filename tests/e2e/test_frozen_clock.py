"""The clock seeds the roll: with the clock frozen at a time of day, the
sheet an interactive run exports and the sheet rolled on the command line
without --cas are the sheet the rulebook gives for that time.

The clock is frozen by libfaketime, preloaded. Never into a build with the
address sanitizer: its runtime and libfaketime's clash while the program
starts (libfaketime sees clock_gettime called before it is set up, and the
program hangs, depending on where the binary lies). CMake registers this
test only for builds without the sanitizers, and the test refuses a
sanitized binary rather than hang on it."""

import glob
import mmap
import os
import subprocess
import unittest

import harness
import screens
from harness import Session
from screens import sheet_file

# Symbols only a sanitizer's runtime defines.
SANITIZER_SYMBOLS = (b"__asan_init", b"__ubsan_handle_", b"__tsan_init", b"__msan_init")


def sanitized(path: str) -> bool:
    with open(path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as data:
        return any(data.find(symbol) >= 0 for symbol in SANITIZER_SYMBOLS)


def faketime_library() -> str:
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
    if not found:
        raise AssertionError("libfaketime is needed for the frozen clock (scripts/setup installs it)")
    return found[0]


def frozen_clock(time: str) -> dict[str, str]:
    """The environment in which tarbik's clock stands at this local time. Half
    a hundredth more, so that libfaketime's fraction in floating point does not
    fall short of the hundredth."""
    return {"LD_PRELOAD": faketime_library(), "FAKETIME": f"2026-01-15 {time}5", "TZ": "UTC",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1", "FAKETIME_NO_CACHE": "1"}


def roll(*args: str, env: dict[str, str] | None = None) -> subprocess.CompletedProcess:
    """tarbik on the command line, with no terminal."""
    return subprocess.run([harness.binary(), *args], stdin=subprocess.DEVNULL, capture_output=True,
                          env={"PATH": "/usr/bin:/bin", "TERM": "dumb", "LANG": "C.UTF-8", **(env or {})},
                          timeout=harness.DEFAULT_TIMEOUT, start_new_session=True)


class FrozenClock(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if sanitized(harness.binary()):
            raise AssertionError(f"{harness.binary()} is built with a sanitizer: libfaketime is never preloaded "
                                 "into it (the two clash at start-up)")

    def test_without_a_time_the_clock_now_seeds_the_roll(self):
        result = roll("--rasa", "elf", "--povolani", "zlodej", env=frozen_clock("07:08:09.10"))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout, sheet_file(4, 5, "07:08:09.10"))

    def test_a_rolled_sheet_is_the_file_an_interactive_run_exports(self):
        # race, profession, the time the clock stands at
        for race, profession, time in [(7, 3, "11:20:30.45"), (1, 4, "23:59:59.99"), (5, 2, "00:00:00.00")]:
            with self.subTest(time=time), Session(env=frozen_clock(time)) as s:
                screens.go_to(s, "export", race, profession)
                screens.answer(s, "postava", lambda sc: sc.row(3).endswith("TXT: postava"))
                s.wait_for(screens.at_farewell, what="the farewell")
                self.assertEqual(s.wait_exit(), 0)
                with open(os.path.join(s.workdir, "postava.txt"), "rb") as f:
                    exported = f.read()
                result = roll("--rasa", str(race), "--povolani", str(profession), "--cas", time, "--pocet", "1")
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, exported)
                self.assertEqual(exported, sheet_file(race, profession, time))


if __name__ == "__main__":
    harness.main()
