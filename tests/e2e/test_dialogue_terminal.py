"""The dialogue through a real pseudo-terminal, typed as a person would."""

import signal
import unittest

import harness
import reference

POINTS = [(float(i), 2.0 * i + 1.0) for i in range(1, 9)]


def on_screen(text):
    """What a line written with CR LF looks like on a terminal that maps LF to CR LF."""
    return text.replace(b"\r\n", b"\r\r\n")


class TerminalDialogue(unittest.TestCase):
    def setUp(self):
        self.term = harness.Terminal(files={"in.dat": reference.data_file(POINTS)})

    def tearDown(self):
        self.term.close()

    def test_each_prompt_is_shown_before_the_tool_waits(self):
        t = self.term
        for prompt, answer in ((harness.PROMPT_WINDOW, b"4"),
                               (harness.PROMPT_INPUT, b"in.dat"),
                               (harness.PROMPT_OUTPUT, b"out.dat")):
            t.read_until(on_screen(prompt))
            self.assertTrue(t.is_waiting())
            t.type(answer + b"\n")
            t.read_until(answer + b"\r\n")  # the terminal's echo
        self.assertEqual(t.wait(), 0)
        self.assertIn(on_screen(harness.count_line(8)), t.screen)
        self.assertEqual(t.files()["out.dat"], reference.slope_lines(POINTS, 4))

    def test_control_d_at_the_first_prompt_ends_the_input(self):
        t = self.term
        t.read_until(on_screen(harness.PROMPT_WINDOW))
        t.type(b"\x04")
        self.assertEqual(t.wait(), 24)
        self.assertIn(b"numrun: severe (24): end-of-file during read, unit -4, file CONIN$\r\n",
                      t.screen)
        self.assertEqual(sorted(t.files()), ["in.dat"])

    def test_an_empty_line_makes_the_window_question_wait_for_another(self):
        t = self.term
        t.read_until(on_screen(harness.PROMPT_WINDOW))
        t.type(b"\n")
        t.read_until(on_screen(harness.PROMPT_WINDOW) + b"\r\n")  # the echo of the line end
        self.assertTrue(t.is_waiting())
        self.assertNotIn(b"INPUT", t.screen)
        t.type(b"2\n")
        t.read_until(on_screen(harness.PROMPT_INPUT))

    def test_control_c_at_the_second_prompt(self):
        t = self.term
        t.read_until(on_screen(harness.PROMPT_WINDOW))
        t.type(b"2\n")
        t.read_until(on_screen(harness.PROMPT_INPUT))
        self.assertTrue(t.is_waiting())
        t.type(b"\x03")
        self.assertEqual(t.wait(), -signal.SIGINT)
        after = t.screen.split(on_screen(harness.PROMPT_INPUT), 1)[1]
        self.assertEqual(after.replace(b"^C", b""),
                         b"numrun: error (200): program aborting due to control-C event\r\n")
        self.assertEqual(sorted(t.files()), ["in.dat"])


if __name__ == "__main__":
    unittest.main()
