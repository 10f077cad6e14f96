# Front door: `make demo` and `make test` do all the set-up on a fresh machine.
#
# Every target first asks scripts/install-deps.sh for the groups of packages it needs, which
# installs those missing (or names them and stops). A new target does the same in one line:
#   python:
#   	@$(DEPS) build python
# `make ... DEPS=:` skips the set-up.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DEPS ?= scripts/install-deps.sh

# All the parallel work is ninja's; the steps of a target run in order.
.NOTPARALLEL:
.PHONY: all build demo run install package test test-sanitize test-posix test-faults fuzz bench clean

all: build

# The tool alone. A build folder made here has no tests and no benchmarks (BUILD_TESTING off),
# so neither GoogleTest nor Google Benchmark is needed; `make test` turns them on.
configure_tool = test -f $(BUILD)/build.ninja || \
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
build_tool = cmake --build $(BUILD) -j $(JOBS) --target dydx
# The tool and what installs with it (its compressed manual page; the Python module if on).
build_installable = cmake --build $(BUILD) -j $(JOBS) --target dydx_installable

build:
	@$(DEPS) build
	@$(configure_tool)
	$(build_tool)

# Runs dydx on the bundled sine curve, answering its three questions, shows the first slopes
# beside the exact derivative cos(x) and draws the curve, the slopes and cos(x) with gnuplot
# into $(BUILD)/demo/sine.svg and sine.png.
demo:
	@$(DEPS) build demo
	@$(configure_tool)
	$(build_tool)
	@sh examples/demo.sh $(BUILD)/dydx $(BUILD)/demo

run: build
	$(BUILD)/dydx

# bin/dydx and share/man/man1/dydx.1 under PREFIX.
install:
	@$(DEPS) build
	@$(configure_tool)
	$(build_installable)
	cmake --install $(BUILD) --prefix $(PREFIX)

# $(BUILD)/dydx_<version>_amd64.deb, the version being the project's in CMakeLists.txt.
package:
	@$(DEPS) build package
	@$(configure_tool)
	$(build_installable)
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)

# Everything: the tool, the tests, the test programs and the benchmarks, then every test.
test:
	@$(DEPS) build test
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	@$(DEPS) build test
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DDYDX_SANITIZE=ON -DDYDX_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Every test on the POSIX platform alone (DYDX_PLATFORM=posix): without src/platform/linux/,
# each call Linux adds taken by its portable stand-in, as on a system with no folder of its own.
POSIX_BUILD ?= build-posix
test-posix:
	@$(DEPS) build test
	cmake -S . -B $(POSIX_BUILD) -G Ninja -DBUILD_TESTING=ON -DDYDX_BENCH=OFF \
	  -DDYDX_PLATFORM=posix $(CMAKE_FLAGS)
	cmake --build $(POSIX_BUILD) -j $(JOBS)
	ctest --test-dir $(POSIX_BUILD) --output-on-failure -j $(JOBS)

# The fault sweep of the tests over a data file of 20000 points: every platform call and
# every allocation of the run made to fail in turn (some minutes), JOBS runs side by side.
test-faults:
	@$(DEPS) build test
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	DYDX_SWEEP_POINTS=20000 DYDX_SWEEP_JOBS=$(JOBS) DYDX_BUILD_DIR=$(abspath $(BUILD)) \
	  python3 tests/e2e/test_fault_sweep.py -v

# The benchmark programs of bench/ (bench/README.md says how each is run).
bench:
	@$(DEPS) build test bench
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON -DDYDX_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers)
# and runs each for FUZZ_SECONDS on FUZZ_JOBS processes (fuzz/run.sh).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS = free_form_fuzz fixed_line_fuzz double_field_fuzz cli_reader_fuzz \
	shortest_double_fuzz time_stamp_fuzz row_sequencer_fuzz

fuzz:
	@$(DEPS) build fuzz
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(POSIX_BUILD) $(FUZZ_BUILD)

# The Python package `dydx` (python/) for Debian's python3, built in $(BUILD)/python with the
# tests and the option on (later builds there keep it: `make test` then runs its tests too, and
# `make package` makes python3-dydx beside dydx), then its tests, a pip install into a new
# virtual environment among them.
.PHONY: python
python:
	@$(DEPS) build test python
	cmake -S . -B $(BUILD) -G Ninja -DBUILD_TESTING=ON -DDYDX_PYTHON=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L python
	@echo "The package dydx is in $(abspath $(BUILD))/python:" \
	  "PYTHONPATH=$(abspath $(BUILD))/python python3 -c 'import dydx'"

# docs/python.png, the picture of README's "From Python", drawn by docs/python_picture.py, and
# docs/robust.png, least squares beside the robust fit through outliers (docs/robust_picture.py),
# docs/auto_window.png, windows too small, too large and chosen (docs/auto_window_picture.py),
# with matplotlib from the package built by `make python`'s configuration.
.PHONY: docs
docs:
	@$(DEPS) build python docs
	cmake -S . -B $(BUILD) -G Ninja -DDYDX_PYTHON=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target dydx_python
	PYTHONPATH=$(abspath $(BUILD))/python /usr/bin/python3 docs/python_picture.py docs/python.png
	PYTHONPATH=$(abspath $(BUILD))/python /usr/bin/python3 docs/robust_picture.py docs/robust.png
	PYTHONPATH=$(abspath $(BUILD))/python /usr/bin/python3 docs/auto_window_picture.py docs/auto_window.png

# ---- Windows: the native console build, cross-compiled and tested under Wine ------------
# `make windows` builds $(WINDOWS_BUILD)/dydx.exe; `make test-windows` builds the unit tests
# and runs them and the end-to-end tests under Wine, in a Wine prefix of the build folder.
WINDOWS_BUILD ?= build-windows
WINDOWS_TIMEOUT ?= 900
WINE_ENV = WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine-prefix WINEDEBUG=-all \
	WINEDLLOVERRIDES='winemenubuilder.exe=d;winedbg.exe=d'
configure_windows = cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DDYDX_BENCH=OFF \
	-DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64-x86_64.cmake) $(CMAKE_FLAGS)

.PHONY: windows test-windows

# The program alone (no tests: no GoogleTest needed) in a new build folder.
windows:
	@$(DEPS) build windows
	@test -f $(WINDOWS_BUILD)/build.ninja || $(configure_windows) -DBUILD_TESTING=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target dydx

# GoogleTest is built from the sources that come with the test group's libgtest-dev. One
# server for the session: a server left by an interrupted one is stopped and waited for, then
# a persistent one started before anything else (Debian's wineserver lingers 0 seconds: a
# server that wineboot starts would end, and start again inside a test, whenever no program
# ran), the prefix made once in it before ctest runs tests side by side (tests that make it
# at once get Wine's words on standard error, and one may fail to reach the server), and the
# server stopped afterwards, whatever the tests gave. Wine runs with the address space not randomized, as ctest runs it
# (cmake/mingw-w64-x86_64.cmake).
test-windows:
	@$(DEPS) build test windows
	$(configure_windows) -DBUILD_TESTING=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@mkdir -p $(WINDOWS_BUILD)/wine-prefix
	$(WINE_ENV) wineserver -k 2>/dev/null || true  # none running is fine
	$(WINE_ENV) wineserver -w
	$(WINE_ENV) wineserver -p
	$(WINE_ENV) setarch $$(uname -m) -R wineboot --init >/dev/null 2>&1
	$(WINE_ENV) ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) \
		--timeout $(WINDOWS_TIMEOUT); status=$$?; $(WINE_ENV) wineserver -k; exit $$status

# ---- 64-bit Arm: cross-compiled, tested under qemu-user --------------------------------
# `make test-arm64` builds everything for aarch64 Linux with Debian's cross compiler
# (cmake/aarch64-linux-gnu.cmake; GoogleTest from the googletest package's sources) and runs
# the unit tests and the end-to-end tests under qemu-user, and a test that the Arm dydx gives
# the bytes of this machine's $(BUILD)/dydx, built first, on the end-to-end inputs.
ARM64_BUILD ?= build-arm64

.PHONY: test-arm64
test-arm64:
	@$(DEPS) build test arm64
	@$(configure_tool)
	$(build_tool)
	cmake -S . -B $(ARM64_BUILD) -G Ninja -DBUILD_TESTING=ON -DDYDX_BENCH=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/aarch64-linux-gnu.cmake) \
	  -DDYDX_NATIVE_DYDX=$(abspath $(BUILD))/dydx $(CMAKE_FLAGS)
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	ctest --test-dir $(ARM64_BUILD) --output-on-failure -j $(JOBS)
