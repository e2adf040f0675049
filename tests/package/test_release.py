"""A release as scripts/release leaves it in dist/: the files a download
page offers and nothing else, SHA256SUMS right for each of them, every
package built for the processor its name says, every member of every
archive at the commit's time (SOURCE_DATE_EPOCH), and the web page's zip
one folder that holds every file the page's service worker keeps.

    python3 test_release.py <dist folder> <SOURCE_DATE_EPOCH> [unittest arguments]
"""

import gzip
import hashlib
import io
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import zipfile

DIST = ""
EPOCH = 0
VERSION = "2.0b"
DEB_VERSION = "2.0b-1"
# The ELF machine numbers (e_machine) of the two Linux processors.
ELF_MACHINES = {"amd64": 62, "arm64": 183}
LINUX = {  # Debian architecture: (.deb, .tar.gz and its top folder)
    "amd64": (f"tarbik_{DEB_VERSION}_amd64.deb", f"tarbik-{VERSION}-Linux"),
    "arm64": (f"tarbik_{DEB_VERSION}_arm64.deb", f"tarbik-{VERSION}-Linux-arm64"),
}
WINDOWS_ZIP = f"tarbik-{VERSION}-win64.zip"
WEB_ZIP = f"tarbik-{VERSION}-web.zip"
WEB_FOLDER = f"tarbik-{VERSION}-web"


def read(name: str) -> bytes:
    with open(os.path.join(DIST, name), "rb") as f:
        return f.read()


def elf_machine(data: bytes) -> int:
    if data[:4] != b"\x7fELF":
        raise AssertionError("not an ELF file")
    return int.from_bytes(data[18:20], "little")


def zip_time(epoch: int) -> tuple:
    """The time of a zip's member made at `epoch`, as a zip holds it: UTC,
    not before 1980, in steps of two seconds."""
    t = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))
    return t[:5] + (t[5] - t[5] % 2,)


class Release(unittest.TestCase):
    def test_dist_holds_the_release_and_nothing_else(self):
        expected = {"SHA256SUMS", WINDOWS_ZIP, WEB_ZIP}
        for deb, top in LINUX.values():
            expected |= {deb, f"{top}.tar.gz"}
        self.assertEqual(sorted(os.listdir(DIST)), sorted(expected))

    def test_the_checksums_are_those_of_every_file(self):
        lines = read("SHA256SUMS").decode("ascii").splitlines()
        sums = {}
        for line in lines:
            match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
            self.assertIsNotNone(match, line)
            sums[match[2]] = match[1]
        self.assertEqual(sorted(sums), sorted(n for n in os.listdir(DIST) if n != "SHA256SUMS"))
        for name, digest in sums.items():
            self.assertEqual(hashlib.sha256(read(name)).hexdigest(), digest, name)
        result = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=DIST, capture_output=True,
                                text=True, timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_each_linux_package_is_built_for_its_processor(self):
        for arch, (deb, top) in LINUX.items():
            with self.subTest(arch=arch), tempfile.TemporaryDirectory() as root:
                field = subprocess.run(["dpkg-deb", "-f", os.path.join(DIST, deb), "Architecture"],
                                       capture_output=True, text=True, check=True, timeout=600).stdout.strip()
                self.assertEqual(field, arch)
                subprocess.run(["dpkg-deb", "-x", os.path.join(DIST, deb), root], check=True, timeout=600)
                with open(os.path.join(root, "usr/games/tarbik"), "rb") as f:
                    self.assertEqual(elf_machine(f.read(64)), ELF_MACHINES[arch])
                with tarfile.open(fileobj=io.BytesIO(read(f"{top}.tar.gz"))) as tar:
                    program = tar.extractfile(f"{top}/bin/tarbik").read()
                self.assertEqual(elf_machine(program), ELF_MACHINES[arch])

    def test_every_member_is_at_the_commits_time_and_owned_by_root(self):
        for _, top in LINUX.values():
            with self.subTest(archive=f"{top}.tar.gz"):
                data = read(f"{top}.tar.gz")
                self.assertEqual(data[4:8], b"\0\0\0\0", "no time in the gzip header")
                self.assertEqual(data[3] & 0x08, 0, "no name in the gzip header")
                with tarfile.open(fileobj=io.BytesIO(gzip.decompress(data))) as tar:
                    members = tar.getmembers()
                self.assertTrue(members)
                for m in members:
                    self.assertEqual((m.mtime, m.uid, m.gid, m.uname, m.gname), (EPOCH, 0, 0, "root", "root"), m.name)
                    self.assertTrue(m.name == top or m.name.startswith(top + "/"), m.name)
                names = [m.name for m in members]
                self.assertEqual(names, sorted(names, key=lambda n: n.split("/")), "in the order of their names")
        for name in (WINDOWS_ZIP, WEB_ZIP):
            with self.subTest(archive=name), zipfile.ZipFile(io.BytesIO(read(name))) as z:
                infos = z.infolist()
                self.assertTrue(infos)
                for info in infos:
                    self.assertEqual(info.date_time, zip_time(EPOCH), info.filename)
                    self.assertEqual(info.extra, b"", info.filename)
                names = [i.filename.rstrip("/") for i in infos]
                self.assertEqual(names, sorted(names, key=lambda n: n.split("/")), "in the order of their names")

    def test_the_windows_zip_holds_its_folder(self):
        with zipfile.ZipFile(io.BytesIO(read(WINDOWS_ZIP))) as z:
            names = z.namelist()
            self.assertEqual(names, [f"tarbik-{VERSION}/"] + [f"tarbik-{VERSION}/{n}" for n in
                                                               ["LICENSE", "NOTICES.txt", "README.txt", "tarbik.exe"]])
            self.assertEqual(z.read(f"tarbik-{VERSION}/tarbik.exe")[:2], b"MZ")
            self.assertEqual(z.getinfo(f"tarbik-{VERSION}/tarbik.exe").external_attr >> 16, 0o100755)

    def test_the_web_zip_is_one_folder_with_every_file_the_page_keeps(self):
        with zipfile.ZipFile(io.BytesIO(read(WEB_ZIP))) as z:
            names = z.namelist()
            self.assertEqual(names[0], f"{WEB_FOLDER}/")
            files = {n.removeprefix(f"{WEB_FOLDER}/") for n in names[1:]}
            self.assertTrue(all(n.startswith(f"{WEB_FOLDER}/") for n in names), names)
            self.assertTrue(all("/" not in f for f in files), "the page's files side by side")
            kept = re.search(r"const FILES = \[(.*?)\];", z.read(f"{WEB_FOLDER}/sw.js").decode("utf-8"))
            self.assertIsNotNone(kept, "sw.js names the files it keeps")
            kept_files = set(re.findall(r'"([^"]+)"', kept[1])) - {"./"}
            self.assertEqual(files, kept_files | {"sw.js"})
            self.assertIn("index.html", files)
            for name in names[1:]:
                self.assertEqual(z.getinfo(name).external_attr >> 16, 0o100644, name)
            self.assertEqual(z.read(f"{WEB_FOLDER}/tarbik.wasm")[:4], b"\0asm")


def main() -> None:
    global DIST, EPOCH
    if len(sys.argv) < 3 or not sys.argv[2].isdigit():
        sys.exit(__doc__)
    DIST, EPOCH = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()
