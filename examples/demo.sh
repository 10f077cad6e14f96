#!/bin/sh
# Runs dydx on examples/sine.dat (y = sin x, 400 points over two periods) with a window of 4
# points, then shows the first slopes beside the exact derivative cos x.
set -eu
dydx=$1
out=$2
here=$(dirname "$0")
mkdir -p "$out"
rm -f "$out/sine-slopes.dat"
printf '4\n%s\n%s\n' "$here/sine.dat" "$out/sine-slopes.dat" | "$dydx"
echo
echo "First lines of $out/sine-slopes.dat, with the exact derivative cos(x):"
printf '%24s%24s%24s%12s\n' x "dy/dx (dydx)" "cos(x)" difference
head -n 8 "$out/sine-slopes.dat" | tr -d '\r' |
  awk '{ printf "%24s%24s%24.15f%12.1e\n", $1, $2, cos($1), $2 - cos($1) }'
echo "(a 5-point least-squares slope over a spacing of 0.0315 is within about 6e-4 of the"
echo " derivative of a sine: the error of fitting a straight line to a curve)"
