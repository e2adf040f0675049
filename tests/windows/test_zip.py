"""The Windows zip as a player gets it: tarbik.exe with the players' README,
LICENSE and the notices of the libraries linked into the program, each text
in CR LF lines; an executable that needs no DLL beside the system's own,
says it runs from Vista on, and carries its icon and version resource.

NOTICES.txt is held against what the linker put into tarbik.exe: each
object of the runtime libraries that its map names is looked up by its
source file (from its debugging information) in Debian's copyright file of
MinGW-w64, and the text of every licence found there that asks for its
notice must stand in NOTICES.txt, word for word.

The permission notices of the C++ headers that the build read (HP's and
SGI's, of libstdc++'s templates) must stand in NOTICES.txt too, each with its
holder.

Usage: python3 test_zip.py <zip> <LICENSE> <objdump> <windres> <linker map>
<ar> <MinGW-w64 copyright file> <build directory (Ninja)>"""

import fnmatch
import header_notices
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

ZIP = LICENSE = OBJDUMP = WINDRES = MAP = AR = COPYRIGHT = BUILD = ""
VERSION = "2.0b"
FOLDER = f"tarbik-{VERSION}"
NAMES = ["LICENSE", "NOTICES.txt", "README.txt", "tarbik.exe"]
# DLLs every Windows has: the kernel and the C runtime.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}
# Licences that ask for no notice to go with a program.
NO_NOTICE = {"public-domain"}
# GCC's own runtime, built without the source names: the GPL with the
# runtime library exception, whose text NOTICES.txt carries.
GCC_RUNTIME = {"libstdc++.a", "libsupc++.a", "libgcc.a", "libgcc_eh.a", "crtbegin.o", "crtend.o"}
# Import libraries of Windows' DLLs: the calls' names only.
IMPORT_LIBRARIES = re.compile(r"lib(kernel32|msvcrt|user32|advapi32|shell32)\.a$")


def words(text):
    return " ".join(text.split())


def debian_copyright(path):
    """Debian's machine-readable copyright file: its (patterns, licence)
    pairs in order, and the text of each licence by its name."""
    with open(path, encoding="utf-8") as f:
        paragraphs = f.read().split("\n\n")
    files, texts = [], {}
    for paragraph in paragraphs:
        fields, name = {}, None
        for line in paragraph.splitlines():
            if line[:1] in (" ", "\t"):
                if name is not None:
                    fields[name] += "\n" + line.strip()
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if "License" not in fields:
            continue
        licence, _, text = fields["License"].partition("\n")
        text = "\n".join("" if line == "." else line for line in text.splitlines())
        if text:
            texts[licence] = text
        if "Files" in fields:
            files.append((fields["Files"].split(), licence))
    return files, texts


def licence_of(source, files):
    """The licence of a source file: the last paragraph whose pattern fits."""
    found = None
    for patterns, licence in files:
        if any(fnmatch.fnmatchcase(source, pattern) for pattern in patterns):
            found = licence
    return found


def linked_objects(map_path):
    """(archive or object file, member) of every object the linker map says
    it loaded; member is None for an object file given as such."""
    with open(map_path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    members = set(re.findall(r"(?m)^(\S+\.a)\(([^)]+)\)$", text.split("\nDiscarded input sections")[0]))
    loaded = set(re.findall(r"(?m)^LOAD (\S+\.o)$", text))
    return sorted(members) + sorted((path, None) for path in loaded)


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="tarbik-zip-")
        with zipfile.ZipFile(ZIP) as z:
            cls.names = sorted(z.namelist())
            z.extractall(cls.dir)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def read(self, name):
        with open(os.path.join(self.dir, FOLDER, name), "rb") as f:
            return f.read()

    def lines(self, name):
        """The lines of a text file of the zip, each checked to end in CR LF."""
        data = self.read(name)
        self.assertTrue(data.endswith(b"\r\n"), name)
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), f"{name}: every line ends in CR LF")
        self.assertEqual(data.count(b"\r"), data.count(b"\r\n"), f"{name}: no CR alone")
        return data.decode("ascii").split("\r\n")[:-1]

    def test_the_files_in_their_folder(self):
        self.assertEqual(self.names, [f"{FOLDER}/"] + [f"{FOLDER}/{name}" for name in NAMES])

    def test_the_players_readme(self):
        lines = self.lines("README.txt")
        too_long = [line for line in lines if len(line) > 80]
        self.assertEqual(too_long, [], "lines of at most 80 characters")
        self.assertEqual(lines[0], f"TARBIK {VERSION} - generator osobniho deniku do DrD")
        self.assertEqual(lines[1], "=" * len(lines[0]))
        text = "\n".join(lines)
        self.assertIn("pripona .txt", text, "the extension as the program writes it")
        self.assertNotIn(".TXT", text)
        for name in NAMES:
            self.assertRegex(text, rf"(?m)^  {re.escape(name)} ", f"the README names {name}")
        for words in ("tarbik /?", "Okno je male: ...", "Krcma", "Ctrl+C"):
            self.assertIn(words, text)

    def test_the_licence_and_the_notices(self):
        with open(LICENSE, encoding="ascii") as f:
            self.assertEqual(self.lines("LICENSE"), f.read().split("\n")[:-1], "the project's LICENSE")
        notices = "\n".join(self.lines("NOTICES.txt"))
        for words in ("Zope Public License (ZPL) Version 2.1", "Copyright (c) 2009-2016 the mingw-w64 project",
                      "MinGW-w64 winpthreads", "Copyright (c) 2011-2016 mingw-w64 project",
                      "Copyright (c) 2010 Lockless Inc.", "GCC RUNTIME LIBRARY EXCEPTION\n\nVersion 3.1"):
            self.assertIn(words, notices)

    def test_the_notices_carry_those_of_the_headers_templates(self):
        deps = subprocess.run(["ninja", "-C", BUILD, "-t", "deps"], capture_output=True, text=True, check=True,
                              timeout=600).stdout
        found = header_notices.header_notices(deps)
        self.assertIn("Hewlett-Packard Company", found, "the headers of <vector> and <algorithm> carry HP's notice")
        notices = "\n".join(self.lines("NOTICES.txt"))
        for holder, (years, permission) in found.items():
            with self.subTest(holder=holder):
                self.assertTrue(header_notices.words(permission) in header_notices.words(notices),
                                f"{holder}'s permission notice")
                named = re.findall(rf"^Copyright \(c\) ([0-9]{{4}})(?:-([0-9]{{4}}))?\n{re.escape(holder)}$", notices,
                                   re.M)
                self.assertTrue(named, f"a Copyright line of {holder}")
                first, last = int(named[0][0]), int(named[0][1] or named[0][0])
                self.assertTrue(first <= min(years) and max(years) <= last, (holder, sorted(years), first, last))

    def test_the_notices_cover_every_runtime_object_linked_in(self):
        files, texts = debian_copyright(COPYRIGHT)
        notices = words("\n".join(self.lines("NOTICES.txt")))
        needed = {}  # licence: the objects that ask for it
        unknown = []
        work = tempfile.mkdtemp(prefix="tarbik-objects-")
        try:
            for path, member in linked_objects(MAP):
                library = os.path.basename(path)
                if library.startswith("libtarbik") or IMPORT_LIBRARIES.search(library):
                    continue
                if library in GCC_RUNTIME:
                    needed.setdefault("GCC runtime library exception", set()).add(library)
                    continue
                obj = path
                if member is not None:
                    subprocess.run([AR, "x", path, member], cwd=work, check=True)
                    obj = os.path.join(work, member)
                info = subprocess.run([OBJDUMP, "--dwarf=info", obj], capture_output=True, text=True).stdout
                source = re.search(r"DW_AT_name\s*:\s*(?:\([^)]*\):\s*)?(\S+)", info)
                licence = licence_of(source.group(1).removeprefix("./"), files) if source else None
                if licence is None:
                    unknown.append(f"{library}({member})")
                else:
                    # "A and B": both texts apply.
                    for part in licence.split(" and "):
                        if part not in NO_NOTICE:
                            needed.setdefault(part, set()).add(source.group(1))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        self.assertEqual(unknown, [], "objects whose source and licence are not known")
        # The runtime as linked today: printf's number formatting (Keith
        # Marshall's and gdtoa's, Lucent), winpthreads (expat) and GCC's
        # libraries; its start-up is in the public domain.
        for licence in ("Keith-Marshall", "Lucent", "expat", "GCC runtime library exception"):
            self.assertIn(licence, needed, f"nothing under {licence} linked in: is the map read right?")
        self.assertIn("./mingw-w64-crt/gdtoa/gdtoa.c", needed["Lucent"])
        for licence, sources in sorted(needed.items()):
            text = "GCC RUNTIME LIBRARY EXCEPTION Version 3.1" if licence == "GCC runtime library exception" \
                else texts.get(licence)
            self.assertIsNotNone(text, f"no text of {licence} in {COPYRIGHT}")
            self.assertIn(words(text), notices, f"the {licence} notice, asked for by {sorted(sources)[:3]}")

    def test_the_executable_header(self):
        exe = os.path.join(self.dir, FOLDER, "tarbik.exe")
        header = subprocess.run([OBJDUMP, "-p", exe], check=True, capture_output=True, text=True).stdout
        fields = dict(re.findall(r"(?m)^(\w+)\s+(\S+)", header))
        self.assertEqual((fields["MajorSubsystemVersion"], fields["MinorSubsystemVersion"]), ("6", "0"), "Vista")
        self.assertEqual(fields["Subsystem"], "00000003", "a console program")
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", header)}
        self.assertLessEqual(dlls, SYSTEM_DLLS, "everything else is linked in")
        self.assertIn("GetTickCount64", header, "the call that needs Vista")

    def test_the_icon_and_the_version_resource(self):
        exe = os.path.join(self.dir, FOLDER, "tarbik.exe")
        rc = subprocess.run([WINDRES, "-i", exe, "-O", "rc"], check=True, capture_output=True, text=True).stdout
        group = re.search(r"(?s)1 14 /\* RT_GROUP_ICON \*/\nBEGIN\n(.*?)\nEND", rc)
        self.assertIsNotNone(group, "an icon")
        # Each image's width and height (256 written as 0), 1 plane, 32 bits.
        sizes = [(int(width, 8), int(height, 8)) for width, height in
                 re.findall(r'"\\(\d{3})\\(\d{3})\\000\\000", 1, 32', group.group(1))]
        self.assertEqual([(w or 256, h or 256) for w, h in sizes], [(16, 16), (32, 32), (48, 48), (256, 256)])
        with open(LICENSE, encoding="ascii") as f:
            copyright_line = next(line.strip() for line in f if line.startswith("Copyright "))
        values = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', rc))
        self.assertEqual(values["ProductName"], "Tarbik")
        self.assertEqual(values["ProductVersion"], VERSION)
        self.assertEqual(values["FileVersion"], VERSION)
        self.assertEqual(values["LegalCopyright"], copyright_line)
        self.assertEqual(values["OriginalFilename"], "tarbik.exe")
        self.assertIn("FILEVERSION 2, 0, 0, 0", rc)


def main():
    global ZIP, LICENSE, OBJDUMP, WINDRES, MAP, AR, COPYRIGHT, BUILD
    if len(sys.argv) < 9:
        sys.exit(f"usage: {sys.argv[0]} <zip> <LICENSE> <objdump> <windres> <linker map> <ar> <MinGW-w64 copyright>"
                 " <build directory> [unittest arguments]")
    ZIP, LICENSE, OBJDUMP, WINDRES, MAP, AR, COPYRIGHT, BUILD = sys.argv[1:9]
    unittest.main(argv=[sys.argv[0]] + sys.argv[9:], verbosity=2)


if __name__ == "__main__":
    main()
