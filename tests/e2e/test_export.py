"""Export from the sheet: the export screen, the file's exact bytes (built
from the values read off the sheet screen), the name rules, and a failed
export followed by a good name."""

import os
import tempfile
import unittest

import harness
import screens
from harness import Session
from screens import FG, BG

def files_under(top):
    found = []
    for root, dirs, files in os.walk(top):
        for name in dirs + files:
            found.append(os.path.relpath(os.path.join(root, name), top))
    return sorted(found)


class Export(unittest.TestCase):
    def start_export(self, s, race=3, profession=1):
        sheet = screens.read_sheet(screens.go_to(s, "sheet", race, profession))
        s.type("e")
        screen = s.wait_for(screens.at_export_prompt, what="the export prompt")
        return sheet, screen

    def finish(self, s):
        s.wait_for(screens.at_farewell, what="the farewell after the export")
        self.assertEqual(s.wait_exit(), 0)
        before, after = s.stty()
        self.assertEqual(before, after)

    def test_export_screen(self):
        with Session() as s:
            _, screen = self.start_export(s)
            self.assertEqual(screen.rows, [screens.EXPORT_TITLE, "", screens.EXPORT_ASK.rstrip()] + [""] * 22, screen.dump())
            self.assertEqual(screen.colours_of(1), {(FG[13], BG[0])})
            self.assertEqual(screen.colours_of(3), {(FG[14], BG[0])})
            s.type("abc")
            screen = s.wait_for(lambda sc: sc.row(3) == screens.EXPORT_ASK + "abc", what="the typed name")
            self.assertEqual(screen.colours_of(3, 71, 73), {(FG[14], BG[0])}, "the name is typed in yellow")
            self.assertEqual(screen.cursor, (3, 74))
            s.keys("Enter")
            self.finish(s)
            plain = screens.strip_escapes(s.log())
            after_name = plain[plain.rindex(b"TXT:") :]
            for earlier, later in [(b"abc", b"Ukladam..."), (b"Ukladam...", b"Ulozeno."),
                                   (b"Ulozeno.", screens.FAREWELL[0].encode())]:
                self.assertIn(earlier, after_name)
                self.assertIn(later, after_name)
                self.assertLess(after_name.index(earlier), after_name.index(later), f"{earlier!r} before {later!r}")

    def test_file_bytes_match_the_sheet(self):
        # race, profession, typed name, file created
        cases = [
            (3, 1, "dwarf", "dwarf.txt"),
            (4, 4, "elf", "elf.txt"),
            (1, 5, "abcdefghij", "abcdefgh.txt"),
            (7, 3, "NAME.TXT", "NAME.TXT.txt"),
            (5, 2, "", ".txt"),
            (2, 4, " a b", " a b.txt"),
        ]
        for race, profession, typed, file_name in cases:
            with self.subTest(typed=typed), Session() as s:
                sheet, _ = self.start_export(s, race, profession)
                screens.answer(s, typed, lambda sc: (sc.row(3) + sc.row(4)) == (screens.EXPORT_ASK + typed).rstrip())
                self.finish(s)
                self.assertEqual(files_under(s.workdir), [file_name])
                with open(os.path.join(s.workdir, file_name), "rb") as f:
                    data = f.read()
                self.assertEqual(data, screens.expected_file(sheet))
                self.assertEqual(data.count(b"\r\n"), 27)

    def test_czech_letters_in_the_name(self):
        # tarbik's locale, typed, echoed, file created: in a UTF-8 locale a
        # letter outside ASCII is one of the 8 characters and is in the name
        # as typed; in the C locale it is not taken at all.
        cases = [
            ({}, "Krčma", "Krčma", "Krčma.txt"),
            ({}, "Příšerník", "Příšerník", "Příšerní.txt"),
            ({"LANG": "C", "LC_ALL": "C"}, "Krčma", "Krma", "Krma.txt"),
        ]
        for env, typed, echo, file_name in cases:
            with self.subTest(env=env, typed=typed), Session(env=env) as s:
                sheet, _ = self.start_export(s, 3, 1)
                s.type(typed)
                screen = s.wait_for(lambda sc: sc.row(3) == screens.EXPORT_ASK + echo, what=f"the echo {echo!r}")
                self.assertEqual(screen.cursor, (3, len(screens.EXPORT_ASK) + len(echo) + 1), screen.dump())
                s.keys("Enter")
                self.finish(s)
                self.assertEqual(files_under(s.workdir), [file_name])
                with open(os.path.join(s.workdir, file_name), "rb") as f:
                    self.assertEqual(f.read(), screens.expected_file(sheet))

    def test_existing_file_is_replaced(self):
        with Session() as s:
            old = os.path.join(s.workdir, "old.txt")
            with open(old, "wb") as f:
                f.write(b"x" * 5000)
            sheet, _ = self.start_export(s, 6, 2)
            screens.answer(s, "old", lambda sc: sc.row(3).endswith("TXT: old"))
            self.finish(s)
            with open(old, "rb") as f:
                self.assertEqual(f.read(), screens.expected_file(sheet))

    def test_failed_export_then_a_good_name(self):
        # what is in the directory first, the name that fails, the reason shown
        cases = [
            (None, "nodir/x", "adresar neexistuje"),
            ("dir", "taken", "pod timto nazvem je adresar"),
            ("file", "plain/x", "cast cesty neni adresar"),
        ]
        # A folder that is there but takes no new file: not "missing".
        if os.path.isdir("/proc"):
            cases.append((None, "/proc/x", "system souboru takovy nazev neprijme"))
        for setup, bad, reason in cases:
            with self.subTest(name=bad), Session() as s:
                if setup == "dir":
                    os.mkdir(os.path.join(s.workdir, bad + ".txt"))
                elif setup == "file":
                    with open(os.path.join(s.workdir, bad.split("/")[0]), "w"):
                        pass
                present = files_under(s.workdir)
                sheet, _ = self.start_export(s)
                screens.answer(s, bad, lambda sc: sc.row(3).endswith("TXT: " + bad))
                message = f"Soubor {bad}.txt nelze ulozit: {reason}."
                screen = s.wait_for(lambda sc: sc.row(5) == message and screens.at_export_retry(sc, 6),
                                    what="the failure message and the prompt again")
                self.assertEqual(screen.row(4), "Ukladam...")
                self.assertEqual(screen.colours_of(5), {(FG[12], BG[0])}, "the failure is shown in light red")
                self.assertEqual(screen.colours_of(6), {(FG[14], BG[0])}, "the prompt again in yellow")
                self.assertEqual(files_under(s.workdir), present, "nothing created under the bad name")
                self.assertIsNone(s.status(), "the program goes on after a failed export")

                screens.answer(s, "good", lambda sc: sc.row(6).endswith("TXT: good"))
                self.finish(s)
                self.assertEqual(files_under(s.workdir), sorted(present + ["good.txt"]))
                with open(os.path.join(s.workdir, "good.txt"), "rb") as f:
                    self.assertEqual(f.read(), screens.expected_file(sheet))

    def test_a_file_size_limit_keeps_the_old_text_of_a_file_and_of_its_links(self):
        # With ulimit -f 0 no save can succeed: an existing file, whether it
        # is replaced beside itself or rewritten in place through a link,
        # keeps its old text and its links, and the reason is the same.
        old = b"x" * 5000

        def plain(work):
            with open(os.path.join(work, "old.txt"), "wb") as f:
                f.write(old)

        def hard_link(work):
            with open(os.path.join(work, "first.txt"), "wb") as f:
                f.write(old)
            os.link(os.path.join(work, "first.txt"), os.path.join(work, "old.txt"))

        def symbolic_link(work):
            os.mkdir(os.path.join(work, "data"))
            with open(os.path.join(work, "data", "real.txt"), "wb") as f:
                f.write(old)
            os.symlink("data/real.txt", os.path.join(work, "old.txt"))

        def links(work):
            name = os.path.join(work, "old.txt")
            return os.path.islink(name) and os.readlink(name), os.stat(name).st_nlink

        with tempfile.TemporaryDirectory() as wrapper_dir:
            wrapper = os.path.join(wrapper_dir, "tarbik-limited")
            with open(wrapper, "w") as f:
                f.write(f'#!/bin/sh\nulimit -f 0\nexec {harness.binary()!r} "$@"\n')
            os.chmod(wrapper, 0o755)
            program = harness.binary()
            harness.set_binary(wrapper)
            try:
                for make in (plain, hard_link, symbolic_link):
                    with self.subTest(make.__name__), Session() as s:
                        make(s.workdir)
                        present, linked = files_under(s.workdir), links(s.workdir)
                        self.start_export(s)
                        screens.answer(s, "old", lambda sc: sc.row(3).endswith("TXT: old"))
                        message = "Soubor old.txt nelze ulozit: soubor by byl prilis velky."
                        screen = s.wait_for(lambda sc: sc.row(5) == message and screens.at_export_retry(sc, 6),
                                            what="the failure and the prompt again, with no second line")
                        self.assertNotIn("Puvodni obsah", screen.dump())
                        self.assertEqual(files_under(s.workdir), present, "nothing left beside the name")
                        self.assertEqual(links(s.workdir), linked, "the link as it was")
                        with open(os.path.join(s.workdir, "old.txt"), "rb") as f:
                            self.assertEqual(f.read(), old, "the old text whole")
                        s.keys("C-c")
                        self.assertEqual(s.wait_exit(), 255)
            finally:
                harness.set_binary(program)

    def test_export_from_piped_keys(self):
        # Keys from a pipe, lines ended by LF: a whole run with an export.
        with Session(stdin=b"\n3\n1\nepiped\n") as s:
            self.assertEqual(s.wait_exit(), 0)
            s.wait_for(screens.at_farewell, what="the farewell")
            with open(os.path.join(s.workdir, "piped.txt"), "rb") as f:
                data = f.read()
            self.assertTrue(data.startswith(b"OSOBNI DENIK\r\n\r\nRasa a povolani: TRPASLIK VALECNIK\r\n"), data)
            self.assertEqual(data.count(b"\r\n"), 27)


if __name__ == "__main__":
    harness.main()
