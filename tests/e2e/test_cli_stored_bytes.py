"""The bytes of the release before the command line's run was split into parts: for every
setting of stored_cases.py, the output, the messages and the status stored then
(tests/e2e/stored/), on one thread and on many, read whole and in tiny chunks."""

import json
import os
import unittest

import harness
import stored_cases

STORED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stored")


def stored(name, mode="rb"):
    with open(os.path.join(STORED, name), mode) as f:
        return f.read()


class StoredBytes(unittest.TestCase):
    def test_every_thread_count_and_chunking_gives_the_stored_bytes(self):
        statuses = json.loads(stored("statuses.json", "r"))
        for name, source, args in stored_cases.CASES:
            files = {source: stored(source)}
            want = (statuses[name], stored(name + ".err"), stored(name + ".out"))
            for read_bytes, threads in ((None, "1"), (None, "4"), (61, "1"), (61, "16"),
                                        (7, "3")):
                with self.subTest(name, read_bytes=read_bytes, threads=threads):
                    line = ["--threads", threads, *args, source]
                    if read_bytes is None:
                        r = harness.run(b"", files, args=line)
                    else:
                        r = harness.run(b"", files, name="cli_chunk_program",
                                        args=[str(read_bytes), *line])
                    self.assertEqual((r.status, r.stderr, r.stdout), want)

    def test_the_inputs_are_those_the_cases_make(self):
        # The stored inputs are what stored_cases.py makes, so the table reads true.
        for source, text in stored_cases.INPUTS.items():
            self.assertEqual(stored(source), text, source)


if __name__ == "__main__":
    unittest.main()
