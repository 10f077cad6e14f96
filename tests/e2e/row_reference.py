"""What dydx writes for rows whose y columns keep different points (missing values, -g keys,
--max-gap pieces), from the exact reference fit (exact_fit.py) of each column's kept points:
each key's rows, each column a series of the rows where it has a value, cut into pieces where
the x of those rows steps by more than the gap (a run of the column's missing values counts)."""

import csv
import fractions
import io
import math

import cli_reference
import exact_fit


class Fit:
    """The fit's options as the reference takes them, and as dydx's arguments."""

    def __init__(self, window=None, span=None, order=1, deriv=1, edges="none", errors=False):
        self.kind, self.size = ("window", window // 2) if window else ("span", span)
        self.order, self.deriv, self.edges, self.errors = order, deriv, edges, errors
        self.args = (["-w", str(window)] if window else ["--span", repr(span)]) + [
            "--order", str(order), "--derivative", str(deriv), "--edges", edges] + (
            ["--stderr"] if errors else [])


def pieces(indices, xs, gap):
    """The rows `indices` (in order) cut where x steps by more than `gap`."""
    out = [[]]
    for i in indices:
        if out[-1] and gap is not None and xs[i] - xs[out[-1][-1]] > gap:
            out.append([])
        out[-1].append(i)
    return [p for p in out if p]


def expected(rows, fit, gap=None):
    """rows: [(key, x, [y or None per column])]. {row index: [cell per column]} for the rows
    that get a line, a cell being None (an empty field) or the exact (estimate, bound scale,
    error) (estimate None: a window without a fit, NaN)."""
    columns = len(rows[0][2])
    xs = [x for _, x, _ in rows]
    keys = {}
    for i, (key, _, _) in enumerate(rows):
        keys.setdefault(key, []).append(i)
    cells = {}
    for indices in keys.values():
        for k in range(columns):
            for kept in pieces([i for i in indices if rows[i][2][k] is not None], xs, gap):
                px = [xs[i] for i in kept]
                py = [rows[i][2][k] for i in kept]
                for c, lo, hi, anchor in exact_fit.windows(px, fit.kind, fit.size, fit.edges):
                    got = exact_fit.exact(px, py, lo, hi, anchor, c, fit.order, fit.deriv)
                    cells.setdefault(kept[c], [None] * columns)[k] = got or (None, 0, None)
    return cells


def parse(stdout, keyed):
    """The csv lines after the header: (key or None, x text, [fields])."""
    out = []
    for fields in csv.reader(io.StringIO(stdout.decode(), newline="")):
        key = fields.pop(0) if keyed else None
        out.append((key, fields[0], fields[1:]))
    return out[1:]


def check(test, stdout, rows, fit, gap=None, keyed=False):
    """Each key's lines, in row order, against the reference of its rows."""
    cells = expected(rows, fit, gap)
    want = {}
    for i in sorted(cells):
        want.setdefault(rows[i][0], []).append(i)
    got = {}
    for key, x, fields in parse(stdout, keyed):
        got.setdefault(key if keyed else rows[0][0], []).append((x, fields))
    test.assertEqual(sorted(got), sorted(want))
    width = 2 if fit.errors else 1
    for key, indices in want.items():
        test.assertEqual([x for x, _ in got[key]],
                         [cli_reference.shortest(rows[i][1]) for i in indices], key)
        for i, (_, fields) in zip(indices, got[key]):
            test.assertEqual(len(fields), width * len(cells[i]), (key, i))
            for k, cell in enumerate(cells[i]):
                value = fields[width * k:width * (k + 1)]
                if cell is None:
                    test.assertEqual(value, [""] * width, (key, i, k))
                    continue
                estimate, scale, error = cell
                if estimate is None:
                    test.assertEqual(value[0], "nan", (key, i, k))
                else:
                    miss = abs(fractions.Fraction(float(value[0])) - estimate)
                    test.assertLessEqual(miss, scale * fractions.Fraction(1e-11), (key, i, k))
                if fit.errors and error is None:
                    test.assertEqual(value[1], "nan", (key, i, k))
                elif fit.errors:
                    test.assertLessEqual(abs(float(value[1]) - error), 1e-6 * error + 1e-300,
                                         (key, i, k))


def text(rows, header, keyed, key_first=False):
    """The csv text of the rows (None: an empty field), the key in column 2 or first."""
    out = io.StringIO(newline="")
    w = csv.writer(out, lineterminator="\n")
    w.writerow(header)
    for key, x, ys in rows:
        values = ["" if y is None else repr(y) for y in ys]
        xt = "" if x is None else repr(x)
        if not keyed:
            w.writerow([xt, *values])
        elif key_first:
            w.writerow([key, xt, *values])
        else:
            w.writerow([xt, key, *values])
    return out.getvalue().encode()


NAN = math.nan
