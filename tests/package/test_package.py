"""The installed program: `cmake --install` of a build into a scratch prefix,
and the packages that cpack makes of it. The Debian package must be
lintian-clean; unpacked with `dpkg-deb -x` into a scratch root, its manual
page must format without warnings and its program must run a whole session
in tmux (menu, sheet, export, farewell).

    PYTHONPATH=tests/support python3 tests/package/test_package.py <build directory>

The build directory is a plain build of the project (configured with no build
type and without the test libraries, then built); cpack is run in it here.
"""

import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness
import screens

BUILD = ""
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

    def test_install_from_source_uses_the_gnu_layout(self):
        prefix = os.path.join(self.tmp, "prefix")
        checked("cmake", "--install", BUILD, "--prefix", prefix)
        for path in ["bin/tarbik", "share/man/man6/tarbik.6", "share/doc/tarbik/README.md",
                     "share/doc/tarbik/copyright"]:
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        self.assertTrue(os.access(os.path.join(prefix, "bin/tarbik"), os.X_OK))
        self.assertEqual(checked(os.path.join(prefix, "bin/tarbik"), "--version").splitlines()[0], f"tarbik {VERSION}")

    def test_the_deb_is_named_and_described(self):
        self.assertEqual(os.path.basename(self.deb), f"tarbik_{DEB_VERSION}_amd64.deb")
        fields = {}
        for name in ["Package", "Version", "Section", "Priority", "Depends", "Description", "Maintainer"]:
            fields[name] = checked("dpkg-deb", "-f", self.deb, name).strip()
        self.assertEqual(fields["Package"], "tarbik")
        self.assertEqual(fields["Version"], DEB_VERSION)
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

    def test_the_tgz_holds_the_installed_tree(self):
        names = checked("tar", "-tzf", self.tgz).split()
        top = f"tarbik-{VERSION}-Linux/"
        for path in ["bin/tarbik", "share/man/man6/tarbik.6", "share/doc/tarbik/README.md",
                     "share/doc/tarbik/copyright"]:
            self.assertIn(top + path, names)

    def test_the_programs_need_no_cxx_runtime_and_no_glibc_after_2_34(self):
        # The C++ runtime is linked in: the program runs on any x86-64 Linux
        # with glibc 2.34 or later (Debian 12, Ubuntu 22.04, Fedora 35, RHEL 9).
        unpacked = os.path.join(self.tmp, "tgz")
        os.makedirs(unpacked, exist_ok=True)
        checked("tar", "-xzf", self.tgz, "-C", unpacked)
        for program in (os.path.join(unpacked, f"tarbik-{VERSION}-Linux", "bin", "tarbik"),
                        os.path.join(self.root, "usr/games/tarbik")):
            with self.subTest(program=os.path.relpath(program, self.tmp)):
                versions = set(re.findall(r"\(([A-Z]+_[0-9.]+)\)", checked("objdump", "-T", program)))
                self.assertTrue(versions, "objdump -T lists the versions asked for")
                self.assertEqual(sorted(v for v in versions if not v.startswith("GLIBC_")), [],
                                 "no GLIBCXX_, CXXABI_ or GCC_ version")
                newest = max(tuple(int(n) for n in v.removeprefix("GLIBC_").split(".")) for v in versions)
                self.assertLessEqual(newest, (2, 34), f"glibc {newest} asked for")
                needed = re.findall(r"NEEDED\s+(\S+)", checked("objdump", "-p", program))
                self.assertEqual([n for n in needed if n.startswith(("libstdc++", "libgcc_s"))], [], needed)
                # A Ctrl-C read from a pipe ends the run by an exception, which
                # the unwinder linked in must carry to main.
                ended = subprocess.run([program], input=b"\x03", capture_output=True, timeout=60,
                                       env={"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8"})
                self.assertEqual(ended.returncode, 255)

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
        harness.set_binary(os.path.realpath(os.path.join(self.root, "usr/games/tarbik")))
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


def main() -> None:
    global BUILD
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <build directory> [unittest arguments]")
    BUILD = os.path.abspath(sys.argv[1])
    for tool in ["cpack", "dpkg-deb", "lintian", "groff", "mandoc", "lexgrog", "man", "tmux", "objdump"]:
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed for the package tests (scripts/setup installs it)")
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()
