"""Writes tests/e2e/stored/: the inputs of stored_cases.py and what the binary built in
DYDX_BUILD_DIR writes for each case on one thread. Run it only with the binary whose bytes
are to be kept (it was run once, with the release before the command line was split)."""

import json
import os

import harness
import stored_cases

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stored")


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, text in stored_cases.INPUTS.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(text)
    statuses = {}
    for name, source, args in stored_cases.CASES:
        r = harness.run(b"", {source: stored_cases.INPUTS[source]},
                        args=["--threads", "1", *args, source])
        with open(os.path.join(HERE, name + ".out"), "wb") as f:
            f.write(r.stdout)
        with open(os.path.join(HERE, name + ".err"), "wb") as f:
            f.write(r.stderr)
        statuses[name] = r.status
    with open(os.path.join(HERE, "statuses.json"), "w") as f:
        json.dump(statuses, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
