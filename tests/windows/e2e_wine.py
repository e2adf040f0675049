"""One session of tarbik.exe under Wine in tmux, as a player on Windows has
it: the main menu, a race and a profession, the sheet, a re-roll and the
export (the file's bytes), the farewell with status 0; then a second run
ended by Ctrl-C at a prompt, with status 255. Last the command-line roll and
check with no console at all, standard output a pipe.

Usage: python3 e2e_wine.py <wine> <tarbik.exe>. Wine's prefix comes from
WINEPREFIX, which the caller makes (a fresh one, made here when unset)."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import harness
import screens

from screens import sheet_file

WINE = ""
EXE = ""


class WineSession(screens.Waits):
    DEFAULT_TIMEOUT = 60.0  # a first start of Wine in a fresh prefix takes a while

    def __init__(self, work):
        self.work = work
        self.socket = os.path.join(work, "tmux")
        self.status_file = os.path.join(work, "status")
        # Wine leaves the pane's interrupt key a signal to the whole process
        # group (it reaches tarbik.exe as CTRL_C_EVENT): the shell that waits
        # for the status must outlive it.
        command = (f"trap : INT; cd {shlex.quote(work)} && {shlex.quote(WINE)} {shlex.quote(EXE)}; "
                   f"echo $? > {shlex.quote(self.status_file)}; sleep 600")
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.setdefault("WINEDEBUG", "-all")
        subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                        "-y", "25", "sh", "-c", command], check=True, env=env)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stderr=subprocess.DEVNULL)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", self.socket, *args], check=True, capture_output=True, text=True).stdout

    def screen(self):
        return harness.capture_screen(self.tmux)

    def keys(self, *keys):
        subprocess.run(["tmux", "-S", self.socket, "send-keys", *keys], check=True)

    def type(self, text):
        subprocess.run(["tmux", "-S", self.socket, "send-keys", "-l", text], check=True)

    def log(self):
        return b""  # the pane's bytes are Wine's, not the program's

    def wait_exit(self):
        deadline = time.monotonic() + self.DEFAULT_TIMEOUT
        while time.monotonic() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(screens.POLL_INTERVAL)
        raise screens.Timeout("tarbik.exe did not end; the screen was:\n" + self.screen().dump())


class TarbikUnderWine(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tarbik-wine-")
        self.session = None

    def tearDown(self):
        if self.session is not None:
            self.session.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def start(self):
        self.session = WineSession(self.work)
        return self.session

    def test_a_whole_session_with_an_export(self):
        s = self.start()
        first = screens.go_to(s, "sheet", race=3, profession=1)
        self.assertEqual(first.row(1), "Rasa a povolani: TRPASLIK VALECNIK")

        # A re-roll draws a new sheet for the same race and profession.
        # The wait screen of the new pass can come and go between two looks
        # at the screen, so a sheet with other values counts as the re-roll too
        # (the same values again come once in thousands of re-rolls).
        s.type("n")
        s.wait_for(lambda sc: not screens.at_sheet(sc) or sc.rows != first.rows, what="the re-roll to begin")
        values = screens.read_sheet(s.wait_for(screens.at_sheet, what="the re-rolled sheet"))
        self.assertEqual((values["race_name"], values["profession_name"]), ("TRPASLIK", "VALECNIK"))

        s.type("e")
        s.wait_for(screens.at_export_prompt, what="the export prompt")
        screens.answer(s, "hrdina", lambda sc: sc.row(3) == screens.EXPORT_ASK + "hrdina")
        s.wait_for(screens.at_farewell, what="the farewell")
        self.assertEqual(s.wait_exit(), 0)

        names = [n for n in os.listdir(self.work) if n.lower().startswith("hrdina")]
        self.assertEqual(names, ["hrdina.txt"], os.listdir(self.work))
        with open(os.path.join(self.work, names[0]), "rb") as f:
            data = f.read()
        self.assertEqual(data.count(b"\r\n"), 27)
        self.assertEqual(data.count(b"\n"), 27, "every line ends in CR LF")
        self.assertEqual(data, screens.expected_file(values))

    def test_ctrl_c_at_a_prompt_ends_with_255(self):
        s = self.start()
        screens.go_to(s, "race")
        s.keys("C-c")
        screen = s.wait_for(lambda sc: sc.row(12) == "Napis cislo od 1 do 7 -> ^C", what="the ^C after the prompt")
        self.assertEqual(s.wait_exit(), 255, screen.dump())


class WithoutAConsole(unittest.TestCase):
    """The command-line roll and check (after the sessions, which start Wine cold)."""

    def run_exe(self, *args, cwd=None):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.setdefault("WINEDEBUG", "-all")
        return subprocess.run([WINE, EXE, *args], stdin=subprocess.DEVNULL, capture_output=True, env=env,
                              cwd=cwd, timeout=WineSession.DEFAULT_TIMEOUT, start_new_session=True)

    def test_roll_and_check_through_pipes(self):
        with tempfile.TemporaryDirectory(prefix="tarbik-wine-") as work:
            rolled = self.run_exe("--rasa", "trpaslik", "--povolani", "1", "--cas", "12:34:56.78")
            self.assertEqual(rolled.returncode, 0, rolled.stderr)
            # The bytes as they are: CR LF, and no CR added before it.
            self.assertEqual(rolled.stdout, sheet_file(3, 1, "12:34:56.78"))
            table = self.run_exe("--rasa", "3", "--povolani", "1", "--cas", "12:34:56.78", "--format", "csv")
            self.assertEqual(table.returncode, 0, table.stderr)
            self.assertEqual(table.stdout.count(b"\r\n"), 2)
            self.assertEqual(table.stdout.count(b"\n"), 2)
            with open(os.path.join(work, "trpaslik.txt"), "wb") as f:
                f.write(rolled.stdout)
            checked = self.run_exe("--overit", "trpaslik.txt", cwd=work)
            self.assertEqual(checked.returncode, 0, checked.stderr)
            self.assertTrue(checked.stdout.startswith(b"trpaslik.txt: odpovida pravidlum a hodiny ho mohou dat: "),
                            checked.stdout)
            wrong = self.run_exe("--rasa", "gnom", "--povolani", "1")
            self.assertEqual(wrong.returncode, 2)
            self.assertIn(b'tarbik: neznama rasa "gnom"', wrong.stderr)


def main():
    global WINE, EXE
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} <wine> <tarbik.exe> [unittest arguments]")
    WINE, EXE = sys.argv[1], os.path.realpath(sys.argv[2])
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed for this test")
    made = None
    if not os.environ.get("WINEPREFIX"):
        made = tempfile.mkdtemp(prefix="tarbik-wineprefix-")
        os.environ["WINEPREFIX"] = made
    try:
        program = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2, exit=False)
        status = 0 if program.result.wasSuccessful() else 1
    finally:
        if made is not None:
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
            shutil.rmtree(made, ignore_errors=True)
    sys.exit(status)


if __name__ == "__main__":
    main()
