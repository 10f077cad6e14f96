#!/bin/sh
# Runs dydx on examples/sine.dat (y = sin x, 400 points over two periods) with a window of 4
# points, shows the first slopes beside the exact derivative cos x, and draws the curve, the
# slopes and cos x with gnuplot (examples/sine.gp) into OUT/sine.svg and OUT/sine.png; then
# the command line on a sensor log, drawn into OUT/sensor.png (examples/sensor.gp).
#   examples/demo.sh DYDX OUT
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
echo
if command -v gnuplot >/dev/null 2>&1; then
  gnuplot -e "points='$here/sine.dat'; slopes='$out/sine-slopes.dat'; picture='$out/sine'" \
    "$here/sine.gp"
  echo "The curve, the slopes and cos(x): $out/sine.svg and $out/sine.png"
else
  echo "No picture: gnuplot is not installed (scripts/install-deps.sh demo installs it)."
fi

# The command line on a sensor log (examples/sensor.csv: a header with a quoted name, ISO
# 8601 times, a missing value in each column): both columns' slopes per hour in one run.
echo
"$dydx" -w 6 -x time -y '"temp, C",humidity' --per h -o "$out/sensor-slopes.csv" --force \
  "$here/sensor.csv"
echo "First slopes of the temperature and the humidity, per hour ($out/sensor-slopes.csv):"
head -n 4 "$out/sensor-slopes.csv"
if command -v gnuplot >/dev/null 2>&1; then
  gnuplot -e "data='$here/sensor.csv'; slopes='$out/sensor-slopes.csv'; picture='$out/sensor'" \
    "$here/sensor.gp"
  echo "The readings and their slopes per hour: $out/sensor.png"
fi
