"""A session leaves nothing running: when a test fails inside it, its tmux
server, the shell of its pane and tarbik are gone once the session is
closed; when the test process itself is killed (as CTest kills a test whose
time is up), its reaper ends them."""

import os
import signal
import subprocess
import sys
import unittest

import harness
import reaper
import screens
from harness import Session
from poll import Timeout, poll

# A test process that starts a session, says which processes it has, and
# then waits for a screen that never comes.
HANGING_TEST = """
import sys
import harness, screens
harness.set_binary(sys.argv[1])
with harness.Session() as s:
    s.wait_for(screens.at_menu, what="the main menu")
    print(*s.sessions, s.pid, s.tmp, flush=True)
    s.wait_for("never shown", timeout=600)
"""


class CleanUp(unittest.TestCase):
    def assert_all_gone(self, sessions, tarbik, folder):
        left = poll(lambda: reaper.session_processes(sessions), lambda found: not found, what="the sessions' end",
                    seen=lambda found: f"still running: {found}")
        self.assertEqual(left, [])
        self.assertFalse(reaper.alive(tarbik), "tarbik is gone")
        poll(lambda: not os.path.exists(folder), what=f"{folder} removed")

    def test_a_failed_wait_leaves_nothing_running(self):
        s = Session()
        with self.assertRaises(Timeout):
            with s:
                s.wait_for(screens.at_menu, what="the main menu")
                tarbik = s.pid
                running = reaper.session_processes(s.sessions)
                self.assertIn(tarbik, running)
                self.assertIn(s.sessions[0], running, "the tmux server")
                s.wait_for("never shown", timeout=1)
        self.assert_all_gone(s.sessions, tarbik, s.tmp)

    def test_a_killed_test_process_leaves_nothing_running(self):
        env = {**os.environ, "PYTHONPATH": os.path.dirname(os.path.abspath(harness.__file__))}
        with subprocess.Popen([sys.executable, "-c", HANGING_TEST, harness.binary()], stdout=subprocess.PIPE,
                              env=env, text=True) as test:
            try:
                line = test.stdout.readline().split()
                self.assertEqual(len(line), 4, "the test process's session started")
                server, pane, tarbik = (int(n) for n in line[:3])
                self.assertTrue(reaper.alive(tarbik))
                test.send_signal(signal.SIGKILL)
            finally:
                test.kill()
        self.assert_all_gone([server, pane], tarbik, line[3])


if __name__ == "__main__":
    harness.main()
