"""Each frame reaches the terminal in one write: the output goes to a
packet socket, where every write() arrives as one packet, so the number and
content of the writes are seen exactly, whatever the timing."""

import os
import socket
import subprocess
import unittest

import harness

START_MODES = b"\x1b[?7l"
RESTORE_MODES = b"\x1b(B\x1b[0m\x1b[?7h\x1b[?25h"


def writes_of(keys: bytes, term: str = "xterm-256color") -> tuple[int, list[bytes]]:
    """Runs tarbik with `keys` on standard input; its exit status and writes."""
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    with ours:
        with theirs:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": term, "LANG": "C.UTF-8"}
            process = subprocess.Popen([harness.binary()], stdin=subprocess.PIPE, stdout=theirs, env=env)
        process.stdin.write(keys)
        process.stdin.close()
        packets = []
        ours.settimeout(60)
        while packet := ours.recv(1 << 20):
            packets.append(packet)
        return process.wait(timeout=60), packets


class Writes(unittest.TestCase):
    def test_the_start_modes_go_out_with_the_banner_and_each_screen_in_one_write(self):
        status, packets = writes_of(b"\x1b")  # Escape at the menu: the farewell
        self.assertEqual(status, 0)
        self.assertEqual(len(packets), 4, [p[:40] for p in packets])
        banner, menu, farewell, restore = packets
        self.assertTrue(banner.startswith(START_MODES), banner)
        self.assertIn(b"Tarbik verze 2.0b", banner)
        self.assertIn(b"TARBIK - program na generovani", menu)
        self.assertIn(b"Konec programu", menu)
        self.assertIn(b"E-mail: tarbik@example.org", farewell)
        self.assertEqual(restore, RESTORE_MODES)

    def test_a_whole_session_sends_one_write_per_screen(self):
        status, packets = writes_of(b"\r1\r1\rk")
        self.assertEqual(status, 0)
        starts = [p for p in packets if p.startswith(START_MODES)]
        self.assertEqual(len(starts), 1, "the start modes once, in the first write")
        sheets = [p for p in packets if b"Rasa a povolani:" in p]
        self.assertEqual(len(sheets), 1, "the sheet in one write")
        self.assertIn(b"Co chcete", sheets[0])

    def test_term_dumb_is_refused_only_on_a_terminal(self):
        # Its output a socket, not a terminal: the program runs as on any
        # other terminal type, screens and all.
        status, packets = writes_of(b"\x1b", term="dumb")
        self.assertEqual(status, 0)
        self.assertEqual(len(packets), 4, [p[:40] for p in packets])
        self.assertIn(b"TARBIK - program na generovani", packets[1])
        self.assertIn(b"E-mail: tarbik@example.org", packets[2])
        self.assertEqual(packets[3], RESTORE_MODES)


if __name__ == "__main__":
    harness.main()
