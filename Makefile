# make run    installs what is missing, builds and starts q3m on the simulated unit
# make test   installs what is missing, builds once, under AddressSanitizer and
#             UndefinedBehaviorSanitizer, and runs every test: the unit tests and the
#             end-to-end tests on the program of that build
# make bench  builds the benchmarks in a Release tree and runs them
# make fuzz   builds the fuzz targets (clang, libFuzzer, the sanitizers) in build-fuzz and
#             runs each for FUZZ_SECONDS from its seed corpus in fuzz/corpus (not part of
#             make test)
JOBS ?= $(shell scripts/cpus.sh)
FUZZ_SECONDS ?= 10

.PHONY: deps build build-asan build-program run test bench fuzz clean

deps:
	@scripts/install-deps.sh

# The desk of "make run": drive C: of the program (and so its program folder), outside the
# build trees, so that "make clean" keeps the operator's settings and files. Each build of
# the plain tree writes the files it is missing (scripts/make_desk.py).
DESK := $(CURDIR)/desk

# Everything, for development: the program, the unit and end-to-end tests, benchmarks.
# File by file (no unity groups), so a file that uses what it does not include fails here.
build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ3M_UNITY=OFF -DQ3M_UNIT_TESTS=ON -DQ3M_E2E=ON \
	  -DQ3M_BENCH=ON -DQ3M_DESK=$(DESK) >/dev/null
	cmake --build build -j $(JOBS)

# The test tree: the program, the unit and the end-to-end tests, under the sanitizers
# (one build of every source; the tests' own code without their checks). Clang compiles
# it in about half the time GCC takes; the plain trees use the default compiler (GCC), so
# both compilers build the code.
build-asan: deps
	@# A tree made earlier with another compiler is made again: switching the compiler of a
	@# tree drops the options given with it.
	@if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++$$' build-asan/CMakeCache.txt; then \
	  rm -rf build-asan; fi
	cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQ3M_SANITIZE=ON \
	  -DQ3M_UNIT_TESTS=ON -DQ3M_E2E=ON -DQ3M_BENCH=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)

# The plain program, to run (and its end-to-end tests).
build-program: deps
	@# A desk that earlier builds kept in the build tree moves out of it first.
	@if [ -d build/desk ] && [ ! -e $(DESK) ]; then mv build/desk $(DESK); fi
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ3M_UNIT_TESTS=OFF -DQ3M_E2E=ON -DQ3M_BENCH=OFF \
	  -DQ3M_DESK=$(DESK) >/dev/null
	cmake --build build -j $(JOBS)

# The program on the simulated unit, on the desk: drive C: is desk/ (the settings folder
# C:\Q3MConfig, the program folder with its code sub-folder, batch files and logs), drive
# M: is desk/M (the audio board's image folder). The display fonts and help files lie
# beside the program, where the build writes them.
run: build-program
	Q3M_DRIVE_C=$(DESK) Q3M_DRIVE_M=$(DESK)/M ./build/src/q3m /SIM

# The entries carry their suites as labels (ctest -L); their time summary is left out, so
# that the run ends with its verdict. The unit tests share JOBS slots ("cpus"); the
# end-to-end tests, which mostly wait on the screen, JOBS + 2 slots of their own ("panes"),
# so that they run beside the unit tests and no core waits with them (tests/CMakeLists.txt).
#
# AddressSanitizer keeps freed memory out of use for a while, so that a late use of it is
# caught: 16 MB of it per process (not the default 256 MB) still catches the uses a test
# makes, and lets the tests reuse warm memory instead of faulting in fresh pages for every
# model they build (a sixth of the tests' CPU); reports keep the 8 innermost calls of where
# a block was allocated or freed.
ASAN_TEST_OPTIONS = detect_leaks=1:quarantine_size_mb=16:malloc_context_size=8
E2E_SLOTS = $(shell echo $$(( $(JOBS) + 2 )))
test: build-asan
	printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}], "panes": [{"id": "0", "slots": %d}]}]}\n' \
	  $(JOBS) $(E2E_SLOTS) > build-asan/test_slots.json
	cd build-asan && ASAN_OPTIONS=$(ASAN_TEST_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure \
	  --no-label-summary -j $$(( $(JOBS) + $(E2E_SLOTS) )) --resource-spec-file test_slots.json

bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQ3M_UNIT_TESTS=OFF -DQ3M_E2E=OFF \
	  -DQ3M_BENCH=ON >/dev/null
	cmake --build build-release -j $(JOBS) --target q3m_bench
	./build-release/bench/q3m_bench

# Optimised a little (as fuzzing wants it), assertions kept.
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
	  -DQ3M_FUZZ=ON -DQ3M_UNIT_TESTS=OFF -DQ3M_E2E=OFF -DQ3M_BENCH=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target q3m_fuzz
	scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-release build-fuzz
