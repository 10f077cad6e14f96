#!/bin/sh
# Times the whole dydx process beside numpy on 20000 points (bench/compare_numpy.py), with
# Debian's numpy for /usr/bin/python3, installed here when it is missing.
#     bench/compare_numpy.sh [BUILD_DIR] [REPEATS]      default build/ and 7
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
repeats=${2:-7}

if ! /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y python3-numpy ||
        { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y python3-numpy; }
fi
[ -f "$build/build.ninja" ] || cmake -S "$here/.." -B "$build" -G Ninja
cmake --build "$build" --target dydx
exec /usr/bin/python3 "$here/compare_numpy.py" "$build/dydx" "$repeats"
