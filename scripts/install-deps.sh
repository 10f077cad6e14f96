#!/bin/sh
# Installs the Debian packages that a make target needs, only those that are missing:
#   scripts/install-deps.sh [--dry-run] GROUP...
# Groups: build (make, compiler, CMake, Ninja, header libraries), demo (gnuplot), test (GoogleTest,
# Python, mandoc, the package tools and lintian, statsmodels and scipy for the references), fuzz (clang and its fuzzer runtime), package
# (what CPack needs for a .deb, and lintian), python (the Python package: its build, pip and
# venv, and what its tests run it with: pandas, xarray, dask and distributed), windows (cross
# compiler and Wine), bench (Google Benchmark, the timing tools and the peers the benchmarks
# compare with), docs (matplotlib, for the Python picture), arm64 (the aarch64 cross compiler,
# its C library, qemu-user and GoogleTest's sources, for make test-arm64). On a machine that has them all it runs no package
# manager at all. Missing packages are installed with apt-get, as root or through sudo;
# where that cannot be done it names them and stops with status 1. --dry-run only names them.
set -eu

usage() {
  echo "usage: $0 [--dry-run] GROUP...   (groups: build demo test fuzz package python windows bench docs arm64)" >&2
  exit 2
}

packages_of() {
  case $1 in
  build) echo make cmake ninja-build g++ libfast-float-dev libdragonbox-dev ;;
  demo) echo gnuplot-nox ;;
  test) echo libgtest-dev libgmock-dev libbenchmark-dev python3 mandoc dpkg-dev file lintian time \
    python3-numpy python3-scipy python3-statsmodels ;;
  fuzz) echo clang libclang-rt-dev ;;
  package) echo dpkg-dev file lintian ;;
  python) echo python3-dev python3-pybind11 python3-numpy python3-setuptools python3-wheel \
    python3-venv python3-pip python3-pandas python3-xarray python3-dask python3-distributed ;;
  windows) echo g++-mingw-w64-x86-64-posix wine wine64 ;;
  bench) echo libbenchmark-dev hyperfine time python3-numpy python3-pandas python3-scipy \
    python3-xarray python3-dask python3-distributed r-cran-kernsmooth ;;
  docs) echo python3-matplotlib ;;
  arm64) echo g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest ;;
  *) return 1 ;;
  esac
}

# A cheap sign, without asking dpkg, that what a package brings is already here (it may have
# come another way than the package). Packages without a sign are asked of dpkg.
has_sign() {
  case $1 in
  make) command -v make ;;
  cmake) command -v cmake ;;
  ninja-build) command -v ninja ;;
  g++) command -v g++ ;;
  clang) command -v clang++ ;;
  python3) command -v python3 ;;
  mandoc) command -v mandoc ;;
  gnuplot-nox) command -v gnuplot ;;
  hyperfine) command -v hyperfine ;;
  file) command -v file ;;
  lintian) command -v lintian ;;
  dpkg-dev) command -v dpkg-shlibdeps ;;
  time) test -x /usr/bin/time ;;
  libgtest-dev) test -f /usr/include/gtest/gtest.h ;;
  libgmock-dev) test -f /usr/include/gmock/gmock.h ;;
  libbenchmark-dev) test -f /usr/include/benchmark/benchmark.h ;;
  libfast-float-dev) test -f /usr/include/fast_float/fast_float.h ;;
  libdragonbox-dev) ls /usr/include/dragonbox-*/dragonbox/dragonbox.h ;;
  # The same path as clang's -fsanitize=fuzzer looks for.
  libclang-rt-dev) ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a ;;
  g++-mingw-w64-x86-64-posix) command -v x86_64-w64-mingw32-g++-posix ;;
  g++-aarch64-linux-gnu) command -v aarch64-linux-gnu-g++ ;;
  qemu-user) command -v qemu-aarch64 ;;
  googletest) test -f /usr/src/googletest/CMakeLists.txt ;;
  *) return 1 ;;
  esac
}

installed_by_dpkg() {
  command -v dpkg-query >/dev/null 2>&1 &&
    dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^ii'
}

dry_run=false
wanted=
for arg in "$@"; do
  case $arg in
  --dry-run) dry_run=true ;;
  -*) usage ;;
  *) packages_of "$arg" >/dev/null || usage
     wanted="$wanted $(packages_of "$arg")" ;;
  esac
done
[ -n "$wanted" ] || usage

missing=
for package in $wanted; do
  case " $missing " in *" $package "*) continue ;; esac
  has_sign "$package" >/dev/null 2>&1 || installed_by_dpkg "$package" ||
    missing="$missing $package"
done
missing=${missing# }
[ -n "$missing" ] || exit 0

if $dry_run; then
  echo "would install: $missing"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=
elif command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
  # sudo asks for a password only when someone is at the terminal to type it.
  as_root=sudo
else
  as_root=none
fi
if ! command -v apt-get >/dev/null 2>&1 || [ "$as_root" = none ]; then
  echo "dydx needs these packages, which are not installed: $missing" >&2
  echo "Install them (on Debian or Ubuntu: sudo apt-get install $missing) and run make again." >&2
  exit 1
fi

echo "Installing $missing"
apt() {
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 "$@" </dev/null
}
apt update
apt install -y --no-install-recommends $missing
