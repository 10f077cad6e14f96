"""The neighbours a run of rows needs from either side so that its estimates come out as on
the whole series: the rows of the series fitted with the run, for dydx.dask.

A run fitted together with `before` rows in front and `after` rows behind gives the whole
series' bits when each side either reaches that end of the series or holds a margin: for
windows of points, 2h points of every column that are not missing (a window reaches h, an
edge centre's whole window under interp 2h); for spans, per column two spans in turn beyond
the run (a window reaches half a span; the first or last whole window, which an edge centre
under interp takes, lies within the first span and the span after it). A column with too few
values on a side keeps that whole side. The margins are found here on the data itself, so a
span's reach in points, and missing values, need no guess; where no value can be missing, a
window's margin is a number of rows, and rows_before and rows_after name the neighbouring
chunks' rows within it from the chunks' sizes alone."""

import numpy as np


class Margin:
    """The rule of one fit: `points` values per column for windows of points, else `span`."""

    def __init__(self, window, span):
        self.points = None if window is None else max(2 * (int(window) // 2), 1)
        self.span = span


def _column_needs(valid, x, margin, from_end):
    """How many rows of a neighbour block a run needs, counted from the block's side next to
    the run (its end when from_end); None when the block does not hold the margin."""
    n = len(x)
    if n == 0:
        return None
    order = slice(None, None, -1) if from_end else slice(None)
    xs = x[order]
    needed = 1
    for column in valid[order].T:
        rows = np.flatnonzero(column)
        if margin.points is not None:
            if len(rows) < margin.points:
                return None
            needed = max(needed, int(rows[margin.points - 1]) + 1)
            continue
        # Two spans in turn, from the side of the block next to the run.
        reach = xs[0]
        at = -1
        for _ in range(2):
            distance = (reach - xs[rows]) if from_end else (xs[rows] - reach)
            beyond = rows[distance > margin.span]
            if len(beyond) == 0:
                return None
            at = int(beyond[0])
            reach = xs[at]
        needed = max(needed, at + 1)
    return min(needed, n)


def holds(block, margin, from_end):
    """Whether `block` holds the margin of a run after it (from_end) or before it."""
    return _column_needs(~np.isnan(block[2]), block[1], margin, from_end) is not None


def tail(block, margin):
    """The last rows of `block` (start, x, y) that a run right after it needs."""
    start, x, y = block
    needed = _column_needs(~np.isnan(y), x, margin, from_end=True)
    if needed is None:
        return block
    return start + len(x) - needed, x[len(x) - needed:], y[len(x) - needed:]


def head(block, margin):
    """The first rows of `block` that a run right before it needs."""
    start, x, y = block
    needed = _column_needs(~np.isnan(y), x, margin, from_end=False)
    if needed is None:
        return block
    return start, x[:needed], y[:needed]


def join(first, second):
    """Two blocks of consecutive rows as one."""
    if len(first[1]) == 0:
        return second
    if len(second[1]) == 0:
        return first
    return first[0], np.concatenate([first[1], second[1]]), np.concatenate([first[2], second[2]])


def join_all(blocks):
    """Blocks of consecutive rows, in order, as one."""
    nonempty = [b for b in blocks if len(b[1])]
    if len(nonempty) < 2:
        return nonempty[0] if nonempty else blocks[0]
    return (nonempty[0][0], np.concatenate([b[1] for b in nonempty]),
            np.concatenate([b[2] for b in nonempty]))


def empty_block(start, width):
    """No rows, at row `start`, of `width` columns."""
    return start, np.empty(0), np.empty((0, width))


def rows_of(block, first, last):
    """Rows first..last-1 of `block`, counted from its own first row."""
    start, x, y = block
    return start + first, x[first:last], y[first:last]


def rows_before(sizes, c, reach):
    """The rows of the chunks before chunk c (of `sizes` rows each) within `reach` rows of
    it: (chunk, first, last) in row order, nearest chunk last."""
    pieces = []
    k = c - 1
    while reach > 0 and k >= 0:
        taken = min(int(sizes[k]), reach)
        if taken:
            pieces.append((k, int(sizes[k]) - taken, int(sizes[k])))
        reach -= taken
        k -= 1
    return pieces[::-1]


def rows_after(sizes, c, reach):
    """The rows of the chunks after chunk c within `reach` rows of it, in row order."""
    pieces = []
    k = c + 1
    while reach > 0 and k < len(sizes):
        taken = min(int(sizes[k]), reach)
        if taken:
            pieces.append((k, 0, taken))
        reach -= taken
        k += 1
    return pieces
