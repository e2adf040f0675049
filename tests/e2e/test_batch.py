"""The command line without the screen: characters rolled to standard output
(denik, csv, json) and exported sheets checked against the rules (--overit).
Nothing here needs a terminal: the program runs with TERM=dumb, in a session
of its own (no controlling terminal) and standard input from /dev/null. (The
clock that seeds a roll without --cas: test_frozen_clock.py.)"""

import collections
import csv
import io
import json
import os
import signal
import subprocess
import tempfile
import unittest

import harness
import rulebook
import screens
from screens import HINT, rolled, sheet_file

ENV = {"PATH": "/usr/bin:/bin", "TERM": "dumb", "LANG": "C.UTF-8"}

COLUMNS = ["rasa", "povolani", "sila", "sila_oprava", "obratnost", "obratnost_oprava", "odolnost",
           "odolnost_oprava", "inteligence", "inteligence_oprava", "charisma", "charisma_oprava", "zivoty",
           "magy", "velikost", "postreh_objekty", "postreh_mechanismy", "nosnost", "pohyblivost", "cas"]
# The rulebook's names of the columns' values.
FIELDS = {"rasa": "race_name", "povolani": "profession_name", "sila": "strength", "obratnost": "dexterity",
          "odolnost": "constitution", "inteligence": "intelligence", "charisma": "charisma",
          "zivoty": "hit_points", "magy": "magic_points", "velikost": "size_class",
          "postreh_objekty": "objects_perception",
          "postreh_mechanismy": "mechanisms_perception", "nosnost": "load1", "pohyblivost": "movement"}
for _czech, _name in list(FIELDS.items())[2:7]:
    FIELDS[_czech + "_oprava"] = _name + "_bonus"


def run(*args: str, env: dict[str, str] | None = None, cwd: str | None = None,
        stdout=subprocess.PIPE) -> subprocess.CompletedProcess:
    return subprocess.run([harness.binary(), *args], stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, env={**ENV, **(env or {})}, cwd=cwd,
                          timeout=harness.DEFAULT_TIMEOUT, start_new_session=True)


def hundredth(text: str) -> int:
    h, m, rest = text.split(":")
    s, hh = rest.split(".")
    return ((int(h) * 60 + int(m)) * 60 + int(s)) * 100 + int(hh)


def clock_text(hundredths: int) -> str:
    hundredths %= 24 * 60 * 60 * 100
    s, hh = divmod(hundredths, 100)
    m, s = divmod(s, 60)
    h, m = divmod(m, 60)
    return f"{h:02}:{m:02}:{s:02}.{hh:02}"


class Arguments(unittest.TestCase):
    def test_each_command_line(self):
        dwarf = sheet_file(3, 1, "12:34:56.78")
        header = (",".join(COLUMNS) + "\r\n").encode()
        with tempfile.TemporaryDirectory() as tmp:
            good = write(tmp, "dwarf.txt", dwarf)
            cases = [
                # The binary's wiring: arguments, status, standard output (bytes, or a test of it), standard error
                (("--rasa", "3", "--povolani", "1", "--cas", "12:34:56.78"), 0, dwarf, ""),
                (("--rasa", "trpaslik", "--povolani", "VALECNIK", "--cas", "12:34:56.78", "--format", "denik"), 0,
                 dwarf, ""),
                (("--cas=12:34:56.78", "--povolani=Valecnik", "--rasa=Trpaslik", "--pocet=1"), 0, dwarf, ""),
                (("--rasa", "3", "--povolani", "1", "--cas", "12:34:56.78", "--pocet", "3"), 0,
                 lambda out: out.count(b"\f") == 2 and out.startswith(dwarf + b"\f"), ""),
                (("--rasa", "3", "--povolani", "1", "--format", "csv", "--pocet", "2"), 0,
                 lambda out: out.startswith(header) and out.count(b"\r\n") == 3, ""),
                (("--rasa", "3", "--povolani", "1", "--format", "json"), 0,
                 lambda out: list(json.loads(out)) == COLUMNS and out.count(b"\n") == 1, ""),
                (("--overit", good), 0, lambda out: out.startswith(f"{good}: odpovida pravidlum".encode()), ""),
                # An error: which message each wrong line gets is the unit test's table.
                (("--rasa", "1", "--povolani", "kouzelnice"), 2, b"",
                 'tarbik: nezname povolani "kouzelnice" (cislo 1 az 5, nahodne nebo valecnik, hranicar, alchymista, '
                 'kouzelnik, zlodej)\n' + HINT),
            ]
            for args, status, out, err in cases:
                with self.subTest(args=args):
                    result = run(*args)
                    self.assertEqual(result.returncode, status)
                    if callable(out):
                        self.assertTrue(out(result.stdout), result.stdout[:400])
                    else:
                        self.assertEqual(result.stdout, out)
                    self.assertEqual(result.stderr.decode(), err)


class Formats(unittest.TestCase):
    def test_csv_and_json_rows_are_the_rulebooks_characters(self):
        count = 40
        start = "23:59:59.80"
        for race in rulebook.RACES:
            for profession in rulebook.PROFESSIONS:
                with self.subTest(race=race, profession=profession):
                    args = ("--rasa", str(race), "--povolani", str(profession), "--cas", start, "--pocet", str(count))
                    csv_out = run(*args, "--format", "csv")
                    json_out = run(*args, "--format", "json")
                    sheets = run(*args)
                    for result in (csv_out, json_out, sheets):
                        self.assertEqual((result.returncode, result.stderr), (0, b""))
                    text = csv_out.stdout.decode("ascii")
                    self.assertTrue(text.endswith("\r\n"))
                    rows = list(csv.DictReader(io.StringIO(text, newline="")))
                    self.assertEqual(list(rows[0].keys()), COLUMNS)
                    lines = json_out.stdout.decode("ascii").split("\n")
                    self.assertEqual(lines[-1], "")
                    objects = [json.loads(line) for line in lines[:-1]]
                    pages = sheets.stdout.split(b"\f")
                    self.assertEqual((len(rows), len(objects), len(pages)), (count, count, count))
                    self.assertEqual(rows[0]["cas"], start)
                    self.assertEqual(len({row["cas"] for row in rows}), count)
                    for k, (row, obj, page) in enumerate(zip(rows, objects, pages)):
                        time = row["cas"]
                        expected = rolled(race, profession, time)
                        self.assertEqual(obj["cas"], time)
                        self.assertEqual(list(obj.keys()), COLUMNS)
                        attributes = [expected[name] for name in rulebook.ATTRIBUTES]
                        for column, field in FIELDS.items():
                            value = expected[field]
                            self.assertEqual(row[column], str(value), column)
                            self.assertEqual(obj[column], value, column)
                            self.assertIs(type(obj[column]), type(value), column)
                        self.assertEqual(page, screens.expected_file(expected), f"page {k}")
                        self.assertEqual(attributes, [obj[c] for c in COLUMNS[2:12:2]])


DAY = 24 * 60 * 60 * 100
MASK = 2**64 - 1


def splitmix64(seed: int):
    """The values of SplitMix64 from a seed, as the manual names it."""
    state = seed
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def run_times(start: int, count: int) -> list[int]:
    """The times of a run by the manual: the start, then for the k-th the
    first value of SplitMix64(start * 2^32 + k) modulo the day that is new."""
    times, taken = [start], {start}
    for k in range(1, count):
        for value in splitmix64((start << 32) + k):
            if value % DAY not in taken:
                break
        times.append(value % DAY)
        taken.add(value % DAY)
    return times


def drawn(time: int) -> tuple[int, int]:
    """The race and profession that "nahodne" draws at a time, by the manual."""
    values = splitmix64(time)
    return 1 + next(values) % 7, 1 + next(values) % 5


def table(*args: str, separator: str = ",") -> list[dict[str, str]]:
    result = run(*args, "--format", "csv", *(("--oddelovac", separator) if separator != "," else ()))
    assert (result.returncode, result.stderr) == (0, b""), result.stderr
    return list(csv.DictReader(io.StringIO(result.stdout.decode("ascii"), newline=""), delimiter=separator))


def patterns(attributes: list[tuple[int, ...]]) -> list[str]:
    """What makes a sequence of characters look made rather than rolled: for
    each attribute, a lag-1 correlation beyond +-0.03, or a step between
    neighbours more common than between independent rolls of the same values
    (plus 3 points)."""
    found = []
    n = len(attributes)
    for k, name in enumerate(rulebook.ATTRIBUTES):
        x = [a[k] for a in attributes]
        mean = sum(x) / n
        variance = sum((v - mean) ** 2 for v in x)
        correlation = sum((x[i] - mean) * (x[i + 1] - mean) for i in range(n - 1)) / variance
        if abs(correlation) > 0.03:
            found.append(f"{name}: lag-1 correlation {correlation:.3f}")
        steps = collections.Counter(x[i + 1] - x[i] for i in range(n - 1))
        share = {v: c / n for v, c in collections.Counter(x).items()}
        independent = max(sum(p * share.get(v + d, 0) for v, p in share.items()) for d in steps)
        step, times = steps.most_common(1)[0]
        if times / (n - 1) > independent + 0.03:
            found.append(f"{name}: step {step:+} in {times / (n - 1):.1%} of neighbours, "
                         f"independent rolls {independent:.1%}")
    return found


def attributes_at(race: int, profession: int, time: int) -> tuple[int, ...]:
    s, hh = divmod(time, 100)
    m, s = divmod(s, 60)
    h, m = divmod(m, 60)
    return rulebook.roll(rulebook.seed_from_time(h, m, s, hh), race, profession)


class Batches(unittest.TestCase):
    def test_a_run_looks_rolled_and_each_row_is_its_time(self):
        count = 20000
        for race, profession, start in [(3, 1, "18:30:05.25"), (5, 4, "00:00:00.00"), (1, 5, "23:59:59.99")]:
            with self.subTest(race=race, profession=profession):
                rows = table("--rasa", str(race), "--povolani", str(profession), "--pocet", str(count),
                             "--cas", start)
                self.assertEqual(len(rows), count)
                times = [hundredth(row["cas"]) for row in rows]
                self.assertEqual(times, run_times(hundredth(start), count))
                self.assertEqual(len(set(times)), count, "a time twice")
                # Every row is the rulebook's character of its time.
                for row in rows:
                    expected = rolled(race, profession, row["cas"])
                    self.assertEqual({c: row[c] for c in FIELDS}, {c: str(expected[f]) for c, f in FIELDS.items()})
                attributes = [tuple(int(row[c]) for c in COLUMNS[2:12:2]) for row in rows]
                self.assertEqual(patterns(attributes), [])
                # A planted stride of one hundredth is seen for what it is.
                stride = [attributes_at(race, profession, (hundredth(start) + k) % DAY) for k in range(count)]
                self.assertNotEqual(patterns(stride), [])
                # Rolled alone at its time, a row is the same row.
                for row in rows[:: count // 50]:
                    alone = table("--rasa", str(race), "--povolani", str(profession), "--cas", row["cas"])
                    self.assertEqual(alone, [row])

    def test_the_first_character_is_the_one_of_the_start_time(self):
        for args in [("--rasa", "6", "--povolani", "2"), ("--rasa", "nahodne", "--povolani", "nahodne")]:
            with self.subTest(args=args):
                alone = run(*args, "--cas", "07:08:09.10")
                first = run(*args, "--cas", "07:08:09.10", "--pocet", "3").stdout.split(b"\f")[0]
                self.assertEqual(alone.stdout, first)
        self.assertEqual(run("--rasa", "6", "--povolani", "2", "--cas", "07:08:09.10").stdout,
                         sheet_file(6, 2, "07:08:09.10"))

    def test_a_mixed_party(self):
        # "nahodne": every race and profession, each drawn from the row's time.
        rows = table("--rasa", "nahodne", "--povolani", "n\u00e1hodn\u011b", "--pocet", "700", "--cas", "12:00:00.00",
                     separator=";")
        self.assertEqual(len(rows), 700)
        self.assertEqual({row["rasa"] for row in rows}, {r.name for r in rulebook.RACES.values()})
        self.assertEqual({row["povolani"] for row in rows}, {p.name for p in rulebook.PROFESSIONS.values()})
        for row in rows:
            race, profession = rulebook.RACE_CODES[row["rasa"]], rulebook.PROFESSION_CODES[row["povolani"]]
            self.assertEqual((race, profession), drawn(hundredth(row["cas"])), row["cas"])
            expected = rolled(race, profession, row["cas"])
            self.assertEqual({c: row[c] for c in FIELDS}, {c: str(expected[f]) for c, f in FIELDS.items()})
        # Lists: the characters take their entries in turn, in one table.
        result = run("--rasa", "1,3,kroll", "--povolani", "Zlod\u011bj,nahodne,zlodej", "--pocet", "12",
                     "--format", "csv")
        self.assertEqual(result.stdout.count(b"rasa"), 1)
        rows = list(csv.DictReader(io.StringIO(result.stdout.decode(), newline="")))
        self.assertEqual([row["rasa"] for row in rows], ["HOBIT", "TRPASLIK", "KROLL"] * 4)
        self.assertEqual([row["povolani"] for k, row in enumerate(rows) if k % 3 != 1], ["ZLODEJ"] * 8)
        self.assertEqual([rulebook.PROFESSION_CODES[row["povolani"]] for row in rows[1::3]],
                         [drawn(hundredth(row["cas"]))[1] for row in rows[1::3]])
        for row in rows:
            race, profession = rulebook.RACE_CODES[row["rasa"]], rulebook.PROFESSION_CODES[row["povolani"]]
            expected = rolled(race, profession, row["cas"])
            self.assertEqual({c: row[c] for c in FIELDS}, {c: str(expected[f]) for c, f in FIELDS.items()})

    def test_lists_roll_a_character_for_each_entry_and_drop_none(self):
        # Without --pocet, one character for each entry, paired as listed.
        rows = table("--rasa", "3,4,5", "--povolani", "1,4,5")
        self.assertEqual([(row["rasa"], row["povolani"]) for row in rows],
                         [("TRPASLIK", "VALECNIK"), ("ELF", "KOUZELNIK"), ("CLOVEK", "ZLODEJ")])
        # Lists of different lengths, and a count that is no multiple of the
        # list's length, are refused: no entry dropped, no pair made up.
        hint = "Napovedu vypise: tarbik --help\n"
        for arguments, message in [
                (("--rasa", "3,4,5", "--povolani", "1,4", "--pocet", "6"),
                 "tarbik: seznamy ras (delka 3) a povolani (delka 2) nejsou stejne dlouhe\n"),
                (("--rasa", "3,4,5", "--povolani", "1,4"),
                 "tarbik: seznamy ras (delka 3) a povolani (delka 2) nejsou stejne dlouhe\n"),
                (("--rasa", "3,4,5", "--povolani", "1", "--pocet", "2"),
                 'tarbik: pocet postav "2" neni nasobkem delky seznamu (3)\n')]:
            with self.subTest(arguments):
                result = run(*arguments)
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode()), (2, b"", message + hint))


def write(folder: str, name: str, data: bytes) -> str:
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


class Check(unittest.TestCase):
    def test_round_trip_of_a_roll_its_check_and_its_time(self):
        start = "18:30:05.25"
        count = 12
        result = run("--rasa", "kroll", "--povolani", "alchymista", "--cas", start, "--pocet", str(count))
        pages = result.stdout.split(b"\f")
        table = run("--rasa", "kroll", "--povolani", "alchymista", "--cas", start, "--pocet", str(count),
                    "--format", "csv")
        times = [row["cas"] for row in csv.DictReader(io.StringIO(table.stdout.decode(), newline=""))]
        self.assertEqual(len(pages), count)
        with tempfile.TemporaryDirectory() as tmp:
            names = [write(tmp, f"{k:02}.txt", page) for k, page in enumerate(pages)]
            check = run("--overit", *names)
            self.assertEqual((check.returncode, check.stderr), (0, b""))
            answers = check.stdout.decode().splitlines()
            self.assertEqual(len(answers), count)
            for k, (name, answer) in enumerate(zip(names, answers)):
                prefix = f"{name}: odpovida pravidlum a hodiny ho mohou dat: poprve v "
                self.assertTrue(answer.startswith(prefix), answer)
                first, rest = answer[len(prefix):].split(", za den celkem ")
                self.assertTrue(rest.endswith("krat") and int(rest[:-4]) >= 1, answer)
                # The first time is no later than the one rolled, and gives the same sheet.
                self.assertLessEqual(hundredth(first), hundredth(times[k]))
                again = run("--rasa", "7", "--povolani", "3", "--cas", first)
                self.assertEqual(again.stdout, pages[k])
                # Rolled at that first time, the check gives that time back.
                back = run("--overit", write(tmp, "first.txt", again.stdout)).stdout.decode()
                self.assertIn(f"poprve v {first}, za den celkem {rest}\n", back)

    def test_edited_sheets_get_their_answers(self):
        # 12:34:56.78 rolls this dwarf warrior.
        lines = sheet_file(3, 1, "12:34:56.78").decode().split("\r\n")[:-1]
        self.assertEqual(lines[4:12], ["Zivoty: 14", "Magy:   0", "", "Sila:        16 /2", "Obratnost:   11 /0",
                                       "Odolnost:    19 /4", "Inteligence: 11 /0", "Charisma:    10 /0"])

        def edited(number: int, text: str | None) -> list[str]:
            changed = list(lines)
            if text is None:
                del changed[number - 1]
            else:
                changed[number - 1] = text
            return changed

        cases = [
            # name, lines, line end, status, answer after "<file>: "
            ("good", lines, "\r\n", 0, "odpovida pravidlum a hodiny ho mohou dat: poprve v "),
            ("lf", lines, "\n", 0, "odpovida pravidlum a hodiny ho mohou dat: poprve v "),
            ("hit points", edited(5, "Zivoty: 15"), "\r\n", 1,
             'neodpovida pravidlum, radek 5 "Zivoty: 15": podle pravidel "Zivoty: 14"\n'),
            ("a bonus", edited(9, "Obratnost:   11 /1"), "\r\n", 1,
             'neodpovida pravidlum, radek 9 "Obratnost:   11 /1": podle pravidel "Obratnost:   11 /0"\n'),
            ("a load", edited(22, "VELKE NALOZENI: 9999 mn"), "\n", 1,
             'neodpovida pravidlum, radek 22 "VELKE NALOZENI: 9999 mn": podle pravidel "VELKE NALOZENI: 1680 mn"\n'),
            ("out of range", edited(10, "Odolnost:    22 /5"), "\r\n", 1,
             'neodpovida pravidlum, radek 10 "Odolnost:    22 /5": kostky pro TRPASLIK VALECNIK davaji 16 az 21\n'),
            ("too low", edited(8, "Sila:        3 /-4"), "\r\n", 1,
             'neodpovida pravidlum, radek 8 "Sila:        3 /-4": kostky pro TRPASLIK VALECNIK davaji 14 az 19\n'),
            ("unknown race", edited(3, "Rasa a povolani: SKRET VALECNIK"), "\r\n", 1,
             'neodpovida pravidlum, radek 3 "Rasa a povolani: SKRET VALECNIK": takovou rasu pravidla neznaji\n'),
            ("a line missing", edited(14, None), "\r\n", 2,
             'neni osobni denik z exportu, radek 14 "OBJEKTY: 16%" nema tvar exportu\n'),
            ("the last line missing", lines[:-1], "\r\n", 2, "neni osobni denik z exportu, chybi radek 27\n"),
            ("a line more", lines + ["Poznamka: \x1b[2Jzlodej!"], "\r\n", 2,
             'neni osobni denik z exportu, radek 28 "Poznamka: \\x1b[2Jzlodej!" je navic\n'),
            ("control characters", edited(1, "OSOBNI DENIK\x1b]0;x\x07\xc4"), "\r\n", 2,
             'neni osobni denik z exportu, radek 1 "OSOBNI DENIK\\x1b]0;x\\x07\\xc3\\x84" nema tvar exportu\n'),
            ("a long line", edited(2, "x" * 70), "\r\n", 2,
             'neni osobni denik z exportu, radek 2 "' + "x" * 60 + '..." nema tvar exportu\n'),
        ]
        # Every combination of attributes that the dice allow comes from some
        # time of day (the sweep test shows it), so no edit within the rules
        # gets the answer that no time gives these attributes.
        with tempfile.TemporaryDirectory() as tmp:
            names = []
            for n, (name, text_lines, end, status, answer) in enumerate(cases):
                with self.subTest(name):
                    path = write(tmp, f"{n:02}.txt", "".join(line + end for line in text_lines).encode())
                    names.append(path)
                    result = run("--overit", path)
                    self.assertEqual(result.returncode, status)
                    self.assertEqual(result.stderr, b"")
                    self.assertTrue(result.stdout.decode().startswith(f"{path}: {answer}"), result.stdout)
                    if status == 0:
                        self.assertRegex(result.stdout.decode(), r"poprve v \d\d:\d\d:\d\d\.\d\d, za den celkem "
                                                                 r"[1-9]\d*krat\n$")
            # Several files: each answered in order; the status is the worst.
            result = run("--overit", names[0], names[2], os.path.join(tmp, "none.txt"), tmp, names[1])
            self.assertEqual(result.returncode, 2)
            answers = result.stdout.decode().splitlines()
            self.assertEqual([a.split(": ")[0] for a in answers], [names[0], names[2], names[1]])
            self.assertEqual(result.stderr.decode(),
                             f'tarbik: soubor "{tmp}/none.txt" nelze precist: soubor neexistuje\n'
                             f'tarbik: soubor "{tmp}" nelze precist: je to adresar\n')
            self.assertEqual(run("--overit", names[0], names[2]).returncode, 1)

    def test_a_pipe_or_a_device_is_refused_at_once_and_the_next_file_answered(self):
        # A pipe with no writer and a device whose bytes never end: neither
        # is waited on, and the sheet after them is still checked.
        with tempfile.TemporaryDirectory() as tmp:
            pipe = os.path.join(tmp, "roura")
            os.mkfifo(pipe)
            sheet = write(tmp, "denik.txt", sheet_file(3, 1, "12:34:56.78"))
            result = run("--overit", pipe, "/dev/zero", sheet)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(),
                             f'tarbik: soubor "{pipe}" nelze precist: neni to obycejny soubor\n'
                             'tarbik: soubor "/dev/zero" nelze precist: neni to obycejny soubor\n')
            self.assertTrue(result.stdout.decode().startswith(
                f"{sheet}: odpovida pravidlum a hodiny ho mohou dat: poprve v "), result.stdout)

    def test_what_the_program_writes_is_read_back(self):
        roll = ("--rasa", "1,kroll", "--povolani", "nahodne", "--cas", "18:30:05.25", "--pocet", "6")
        outputs = {
            "denik": run(*roll).stdout,
            "csv": run(*roll, "--format", "csv").stdout,
            "csv;": run(*roll, "--format", "csv", "--oddelovac", ";").stdout,
            "json": run(*roll, "--format", "json").stdout,
        }
        times = [row["cas"] for row in csv.DictReader(io.StringIO(outputs["csv"].decode(), newline=""))]
        self.assertEqual(len(times), 6)
        # The place of each answer: the k-th sheet, or the line of the row.
        places = {"denik": [f"denik {k}" for k in range(1, 7)], "csv": [f"radek {n}" for n in range(2, 8)],
                  "csv;": [f"radek {n}" for n in range(2, 8)], "json": [f"radek {n}" for n in range(1, 7)]}
        with tempfile.TemporaryDirectory() as tmp:
            for kind, data in outputs.items():
                with self.subTest(kind):
                    path = write(tmp, "party.txt", data)
                    result = run("--overit", path)
                    self.assertEqual((result.returncode, result.stderr), (0, b""))
                    answers = result.stdout.decode().splitlines()
                    self.assertEqual([a.split(": ")[0] for a in answers], [f"{path}, {p}" for p in places[kind]])
                    for answer, time in zip(answers, times):
                        if kind == "denik":
                            self.assertIn(": odpovida pravidlum a hodiny ho mohou dat: poprve v ", answer)
                        else:
                            self.assertTrue(answer.endswith(f": odpovida pravidlum a cas {time} ho da"), answer)
                    # From standard input, named "-".
                    piped = subprocess.run([harness.binary(), "--overit", "-"], input=data, capture_output=True,
                                           env=ENV, timeout=harness.DEFAULT_TIMEOUT)
                    self.assertEqual((piped.returncode, piped.stderr), (0, b""))
                    self.assertEqual(piped.stdout.decode(), result.stdout.decode().replace(path, "-"))

            # One value edited in the third character of each.
            sheets = outputs["denik"].split(b"\f")
            lines = sheets[2].split(b"\r\n")
            lines[4] = b"Zivoty: " + str(int(lines[4].split(b": ")[1]) + 1).encode()
            sheets[2] = b"\r\n".join(lines)
            rows = outputs["csv"].split(b"\r\n")
            fields = rows[3].split(b",")
            fields[12] = str(int(fields[12]) + 1).encode()  # zivoty
            rows[3] = b",".join(fields)
            objects = outputs["json"].split(b"\n")
            third = json.loads(objects[2])
            # Another character's attributes: within the rules, but not its time's.
            first = json.loads(objects[0])
            if (first["rasa"], first["povolani"]) == (third["rasa"], third["povolani"]):
                first["cas"] = third["cas"]
            else:
                first["cas"] = clock_text(hundredth(third["cas"]) + 1)
            objects[2] = json.dumps(first, separators=(",", ":")).encode()
            edited = {"denik": (b"\f".join(sheets), "denik 3", ': neodpovida pravidlum, radek 5 "Zivoty: '),
                      "csv": (b"\r\n".join(rows), "radek 4", ': neodpovida pravidlum, sloupec zivoty "'),
                      "json": (b"\n".join(objects), "radek 3", ": hodnoty odpovidaji pravidlum, ale cas ")}
            for kind, (data, place, answer) in edited.items():
                with self.subTest(kind, edited=True):
                    path = write(tmp, "edited.txt", data)
                    result = run("--overit", path)
                    self.assertEqual((result.returncode, result.stderr), (1, b""))
                    answers = result.stdout.decode().splitlines()
                    self.assertEqual(len(answers), len(times))
                    wrong = [a for a in answers if " odpovida pravidlum a " not in a]
                    self.assertEqual(len(wrong), 1, answers)
                    self.assertTrue(wrong[0].startswith(f"{path}, {place}{answer}"), wrong[0])

    def test_standard_input_has_the_limit_and_the_words_of_a_file(self):
        limit = 64 * 1024 * 1024
        for size, status, err in [(limit + 1, 2, 'tarbik: soubor "-" nelze precist: ma vic nez 67108864 bajtu\n'),
                                  (limit, 2, "")]:
            with self.subTest(size=size), tempfile.TemporaryDirectory() as tmp:
                data = b"x" * size
                piped = subprocess.run([harness.binary(), "--overit", "-"], input=data, capture_output=True,
                                       env=ENV, timeout=harness.DEFAULT_TIMEOUT)
                self.assertEqual((piped.returncode, piped.stderr.decode()), (status, err))
                # A file of the same bytes gets the same answer.
                path = write(tmp, "velky.txt", data)
                named = run("--overit", path)
                self.assertEqual(named.returncode, status)
                self.assertEqual(named.stderr.decode(), err.replace('"-"', f'"{path}"'))
                self.assertEqual(named.stdout.decode(), piped.stdout.decode().replace("-: ", f"{path}: ", 1))
                if not err:
                    self.assertEqual(piped.stdout, b"-: neni osobni denik z exportu, soubor ma vic nez 4096 bajtu\n")

    def test_standard_input_that_is_a_folder_is_refused_as_a_folder_is(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = os.open(tmp, os.O_RDONLY)
            try:
                result = subprocess.run([harness.binary(), "--overit", "-", tmp], stdin=folder, capture_output=True,
                                        env=ENV, timeout=harness.DEFAULT_TIMEOUT)
            finally:
                os.close(folder)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr.decode(), 'tarbik: soubor "-" nelze precist: je to adresar\n'
                                                     f'tarbik: soubor "{tmp}" nelze precist: je to adresar\n')

    def test_the_status_is_the_highest_even_when_the_output_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            good = write(tmp, "denik.txt", sheet_file(3, 1, "12:34:56.78"))
            with open("/dev/full", "wb") as full:
                result = run("--overit", os.path.join(tmp, "zadny.txt"), good, stdout=full)
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.decode().endswith("tarbik: vystup nelze zapsat\n"), result.stderr)
            with open("/dev/full", "wb") as full:
                self.assertEqual(run("--overit", good, stdout=full).returncode, 1)

    def test_what_spreadsheets_and_editors_leave_is_read(self):
        roll = ("--rasa", "3,elf", "--povolani", "1,4", "--cas", "20:00:00.00", "--pocet", "4")
        table = run(*roll, "--format", "csv", "--oddelovac", ";").stdout.decode()
        rows = list(csv.reader(io.StringIO(table, newline=""), delimiter=";"))
        # As a spreadsheet saves "CSV UTF-8": a byte order mark, every text in
        # quotes, a decimal comma in the time, the columns moved.
        saved = io.StringIO(newline="")
        writer = csv.writer(saved, delimiter=";", quoting=csv.QUOTE_NONNUMERIC, lineterminator="\r\n")
        order = list(reversed(range(len(rows[0]))))
        writer.writerow([rows[0][i] for i in order])
        for row in rows[1:]:
            row[-1] = row[-1].replace(".", ",")
            writer.writerow([int(row[i]) if row[i].lstrip("-").isdigit() else row[i] for i in order])
        sheets = run(*roll).stdout.replace(b"\f", b"")
        json_lines = run(*roll, "--format", "json").stdout.decode().splitlines()
        reordered = "".join(json.dumps(dict(reversed(json.loads(line).items()))) + "\r\n" for line in json_lines)
        files = {
            "tabulka.csv": b"\xef\xbb\xbf" + saved.getvalue().encode() + b"\r\n\r\n",
            "spojene.txt": sheets,
            "radky.json": reordered.encode(),
            "powershell.txt": b"\xff\xfe" + table.encode("utf-16-le"),
        }
        with tempfile.TemporaryDirectory() as tmp:
            for name, data in files.items():
                with self.subTest(name):
                    path = write(tmp, name, data)
                    result = run("--overit", path)
                    self.assertEqual((result.returncode, result.stderr), (0, b""), result.stdout)
                    answers = result.stdout.decode().splitlines()
                    self.assertEqual(len(answers), 4, answers)
                    for answer in answers:
                        self.assertRegex(answer, r": odpovida pravidlum a (cas|hodiny)")
            html = write(tmp, "deniky.html", run(*roll, "--format", "html").stdout)
            result = run("--overit", html)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stdout.decode(),
                             f"{html}: je tisteny denik (--format html), ten se neoveruje; overte CSV nebo "
                             "deniky tehoz behu (--format csv nebo denik se stejnymi volbami)\n")

    def test_a_file_name_with_control_characters_is_shown_escaped(self):
        with tempfile.TemporaryDirectory() as tmp:
            write(tmp, "a\x1b[31m.txt", b"OSOBNI DENIK\r\n")
            result = run("--overit", "a\x1b[31m.txt", cwd=tmp)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stdout, b"a\\x1b[31m.txt: neni osobni denik z exportu, chybi radek 2\n")


class Output(unittest.TestCase):
    def test_a_full_disk_is_a_failure_with_a_message(self):
        for args in [("--rasa", "1", "--povolani", "1"), ("--rasa", "1", "--povolani", "1", "--format", "csv",
                                                          "--pocet", "100000")]:
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = run(*args, stdout=full)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, b"tarbik: vystup nelze zapsat\n")

    def test_a_reader_that_goes_away_ends_the_program_quietly(self):
        # With SIGPIPE as a shell leaves it the program ends by it; with
        # SIGPIPE ignored the failed write ends it, status 1. Neither says anything.
        for restore_signals, statuses in [(True, (-signal.SIGPIPE,)), (False, (1,))]:
            with self.subTest(restore_signals=restore_signals):
                process = subprocess.Popen(
                    [harness.binary(), "--rasa", "6", "--povolani", "5", "--pocet", "100000"],
                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV,
                    restore_signals=restore_signals, start_new_session=True)
                self.assertTrue(process.stdout.read(1000).startswith(b"OSOBNI DENIK\r\n"))
                process.stdout.close()
                err = process.stderr.read()
                process.stderr.close()
                self.assertIn(process.wait(timeout=harness.DEFAULT_TIMEOUT), statuses)
                self.assertEqual(err, b"")

    def test_a_shell_pipe_to_head_ends_at_once(self):
        result = subprocess.run(["sh", "-c", '"$0" --rasa 2 --povolani 4 --pocet 100000 --format csv | head -n 3',
                                 harness.binary()], capture_output=True, env=ENV, timeout=harness.DEFAULT_TIMEOUT)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout.count(b"\r\n"), 3)


if __name__ == "__main__":
    harness.main()
