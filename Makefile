# make run    installs what is missing, builds and starts q3m on the simulated unit
# make test   installs what is missing, builds once, under AddressSanitizer and
#             UndefinedBehaviorSanitizer, and runs every test: the unit tests and the
#             end-to-end tests on the program of that build
# make bench  builds the benchmarks in a Release tree and runs them
# make fuzz   builds the fuzz targets (clang, libFuzzer, the sanitizers) in build-fuzz and
#             runs each for FUZZ_SECONDS from its seed corpus in fuzz/corpus (not part of
#             make test)
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 10

.PHONY: deps build build-asan build-program run test bench fuzz clean

deps:
	@scripts/install-deps.sh

# Everything, for development: the program, the unit and end-to-end tests, benchmarks.
build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ3M_UNIT_TESTS=ON -DQ3M_E2E=ON -DQ3M_BENCH=ON >/dev/null
	cmake --build build -j $(JOBS)

# The test tree: the program, the unit and the end-to-end tests, all under the sanitizers
# (one build of every source). Clang compiles it in about half the time GCC takes; the
# plain trees use the default compiler (GCC), so both compilers build the code.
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
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ3M_UNIT_TESTS=OFF -DQ3M_E2E=ON -DQ3M_BENCH=OFF >/dev/null
	cmake --build build -j $(JOBS)

# The desk's drive C: is build/desk, whose settings folder gets the code sub-folder file
# (naming the sub-folder ".\Codec" of the program folder, as the update menu writes it;
# a file of earlier desks that named it without ".\" is written again) and an empty
# parameter file the first time. The build puts the display fonts beside the program.
DESK_CFG := build/desk/Q3MConfig/Q3MCfg.cfg
run: build-program
	@mkdir -p build/desk/Q3MConfig
	@if ! test -f $(DESK_CFG) || grep -qx '@CODECSUBDIR:Sz:Codec.\?' $(DESK_CFG); then \
	  printf '@CODECSUBDIR:Sz:.\\Codec\r\n' > $(DESK_CFG); fi
	@test -f build/desk/Q3MConfig/Q3MParam.prm || : > build/desk/Q3MConfig/Q3MParam.prm
	Q3M_DRIVE_C=$(CURDIR)/build/desk ./build/src/q3m /SIM

# The entries carry their suites as labels (ctest -L); their time summary is left out, so
# that the run ends with its verdict.
test: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure \
	  --no-label-summary -j $(JOBS)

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
