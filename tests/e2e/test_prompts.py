"""The race and profession prompts: their screens, the answers they refuse
(the prompt is drawn again from a cleared screen), Enter on an empty line,
and the answers that lead on to the sheet."""

import unittest

import harness
import screens
import rulebook
from harness import Session
from screens import FG, BG

class Key(str):
    """A tmux key name (as opposed to literal text) in an input sequence."""


class Shown(str):
    """In an input sequence: wait until the prompt row shows this answer.
    (A key typed right after Escape would be taken as an Alt combination.)"""


def send(session: Session, sequence, row: int, prompt: str) -> None:
    for piece in sequence:
        if isinstance(piece, Key):
            session.keys(piece)
        elif isinstance(piece, Shown):
            session.wait_for(lambda sc: sc.row(row) == (prompt + piece).rstrip(), what=f"{piece!r} at the prompt")
        else:
            session.type(piece)


class Prompts(unittest.TestCase):
    def test_refused_answers_redraw_their_prompt(self):
        race_refusals = ["0", "8", "-1", "100", "abc", "7x", "-", "99999999999", "$FFFFFFFF"]
        profession_refusals = ["6", "0", "-5", "xyz"]
        with Session() as s:
            screens.assert_race_prompt(self, screens.go_to(s, "race"))
            for typed in race_refusals:
                with self.subTest(prompt="race", typed=typed):
                    screens.answer(s, typed, lambda sc: sc.row(12) == "Napis cislo od 1 do 7 -> " + typed)
                    screen = s.wait_for(screens.at_race_prompt, what=f"the race prompt again after {typed!r}")
                    screens.assert_race_prompt(self, screen)
            screens.answer(s, "6", lambda sc: sc.row(12).endswith("-> 6"))
            screens.assert_profession_prompt(self, s.wait_for(screens.at_profession_prompt))
            for typed in profession_refusals:
                with self.subTest(prompt="profession", typed=typed):
                    screens.answer(s, typed, lambda sc: sc.row(10) == " Napis cislo od 1 do 5 -> " + typed)
                    screen = s.wait_for(screens.at_profession_prompt, what=f"the profession prompt after {typed!r}")
                    screens.assert_profession_prompt(self, screen)
            self.assertNotIn(b"Zadej rasu", s.log().split(b"Zadej povolani", 1)[1], "the race is not asked again")
            screens.answer(s, "4", lambda sc: sc.row(10).endswith("-> 4"))
            screen = s.wait_for(screens.at_sheet, what="the sheet")
            self.assertEqual(screen.row(1), "Rasa a povolani: BARBAR KOUZELNIK")

    def test_typed_answer_is_echoed_in_the_prompt_colour(self):
        with Session() as s:
            screens.go_to(s, "race")
            s.type("42")
            screen = s.wait_for(lambda sc: sc.row(12).endswith("-> 42"), what="the echo")
            self.assertEqual(screen.cursor, (12, 28))
            self.assertEqual(screen.colours_of(12, 26, 27), {(FG[10], BG[0])})

    def test_empty_line_moves_the_cursor_down(self):
        with Session() as s:
            screens.go_to(s, "race")
            s.keys("Enter")
            screen = s.wait_for(lambda sc: sc.cursor == (13, 1), what="the cursor on row 13")
            self.assertEqual(screen.rows, screens.RACE_PROMPT, "the prompt is not redrawn")
            s.keys("Enter")
            screen = s.wait_for(lambda sc: sc.cursor == (14, 1), what="the cursor on row 14")
            self.assertEqual(screen.rows, screens.RACE_PROMPT)
            screens.answer(s, "4", lambda sc: sc.row(14) == "4")
            s.wait_for(screens.at_profession_prompt, what="the profession prompt")
            s.keys("Enter")
            screen = s.wait_for(lambda sc: sc.cursor == (11, 1), what="the cursor on row 11")
            self.assertEqual(screen.rows, screens.PROFESSION_PROMPT)
            screens.answer(s, "2", lambda sc: sc.row(11) == "2")
            screen = s.wait_for(screens.at_sheet, what="the sheet")
            self.assertEqual(screen.row(1), "Rasa a povolani: ELF HRANICAR")

    def test_a_line_takes_at_most_126_characters(self):
        with Session() as s:
            screens.go_to(s, "race")
            s.type("1" * 200)
            s.keys("BSpace")
            s.type("2")
            # 126 taken (55 behind the prompt, 71 on the next row), the rest
            # ignored; Backspace removes the last one taken, and there is room
            # for one more again.
            screen = s.wait_for(lambda sc: "2" in "".join(sc.rows[11:]), what="the character typed last")
            self.assertEqual(screen.row(12), "Napis cislo od 1 do 7 -> " + "1" * 55)
            self.assertEqual(screen.row(13), "1" * 70 + "2")
            self.assertEqual(screen.rows[13:], [""] * 12)
            self.assertEqual(screen.cursor, (13, 72))
            s.keys("Enter")
            screens.assert_race_prompt(self, s.wait_for(screens.at_race_prompt, what="the race prompt again"))

    def test_accepted_answers(self):
        B, E = Key("BSpace"), Key("Escape")
        cases = [
            # race input, profession input, race code, profession code
            (["1"], ["5"], 1, 5),
            (["7"], ["1"], 7, 1),
            (["+5"], ["3"], 5, 3),
            (["$2"], ["$4"], 2, 4),
            (["   3"], ["2 and more"], 3, 2),
            (["8", B, "6"], ["9", "9", B, B, "1"], 6, 1),
            (["123", E, Shown(""), "4"], ["05"], 4, 5),
            (["9", Shown("9"), E, Shown(""), "3"], ["44", E, Shown(""), "2"], 3, 2),
        ]
        for race_in, prof_in, race, profession in cases:
            with self.subTest(race=race_in, profession=prof_in), Session() as s:
                screens.go_to(s, "race")
                send(s, race_in, 12, "Napis cislo od 1 do 7 -> ")
                s.keys("Enter")
                s.wait_for(screens.at_profession_prompt, what="the profession prompt")
                send(s, prof_in, 10, " Napis cislo od 1 do 5 -> ")
                s.keys("Enter")
                screen = s.wait_for(screens.at_sheet, what="the sheet")
                self.assertEqual(
                    screen.row(1), f"Rasa a povolani: {rulebook.RACES[race].name} {rulebook.PROFESSIONS[profession].name}"
                )


if __name__ == "__main__":
    harness.main()
