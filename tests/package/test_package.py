"""The installed program: `cmake --install` of a build into a scratch prefix,
and the packages that cpack makes of it. The Debian package must be
lintian-clean; unpacked with `dpkg-deb -x` into a scratch root, its manual
page must format without warnings and its program must run a whole session
in tmux (menu, sheet, export, farewell).

    PYTHONPATH=tests/support python3 tests/package/test_package.py <build directory>
        [--arch arm64 --emulator "qemu-aarch64 -L /usr/aarch64-linux-gnu" --objdump aarch64-linux-gnu-objdump
         --reference <the amd64 build's tarbik>]

The build directory is a plain build of the project (configured with no build
type and without the test libraries, then built); cpack is run in it here.
A build for another processor (arm64) names its Debian architecture, the
emulator its program is run by, the objdump that reads it, and a program of
this machine whose rolls on the command line it must give byte for byte.
"""

import argparse
import glob
import gzip
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness
import screens
from header_notices import header_notices, words

BUILD = ""
ARCH = "amd64"
EMULATOR: list[str] = []
OBJDUMP = "objdump"
REFERENCE = ""
# The ELF machine that objdump names for each Debian architecture.
ELF_ARCHITECTURES = {"amd64": "i386:x86-64", "arm64": "aarch64"}
VERSION = "2.0b"
DEB_VERSION = "2.0b-1"

# Lintian tags that do not apply to a package that CPack builds for
# installing by hand rather than for the Debian archive.
ACCEPTED_LINTIAN_TAGS = {
    # The first upload of a package to Debian closes its ITP bug; this
    # package is not uploaded to Debian.
    "initial-upload-closes-no-bugs",
}


def run(*command: str, cwd: str | None = None, env: dict[str, str] | None = None) -> subprocess.CompletedProcess:
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=600,
                          env={**os.environ, **(env or {})})


def checked(*command: str, **kwargs) -> str:
    result = run(*command, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)}: status {result.returncode}\n{result.stdout}{result.stderr}")
    return result.stdout


class Packages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="tarbik-package-")
        checked("cpack", "-G", "DEB;TGZ", "-B", os.path.join(cls.tmp, "packages"), cwd=BUILD)
        debs = glob.glob(os.path.join(cls.tmp, "packages", "*.deb"))
        tgzs = glob.glob(os.path.join(cls.tmp, "packages", "*.tar.gz"))
        if len(debs) != 1 or len(tgzs) != 1:
            raise AssertionError(f"one .deb and one .tar.gz expected, cpack made {debs + tgzs}")
        cls.deb, cls.tgz = debs[0], tgzs[0]
        cls.root = os.path.join(cls.tmp, "root")
        checked("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_the_plain_build_is_optimised_and_has_only_the_program(self):
        with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
            cache = f.read().splitlines()
        self.assertIn("CMAKE_BUILD_TYPE:STRING=Release", cache)
        self.assertFalse(os.path.exists(os.path.join(BUILD, "tests")), "no test suite without its libraries")
        self.assertFalse(os.path.exists(os.path.join(BUILD, "bench")), "no benchmarks without their library")

    def tgz_top(self) -> str:
        return f"tarbik-{VERSION}-Linux/" if ARCH == "amd64" else f"tarbik-{VERSION}-Linux-{ARCH}/"

    def test_install_from_source_uses_the_gnu_layout(self):
        prefix = os.path.join(self.tmp, "prefix")
        checked("cmake", "--install", BUILD, "--prefix", prefix)
        for path in ["bin/tarbik", "share/man/man6/tarbik.6", "share/doc/tarbik/README.md",
                     "share/doc/tarbik/copyright"]:
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        self.assertTrue(os.access(os.path.join(prefix, "bin/tarbik"), os.X_OK))
        self.assertEqual(checked(*EMULATOR, os.path.join(prefix, "bin/tarbik"), "--version").splitlines()[0],
                         f"tarbik {VERSION}")

    def test_the_deb_is_named_and_described(self):
        self.assertEqual(os.path.basename(self.deb), f"tarbik_{DEB_VERSION}_{ARCH}.deb")
        fields = {}
        for name in ["Package", "Version", "Architecture", "Section", "Priority", "Depends", "Description",
                     "Maintainer"]:
            fields[name] = checked("dpkg-deb", "-f", self.deb, name).strip()
        self.assertEqual(fields["Package"], "tarbik")
        self.assertEqual(fields["Version"], DEB_VERSION)
        self.assertEqual(fields["Architecture"], ARCH)
        self.assertEqual(fields["Section"], "games")
        self.assertEqual(fields["Priority"], "optional")
        self.assertIn("libc6", fields["Depends"], "found by dpkg-shlibdeps")
        summary, _, extended = fields["Description"].partition("\n")
        self.assertTrue(summary and len(summary) <= 80, summary)
        self.assertGreater(len(extended.split()), 20, "an extended description")
        # The version sorts after every 2.0 beta and 2.0 itself, before the next release.
        for older in ["2.0~beta1-1", "2.0~b1-1", "2.0~rc1-1", "2.0-1", "2.0a-1"]:
            checked("dpkg", "--compare-versions", DEB_VERSION, "gt", older)
        for newer in ["2.0b-2", "2.0.1-1", "2.1-1"]:
            checked("dpkg", "--compare-versions", DEB_VERSION, "lt", newer)

    def test_the_deb_holds_the_program_its_manual_and_its_copyright(self):
        files = sorted(
            os.path.relpath(os.path.join(d, f), self.root) for d, _, fs in os.walk(self.root) for f in fs
        )
        self.assertEqual(files, [
            "usr/games/tarbik",
            "usr/share/doc/tarbik/README.md",
            "usr/share/doc/tarbik/changelog.Debian.gz",
            "usr/share/doc/tarbik/copyright",
            "usr/share/man/man6/tarbik.6.gz",
        ])
        with open(os.path.join(self.root, "usr/share/doc/tarbik/copyright")) as f:
            copyright_text = f.read()
        self.assertTrue(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))
        self.assertIn("Copyright: 2026 autori projektu Tarbik", copyright_text)
        self.assertIn("License: Expat", copyright_text)

    def test_the_copyright_carries_the_notices_of_the_runtime_and_its_templates(self):
        # The program links libstdc++ and libgcc in, and is made from the
        # templates of libstdc++'s headers: every permission notice of the
        # headers that its build read must stand in the copyright file, with
        # its holder and years on a Copyright line.
        with open(os.path.join(self.root, "usr/share/doc/tarbik/copyright")) as f:
            copyright_text = f.read()
        for needle in ["libstdc++", "libgcc", "GCC Runtime Library Exception", "GPL-3+ with GCC-exception-3.1",
                       "/usr/share/common-licenses/GPL-3"]:
            self.assertIn(needle, copyright_text)
        self.assertIn(words(GCC_EXCEPTION_OPENING), words(copyright_text))
        notices = header_notices(checked("ninja", "-C", BUILD, "-t", "deps"))
        self.assertIn("Hewlett-Packard Company", notices, "the headers of <vector> and <algorithm> carry HP's notice")
        holders = copyright_holders(copyright_text)
        for holder, (years, permission) in notices.items():
            with self.subTest(holder=holder):
                self.assertTrue(words(permission) in words(copyright_text), f"{holder}'s permission notice")
                self.assertIn(holder, holders)
                first, last = holders[holder]
                self.assertTrue(first <= min(years) and max(years) <= last, (holder, sorted(years), holders[holder]))

    def test_the_tgz_holds_the_installed_tree(self):
        self.assertEqual(os.path.basename(self.tgz), self.tgz_top().rstrip("/") + ".tar.gz")
        names = checked("tar", "-tzf", self.tgz).split()
        top = self.tgz_top()
        for path in ["bin/tarbik", "share/man/man6/tarbik.6", "share/doc/tarbik/README.md",
                     "share/doc/tarbik/copyright"]:
            self.assertIn(top + path, names)

    def test_the_programs_need_no_cxx_runtime_and_no_glibc_after_2_34(self):
        # The C++ runtime is linked in: the program runs on any x86-64 Linux
        # with glibc 2.34 or later (Debian 12, Ubuntu 22.04, Fedora 35, RHEL 9).
        unpacked = os.path.join(self.tmp, "tgz")
        os.makedirs(unpacked, exist_ok=True)
        checked("tar", "-xzf", self.tgz, "-C", unpacked)
        for program in (os.path.join(unpacked, self.tgz_top(), "bin", "tarbik"),
                        os.path.join(self.root, "usr/games/tarbik")):
            with self.subTest(program=os.path.relpath(program, self.tmp)):
                self.assertIn(f"architecture: {ELF_ARCHITECTURES[ARCH]},", checked(OBJDUMP, "-f", program))
                versions = set(re.findall(r"\(([A-Z]+_[0-9.]+)\)", checked(OBJDUMP, "-T", program)))
                self.assertTrue(versions, "objdump -T lists the versions asked for")
                self.assertEqual(sorted(v for v in versions if not v.startswith("GLIBC_")), [],
                                 "no GLIBCXX_, CXXABI_ or GCC_ version")
                newest = max(tuple(int(n) for n in v.removeprefix("GLIBC_").split(".")) for v in versions)
                self.assertLessEqual(newest, (2, 34), f"glibc {newest} asked for")
                if ARCH != "amd64":
                    # No dpkg-shlibdeps for another processor: the package asks
                    # for the newest glibc that the program calls.
                    depends = checked("dpkg-deb", "-f", self.deb, "Depends").strip()
                    self.assertEqual(depends, f"libc6 (>= {'.'.join(map(str, newest))})")
                needed = re.findall(r"NEEDED\s+(\S+)", checked(OBJDUMP, "-p", program))
                self.assertEqual([n for n in needed if n.startswith(("libstdc++", "libgcc_s"))], [], needed)
                # A Ctrl-C read from a pipe ends the run by an exception, which
                # the unwinder linked in must carry to main.
                ended = subprocess.run([*EMULATOR, program], input=b"\x03", capture_output=True, timeout=60,
                                       env={"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8"})
                self.assertEqual(ended.returncode, 255)

    def test_the_command_line_rolls_as_the_reference_program_does(self):
        if not REFERENCE:
            self.skipTest("no --reference program given")
        program = os.path.join(self.root, "usr/games/tarbik")
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TZ": "UTC"}
        for args in (
            ["--rasa", "nahodne", "--povolani", "nahodne", "--pocet", "200", "--cas", "12:34:56.78", "--format", "csv"],
            ["--rasa", "1,3,kroll", "--povolani", "nahodne", "--pocet", "30", "--cas", "23:59:59.99"],
            ["--rasa", "elf", "--povolani", "kouzelnik", "--pocet", "5", "--cas", "00:00:00.00", "--format", "html"],
        ):
            with self.subTest(args=" ".join(args)):
                here = subprocess.run([REFERENCE, *args], capture_output=True, timeout=600, env=env)
                there = subprocess.run([*EMULATOR, program, *args], capture_output=True, timeout=600, env=env)
                self.assertEqual((here.returncode, here.stderr), (0, b""))
                self.assertGreater(len(here.stdout.splitlines()), 5)
                self.assertEqual((there.returncode, there.stderr), (0, b""))
                self.assertEqual(there.stdout, here.stdout)

    def test_lintian_finds_no_error_and_no_warning_that_applies(self):
        result = run("lintian", "--no-tag-display-limit", self.deb)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        unexpected = [t for t in tags if t.split()[2] not in ACCEPTED_LINTIAN_TAGS]
        self.assertEqual(unexpected, [], result.stdout + result.stderr)
        self.assertNotIn(result.returncode, (2,), result.stderr)  # 2: lintian itself failed

    def test_the_manual_page_formats_without_warnings(self):
        page = os.path.join(self.tmp, "tarbik.6")
        with gzip.open(os.path.join(self.root, "usr/share/man/man6/tarbik.6.gz"), "rb") as src, open(page, "wb") as dst:
            dst.write(src.read())
        groff = run("groff", "-ww", "-z", "-man", page)
        self.assertEqual((groff.returncode, groff.stderr), (0, ""))
        mandoc = run("mandoc", "-T", "lint", "-W", "all", page)
        self.assertEqual((mandoc.returncode, mandoc.stdout + mandoc.stderr), (0, ""))
        lexgrog = run("lexgrog", page)
        self.assertEqual(lexgrog.returncode, 0, lexgrog.stdout)
        self.assertIn("tarbik - ", lexgrog.stdout)
        # man itself, on the page as packaged, with groff's warnings on.
        shown = run("man", "--warnings", "-l", os.path.join(self.root, "usr/share/man/man6/tarbik.6.gz"),
                    env={"MANWIDTH": "80", "MANPAGER": "cat", "PAGER": "cat", "LANG": "C.UTF-8"})
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        text = shown.stdout
        for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EXPORT FILE", "EXIT STATUS",
                        "ENVIRONMENT"]:
            self.assertIn(f"\n{heading}\n", text)
        for needle in ["255", "TERM", "TZ", "LC_ALL", ".txt", f"tarbik {VERSION}"]:
            self.assertIn(needle, text)

    def test_the_unpacked_program_runs_a_whole_session(self):
        harness.set_binary(os.path.realpath(os.path.join(self.root, "usr/games/tarbik")), EMULATOR)
        with harness.Session() as s:
            screen = screens.go_to(s, "sheet", race=4, profession=4)
            sheet = screens.read_sheet(screen)
            self.assertEqual(screen.row(1), "Rasa a povolani: ELF KOUZELNIK")
            s.type("e")
            s.wait_for(screens.at_export_prompt, what="the export prompt")
            screens.answer(s, "elf", lambda sc: sc.row(3).endswith(": elf"))
            s.wait_for(screens.at_farewell, what="the farewell")
            self.assertEqual(s.wait_exit(), 0)
            before, after = s.stty()
            self.assertEqual(after, before)
            with open(os.path.join(s.workdir, "elf.txt"), "rb") as f:
                self.assertEqual(f.read(), screens.expected_file(sheet))


GCC_EXCEPTION_OPENING = """This GCC Runtime Library Exception ("Exception") is an additional
permission under section 7 of the GNU General Public License, version
3 ("GPLv3")."""


def copyright_holders(copyright_text: str) -> dict[str, tuple[int, int]]:
    """The holders named with their years on the Copyright lines of a
    machine-readable copyright file: holder -> (first year, last year)."""
    holders = {}
    for line in re.findall(r"^(?:Copyright:)?\s+([0-9]{4}(?:-[0-9]{4})? .+)$", copyright_text, re.M):
        years, holder = line.split(" ", 1)
        first, _, last = years.partition("-")
        holders[holder.strip()] = (int(first), int(last or first))
    return holders


def main() -> None:
    global BUILD, ARCH, EMULATOR, OBJDUMP, REFERENCE
    parser = argparse.ArgumentParser(usage=f"{sys.argv[0]} <build directory> [options] [unittest arguments]")
    parser.add_argument("build")
    parser.add_argument("--arch", default=ARCH, choices=sorted(ELF_ARCHITECTURES))
    parser.add_argument("--emulator", default="", help="the command that runs the build's programs")
    parser.add_argument("--objdump", default=OBJDUMP)
    parser.add_argument("--reference", default="", help="a program whose command-line rolls must be the same")
    options, rest = parser.parse_known_args()
    BUILD = os.path.abspath(options.build)
    ARCH, EMULATOR, OBJDUMP = options.arch, shlex.split(options.emulator), options.objdump
    REFERENCE = os.path.abspath(options.reference) if options.reference else ""
    for tool in ["cpack", "dpkg-deb", "lintian", "groff", "mandoc", "lexgrog", "man", "tmux", OBJDUMP,
                 *EMULATOR[:1]]:
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed for the package tests (scripts/setup installs it)")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
