"""The settings whose output bytes were stored from the release before the command line's run
was split into parts (tests/e2e/stored/): each case's input file, its arguments, and the
names its stored standard output, standard error and status go under. make_stored.py wrote
them; test_cli_stored_bytes.py checks every thread count and chunking against them."""

import math


def _plain(n=400, columns=1, sep=" ", missing=(), header=None):
    lines = [header] if header else []
    for i in range(n):
        x = i / 4 + (0.5 * (i // 97))  # a step of x now and then, for --max-gap
        ys = []
        for c in range(columns):
            y = math.sin(i / (9 + c)) * (c + 1) + i / 50
            ys.append("NA" if (i, c) in missing else repr(y))
        lines.append(sep.join([repr(x), *ys]))
    return ("\n".join(lines) + "\n").encode()


def _keyed(n=600):
    lines = ["t,site,a,b"]
    for i in range(n):
        key = ["north", "south", "east, \"old\""][i % 3]
        x = i + (40 if key == "south" and i > 300 else 0)
        a = "" if i % 11 == 3 else repr(math.sin(i / 9) * 5 + i)
        b = "NA" if i % 13 == 5 else repr(math.cos(i / 7))
        quoted = '"' + key.replace('"', '""') + '"' if "," in key else key
        lines.append(f"{x},{quoted},{a},{b}")
    return ("\n".join(lines) + "\n").encode()


def _timed(n=300, dmy=False):
    lines = ["time,temp,pressure"]
    for i in range(n):
        seconds = i * 15 + (i % 7) * 0.25
        clock = f"{10 + int(seconds // 3600):02d}:{int(seconds % 3600 // 60):02d}:"
        if dmy:
            stamp = f"18/12/2026 {clock}{int(seconds % 60):02d}"
        else:
            stamp = f"2026-12-18T{clock}{seconds % 60:06.3f}Z"
        lines.append(f"{stamp},{20 + math.sin(i / 30)!r},{1000 + math.cos(i / 17)!r}")
    return ("\n".join(lines) + "\r\n").encode()


INPUTS = {
    "plain.dat": _plain(),
    "wide.dat": _plain(columns=4, sep="\t"),
    "comma.csv": _plain(columns=2, sep=",", header="x,u,v"),
    "semi.csv": _plain(columns=2, sep=";", header="x;u;v").replace(b".", b","),
    "missing.dat": _plain(columns=3, missing={(5, 0), (6, 0), (40, 1), (41, 2), (200, 0)}),
    "missing_one.dat": _plain(missing={(3, 0), (150, 0)}),
    "keys.csv": _keyed(),
    "time.csv": _timed(),
    "time_dmy.csv": _timed(dmy=True),
    "bad.dat": _plain(n=300).replace(b"\n50.75 ", b"\n50.75x "),
}

# (name, input, arguments): every --format, --stderr, -g, --max-gap, missing values, several
# -y, time-stamped x, each edge rule, --span and --crlf.
CASES = [
    ("plain_default", "plain.dat", ["-w", "5"]),
    ("plain_fields", "plain.dat", ["-w", "5", "--format", "fields"]),
    ("plain_csv", "plain.dat", ["-w", "6", "--format", "csv"]),
    ("plain_tsv", "plain.dat", ["-w", "4", "--format", "tsv"]),
    ("plain_semicolons", "plain.dat", ["-w", "4", "--format", "semicolons"]),
    ("plain_crlf", "plain.dat", ["-w", "4", "--format", "csv", "--crlf"]),
    ("plain_stderr", "plain.dat", ["-w", "8", "--stderr", "--format", "csv"]),
    ("plain_stderr_fields", "plain.dat", ["-w", "8", "--stderr", "--format", "fields"]),
    ("edges_interp", "plain.dat", ["-w", "6", "--edges", "interp", "--order", "2"]),
    ("edges_shrink", "plain.dat", ["-w", "6", "--edges", "shrink", "--derivative", "0"]),
    ("edges_none", "plain.dat", ["-w", "6", "--edges", "none", "--order", "3",
                                 "--derivative", "2"]),
    ("span", "plain.dat", ["--span", "3", "--format", "csv"]),
    ("span_shrink_stderr", "plain.dat", ["--span", "2.5", "--edges", "shrink", "--stderr"]),
    ("max_gap", "plain.dat", ["-w", "5", "--max-gap", "0.4", "--format", "csv"]),
    ("max_gap_fields", "plain.dat", ["-w", "5", "--max-gap", "0.4", "--edges", "interp",
                                     "--format", "fields"]),
    ("several_y", "wide.dat", ["-w", "5", "-y", "2-5"]),
    ("several_y_fields", "wide.dat", ["-w", "5", "-y", "3,2,5", "--format", "fields",
                                      "--stderr"]),
    ("comma_header", "comma.csv", ["-w", "5", "-y", "u,v", "--order", "2"]),
    ("semicolon_header", "semi.csv", ["-w", "5", "-y", "v,u", "--decimal-comma"]),
    ("missing_several", "missing.dat", ["-w", "4", "-y", "2-4", "--format", "csv"]),
    ("missing_several_stderr", "missing.dat", ["-w", "4", "-y", "2-4", "--stderr",
                                               "--edges", "shrink"]),
    ("missing_one", "missing_one.dat", ["-w", "4", "--format", "tsv"]),
    ("keys", "keys.csv", ["-w", "5", "-x", "t", "-g", "site", "-y", "a,b"]),
    ("keys_fields", "keys.csv", ["-w", "5", "-x", "t", "-g", "site", "-y", "a",
                                 "--format", "fields"]),
    ("keys_gap_stderr", "keys.csv", ["-w", "4", "-x", "t", "-g", "site", "-y", "a,b",
                                     "--max-gap", "10", "--stderr", "--edges", "interp"]),
    ("keys_span_tsv", "keys.csv", ["--span", "20", "-x", "t", "-g", "2", "-y", "3",
                                   "--format", "tsv", "--crlf"]),
    ("time", "time.csv", ["-w", "6", "-x", "time", "-y", "temp,pressure"]),
    ("time_per_h", "time.csv", ["-w", "6", "-x", "time", "-y", "temp", "--per", "h",
                                "--stderr"]),
    ("time_span_fields", "time.csv", ["--span", "2min", "-x", "time", "-y", "2-3",
                                      "--format", "fields"]),
    ("time_format", "time_dmy.csv", ["-w", "4", "-x", "time", "--time-format",
                                 "%d/%m/%Y %H:%M:%S", "--format", "semicolons"]),
    ("no_line", "plain.dat", ["-w", "900"]),
    ("bad_number", "bad.dat", ["-w", "3", "--format", "csv"]),
    ("bad_number_keys", "bad.dat", ["-w", "3", "-g", "2", "-y", "1", "-x", "1"]),
]
