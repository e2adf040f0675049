"""The command line: --help, -h and --version print their text and end with
status 0 without touching the terminal; any other argument is named on
standard error with a hint to --help, status 2, and nothing is drawn."""

import subprocess
import unittest

import harness
from harness import Session
from screens import HINT

VERSION = "tarbik 2.0b\nTarbik v.2.0b - autori projektu Tarbik, 2026\n"

# Sequences the program writes when it takes the terminal: cursor and
# autowrap modes, the character sets, clearing, homing.
TERMINAL_SEQUENCES = [b"\x1b[?25", b"\x1b[?7", b"\x1b(", b"\x1b[2J", b"\x1b[H"]


def run(*args: str, env: dict[str, str] | None = None) -> subprocess.CompletedProcess:
    """tarbik with standard input, output and error on pipes."""
    return subprocess.run(
        [harness.binary(), *args],
        input=b"\r1\r1\rk",  # a whole session, were the program to run
        capture_output=True,
        env={"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8", **(env or {})},
        timeout=harness.DEFAULT_TIMEOUT,
    )


class ThroughPipes(unittest.TestCase):
    def test_each_command_line(self):
        usage = run("--help").stdout.decode()
        self.assertTrue(usage.startswith("Pouziti: tarbik [-h | --help | --version]\n"), usage)
        # The binary's wiring; which line gets which answer is the unit test's table.
        cases = [
            # arguments, status, standard output, standard error
            (("--help",), 0, usage, ""),
            (("-h",), 0, usage, ""),
            (("--version",), 0, VERSION, ""),
            (("--verbose", "--version"), 0, VERSION, ""),
            (("--verbose",), 2, "", 'tarbik: neznamy argument "--verbose"\n' + HINT),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, status)
                self.assertEqual(result.stdout.decode(), out)
                self.assertEqual(result.stderr.decode(), err)

    def test_help_works_where_the_program_could_not_run(self):
        result = run("--help", env={"TERM": "dumb"})
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(result.stdout.startswith(b"Pouziti: tarbik"))

    def test_a_text_that_cannot_be_written_is_a_failure(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([harness.binary(), "--version"], stdout=full, capture_output=False,
                                    stderr=subprocess.PIPE, timeout=harness.DEFAULT_TIMEOUT)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"tarbik: vystup nelze zapsat\n")


class OnATerminal(unittest.TestCase):
    def check_untouched(self, s: Session, status: int) -> None:
        self.assertEqual(s.wait_exit(), status)
        before, after = s.stty()
        self.assertIsNotNone(before)
        self.assertEqual(after, before, "the terminal's modes")
        s.shell_ready()
        written = s.log()
        for sequence in TERMINAL_SEQUENCES:
            self.assertNotIn(sequence, written)

    def test_help_leaves_the_terminal_as_it_was(self):
        usage = run("--help").stdout.decode().splitlines()
        for option in ("--help", "-h"):
            with self.subTest(option), Session(args=(option,)) as s:
                self.check_untouched(s, 0)
                screen = s.shell_ready()
                shown = screen.rows[: screen.cursor[0] - 1]
                self.assertEqual(shown, usage[-len(shown):], screen.dump())

    def test_version_leaves_the_terminal_as_it_was(self):
        with Session(args=("--version",)) as s:
            self.check_untouched(s, 0)
            screen = s.shell_ready()
            row = screen.cursor[0]
            self.assertEqual(screen.rows[row - 3 : row - 1], VERSION.splitlines(), screen.dump())

    def test_a_bad_argument_draws_nothing(self):
        with Session(args=("--barva",), capture_stderr=True) as s:
            self.check_untouched(s, 2)
            self.assertEqual(s.stderr(), 'tarbik: neznamy argument "--barva"\n' + HINT)
            self.assertNotIn(b"TARBIK", s.log())


if __name__ == "__main__":
    harness.main()
