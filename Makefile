# make run   installs what is missing, builds and starts q3m on the simulated unit
# make test  installs what is missing, builds and runs every test, also under the sanitizers
JOBS ?= $(shell nproc)

.PHONY: deps build build-asan run test clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQ3M_SANITIZE=ON -DQ3M_BENCH=OFF >/dev/null
	cmake --build build-asan -j $(JOBS)

run: build
	./build/src/q3m /SIM

test: build build-asan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan
