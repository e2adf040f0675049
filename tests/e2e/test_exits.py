"""Every way the program ends: the farewell, Ctrl-C wherever it waits,
signals sent from outside, the end of standard input, a suspension with
Ctrl-Z and fg, and a terminal it cannot drive, from an interactive shell and
from a `sh` script. Whatever the way, the terminal's modes must be as they
were before the run, and a script that ran tarbik goes on with its next
command."""

import dataclasses
import signal
import time
import unittest
from typing import Callable

import harness
import screens
from harness import Session
from screens import Screen


@dataclasses.dataclass
class Way:
    name: str
    state: str | None  # where the run is (screens.go_to); None: it runs by itself
    act: Callable[[unittest.TestCase, Session, Screen | None], None]
    status: int
    typed: str = ""  # typed at the prompt of the state first
    session: dict = dataclasses.field(default_factory=dict)
    autowrap: bool = True  # autowrap switched on again at the end
    cursor_visible: bool | None = True  # None: not looked at


# --- the ways out ---------------------------------------------------------


def farewell(test, s, screen):
    s.keys("Escape")
    s.wait_for(screens.at_farewell, what="the farewell")


def ctrl_c(test, s, screen):
    row, column = screen.cursor
    s.keys("C-c")
    test.assertEqual(s.wait_exit(), 255)
    after = s.shell_ready()
    if row < screens.ROWS:
        test.assertEqual(after.row(row), (screen.left_of(row, column) + "^C").rstrip(), "^C at the cursor")
        test.assertEqual(after.cursor[0], row + 1, "the line end after ^C")
        test.assertEqual(after.rows[: row - 1], screen.rows[: row - 1], "the rows above are kept")
    else:
        # On the bottom row the line end scrolls the screen up by one.
        test.assertEqual(after.row(row - 1), (screen.left_of(row, column) + "^C").rstrip(), "^C at the cursor")
        test.assertEqual(after.rows[: row - 2], screen.rows[1 : row - 1], "the screen scrolled by one row")
        test.assertEqual(after.cursor[0], row)


def by_signal(sig):
    def act(test, s, screen):
        s.kill(sig)

    return act


def hang_up(test, s, screen):
    mark = len(s.log())
    s.kill(signal.SIGHUP)
    s.wait_exit()
    s.shell_ready()
    written = s.log()[mark:]
    # Only the shell writes after the hang-up: none of tarbik's mode resets.
    for sequence in (b"\x1b[?7h", b"\x1b[?25h", b"\x1b(B", b"^C"):
        test.assertNotIn(sequence, written)


def runs_by_itself(test, s, screen):
    pass


def ends_drawn(test, s, screen):
    """Nothing to read: the menu drawn, then the end of the input."""
    s.wait_exit()
    test.assertIn(b"TARBIK", s.log(), "the menu was drawn")


def ends_unseen(test, s, screen):
    """Neither keys nor a screen: the end of the input, nothing written to
    the terminal."""
    s.wait_exit()
    test.assertNotIn(b"TARBIK", s.log(), "nothing of the program on the terminal")


def piped_run_to_the_farewell(test, s, screen):
    s.wait_for(screens.at_farewell, what="the farewell")


def ends_below(question_row, question):
    """The keyboard goes away at a question: the shell's next line starts on
    the row below it, not behind it."""

    def act(test, s, screen):
        after = s.shell_ready()
        test.assertEqual(after.row(question_row), question, "the question as it was")
        test.assertEqual(after.cursor[0], question_row + 1, "the shell's prompt on the row below")
        test.assertEqual(after.row(question_row + 1), harness.PROMPT.rstrip())

    return act


def suspend_and_resume(finish):
    def act(test, s, screen):
        before = screen.rows
        s.keys("C-z")
        stopped = s.wait_for(
            lambda sc: sc.contains("Stopped") and sc.row(sc.cursor[0]).startswith(harness.PROMPT.rstrip()),
            what="the shell's report of the stopped job",
        )
        test.assertIsNone(s.status(), "stopped, not ended")
        test.assertTrue(stopped.cursor_visible, "cursor shown while suspended")
        test.assertTrue(s.autowrap_on(), "autowrap on while suspended")
        s.type("fg")
        s.keys("Enter")
        resumed = s.wait_for(lambda sc: sc.rows == before and sc.cursor == screen.cursor, what="the screen redrawn")
        test.assertEqual(resumed.rows, before)
        finish(test, s)

    return act


def escape_to_farewell(test, s):
    # Escape alone is taken at once only in raw mode again: no Enter needed.
    s.keys("Escape")
    s.wait_for(screens.at_farewell, what="the farewell")


def on_to_the_sheet(test, s):
    s.keys("Enter")
    s.wait_for(screens.at_profession_prompt, what="the profession prompt")
    screens.answer(s, "1", lambda sc: sc.row(10).endswith("-> 1"))
    screen = s.wait_for(screens.at_sheet, what="the sheet")
    test.assertEqual(screen.row(1), "Rasa a povolani: TRPASLIK VALECNIK", "the typed 3 survived the suspension")
    s.type("k")


def dumb_terminal(test, s, screen):
    s.wait_exit()
    lines = s.stderr().splitlines(keepends=True)
    test.assertEqual(len(lines), 1, f"one line on standard error: {s.stderr()!r}")
    test.assertTrue(lines[0].endswith("\n") and lines[0].strip().isascii() and lines[0].strip())
    test.assertNotIn(b"TARBIK - program", s.log(), "no menu on a dumb terminal")


WAYS = [
    Way("farewell from the menu", "menu", farewell, 0),
    Way("Ctrl-C at the menu", "menu", ctrl_c, 255),
    Way("Ctrl-C at the race prompt", "race", ctrl_c, 255, typed="12"),
    Way("Ctrl-C at the profession prompt", "profession", ctrl_c, 255),
    Way("Ctrl-C at the sheet", "sheet", ctrl_c, 255),
    Way("Ctrl-C at the export prompt", "export", ctrl_c, 255, typed="ab"),
    # Ctrl-C is a key to tarbik, not a signal to the whole process group: the
    # script that started it lives on.
    Way("Ctrl-C at the menu, run from a sh script", "menu", ctrl_c, 255, session={"from_script": True}),
    Way("Ctrl-C at the race prompt, run from a sh script", "race", ctrl_c, 255, typed="12",
        session={"from_script": True}),
    Way("Ctrl-C at the sheet, run from a sh script", "sheet", ctrl_c, 255, session={"from_script": True}),
    Way("SIGINT from outside at the sheet, run from a sh script", "sheet", by_signal(signal.SIGINT), 255,
        session={"from_script": True}),
    Way("SIGTERM at the sheet", "sheet", by_signal(signal.SIGTERM), 128 + signal.SIGTERM),
    Way("SIGHUP at the race prompt", "race", hang_up, 128 + signal.SIGHUP, autowrap=False, cursor_visible=None),
    Way("SIGQUIT at the menu", "menu", by_signal(signal.SIGQUIT), 128 + signal.SIGQUIT),
    Way("SIGSEGV at the export prompt", "export", by_signal(signal.SIGSEGV), 128 + signal.SIGSEGV),
    Way("SIGABRT at the profession prompt", "profession", by_signal(signal.SIGABRT), 128 + signal.SIGABRT),
    Way("SIGBUS at the menu", "menu", by_signal(signal.SIGBUS), 128 + signal.SIGBUS),
    Way("SIGILL at the sheet", "sheet", by_signal(signal.SIGILL), 128 + signal.SIGILL),
    Way("SIGFPE at the race prompt", "race", by_signal(signal.SIGFPE), 128 + signal.SIGFPE),
    Way("standard input /dev/null", None, runs_by_itself, 1, session={"stdin": "null"}),
    # A closed descriptor is opened onto /dev/null before the program opens
    # anything of its own, so that it never reads its own pipe as the keys.
    Way("standard input closed", None, ends_drawn, 1, session={"stdin": "closed"}),
    Way("standard input and output closed", None, ends_unseen, 1, session={"stdin": "closed, and the output"}),
    Way("piped keys to the farewell", None, piped_run_to_the_farewell, 0, session={"stdin": b"\r1\r1\rk"}),
    Way("piped keys that end at the race prompt", None, ends_below(12, "Napis cislo od 1 do 7 ->"), 1,
        session={"stdin": b"\r"}),
    Way("piped keys that end at the profession prompt", None, ends_below(10, " Napis cislo od 1 do 5 -> 1"), 1,
        session={"stdin": b"\r3\r1"}),
    Way("Ctrl-Z at the menu, fg, Escape", "menu", suspend_and_resume(escape_to_farewell), 0),
    Way("Ctrl-Z at the race prompt, fg, Enter", "race", suspend_and_resume(on_to_the_sheet), 0, typed="3"),
    Way("Ctrl-Z at the menu, run from a sh script, fg, Escape", "menu", suspend_and_resume(escape_to_farewell), 0,
        session={"from_script": True}),
    Way("TERM=dumb", None, dumb_terminal, 1, session={"env": {"TERM": "dumb"}, "capture_stderr": True}),
]


class WaysOut(unittest.TestCase):
    def test_ways_out(self):
        for way in WAYS:
            with self.subTest(way.name), Session(**way.session) as s:
                screen = None
                if way.state is not None:
                    screens.go_to(s, way.state)
                    if way.typed:
                        s.type(way.typed)
                    cursor_row = {"race": 12, "profession": 10, "export": 3}.get(way.state)
                    screen = s.wait_for(
                        lambda sc: not way.typed or sc.row(cursor_row).endswith(way.typed), what="the typed text"
                    )
                way.act(self, s, screen)
                status = s.wait_exit()
                ended_by = f", ended by {harness.signal_name(status - 128)}" if status > 128 else ""
                self.assertEqual(status, way.status, f"exit status{ended_by}")
                if way.session.get("from_script"):
                    self.assertEqual(s.script_saw(), way.status, "the script's next command ran and saw the status")
                before, after = s.stty()
                self.assertIsNotNone(before)
                self.assertEqual(before, after, "terminal modes (stty -g) as before the run")
                shell = s.shell_ready()
                if way.cursor_visible is not None:
                    self.assertEqual(shell.cursor_visible, way.cursor_visible, "cursor shown")
                self.assertEqual(s.autowrap_on(), way.autowrap,
                                 "autowrap on again" if way.autowrap else "nothing written after the hang-up")

    def test_ctrl_c_during_the_farewell_pause_leaves_the_farewell_as_it_is(self):
        # After the farewell's pause there is no key read and no screen write
        # for a Ctrl-C to be acted on at: status 0, the farewell untouched,
        # the shell's prompt at the start of row 4. The key is typed as soon
        # as the farewell is seen and 400 ms after; it counts only if tarbik
        # was still running when tmux had written it, and a late one is
        # tried again a little earlier (a busy machine shows the farewell
        # late, and the pause began before it was seen).
        for delay in (0.0, 0.4):
            with self.subTest(delay=delay):
                for attempt in range(5):
                    with Session() as s:
                        screens.go_to(s, "menu")
                        s.keys("Escape")
                        farewell = s.wait_for(screens.at_farewell, what="the farewell")
                        seen = time.monotonic()
                        time.sleep(max(0.0, delay - 0.1 * attempt - (time.monotonic() - seen)))
                        s.keys("C-c")
                        if s.process_state() in (None, "Z"):
                            continue  # too late: tarbik had ended
                        self.assertEqual(s.wait_exit(), 0, "exit status")
                        after = s.shell_ready()
                        self.assertEqual(after.rows[:3], farewell.rows[:3], "the farewell as it was")
                        self.assertEqual(after.row(4), harness.PROMPT.rstrip(), "the prompt on row 4, no ^C")
                        self.assertEqual(after.cursor, (4, len(harness.PROMPT) + 1))
                        self.assertNotIn(b"^C", s.log())
                        before, after_modes = s.stty()
                        self.assertEqual(before, after_modes, "terminal modes as before the run")
                        break
                else:
                    self.fail("the key never came within the pause")

    def test_continued_in_the_background_it_waits_for_fg(self):
        # After Ctrl-Z and bg the terminal is the shell's: the program draws
        # nothing over the prompt and reads none of the keys typed at it, so
        # it runs on rather than stopping on SIGTTIN; fg brings the screen
        # back whole.
        with Session() as s:
            screens.go_to(s, "sheet")
            before = s.screen()
            s.keys("C-z")
            s.wait_for(lambda sc: sc.contains("Stopped") and sc.row(sc.cursor[0]) == harness.PROMPT.rstrip(),
                       what="the shell's report of the stopped job")
            s.wait_state("T")
            start = s.mark_log()
            s.type("bg")
            s.keys("Enter")
            s.wait_for(lambda sc: any(r.endswith("&") for r in sc.rows), what="the shell's report of the job in the background")
            # Continued and waiting again: whatever it draws on being
            # continued has been written by now.
            s.wait_state("S")
            self.assertEqual(s.run_in_shell("echo typed at the shell"), "typed at the shell\n")
            # It looks at the terminal now and then, so it may be caught
            # running (R) as well as waiting (S), but never stopped (T).
            self.assertIn(s.process_state(), ("S", "R"), "running in the background, not stopped for input")
            end = s.mark_log()
            written = s.log()[start:end]
            self.assertNotIn(b"TARBIK", written, "no screen drawn in the background")
            self.assertNotIn(b"\x1b[?7l", written, "no modes set in the background")
            s.type("fg")
            s.keys("Enter")
            resumed = s.wait_for(lambda sc: sc.rows == before.rows and sc.cursor == before.cursor,
                                 what="the sheet drawn whole again")
            self.assertEqual(resumed.rows, before.rows)
            s.type("k")
            self.assertEqual(s.wait_exit(), 0)
            before_modes, after_modes = s.stty()
            self.assertEqual(before_modes, after_modes, "terminal modes as before the run")

    def test_stop_after_the_shell_has_taken_the_terminal_back(self):
        # Started from a launcher script, Ctrl-Z stops the script at once and
        # its shell takes the terminal back while tarbik is still putting the
        # terminal's modes back. Here the two steps are taken one after the
        # other, so that the order does not depend on timing: the script
        # first, then tarbik. After fg the program must go on where it was.
        with Session() as s:
            screens.go_to(s, "menu")
            s.signal_wrapper(signal.SIGTSTP)
            s.wait_for(lambda sc: sc.contains("Stopped") and sc.row(sc.cursor[0]) == harness.PROMPT.rstrip(),
                       what="the shell's report of the stopped job")
            s.kill(signal.SIGTSTP)
            s.wait_state("T")
            s.type("fg")
            s.keys("Enter")
            screen = s.wait_for(screens.at_menu, what="the menu redrawn after fg")
            self.assertEqual(screen.rows, screens.MENU)
            s.keys("Escape")
            s.wait_for(screens.at_farewell, what="the farewell")
            self.assertEqual(s.wait_exit(), 0)
            before, after = s.stty()
            self.assertEqual(before, after)


if __name__ == "__main__":
    harness.main()
