# Front end of the build. `make test` is what CI runs.
BUILD   ?= build
JOBS    ?= $(shell nproc)
GENERATOR := Ninja

.PHONY: all deps configure build test bench fuzz sanitize run clean format

all: build

# The packages are checked once; the stamp in the build tree stands for the check until the
# package list or the package database changes.
deps:
	@scripts/install-deps $(BUILD)/.install-deps.stamp

# The Check build compiles with clang where it is installed (scripts/install-deps installs it): its
# precompiled headers are a fifth of the size and read only in the parts a unit uses, so a unit of
# this tree costs about 40 % less than with GCC. Looked up after deps ran, with the full paths CMake
# keeps in its cache (a different value would make it start the cache anew).
# A tree that is configured already is left to the build, which runs CMake again by itself when
# a CMakeLists.txt changed.
configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || [ ! -f $(BUILD)/build.ninja ]; then \
	  cc=$$(command -v clang); cxx=$$(command -v clang++); \
	  cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Check \
	        $${cc:+$${cxx:+-DCMAKE_C_COMPILER=$$cc -DCMAKE_CXX_COMPILER=$$cxx}} >/dev/null; \
	fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# CTest counts two slots a core: a test that mostly waits takes one (cmake/Skarn.cmake). A pass is
# recorded in the build tree: the next run checks the sources changed since this commit
# on their own (scripts/check-sources-alone).
test: build
	@ctest --test-dir $(BUILD) -j $$((2 * $(JOBS))) --output-on-failure --no-tests=error
	@python3 scripts/check-sources-alone --passed . $(BUILD)

bench: deps
	@cmake -S . -B $(BUILD)-bench -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	       -DSKARN_BUILD_TESTS=ON -DSKARN_BUILD_BENCH=ON -DSKARN_WERROR=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target benchmarks
	@bench/run-benchmarks $(BUILD)-bench/bench $(BENCH_ARGS)

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	       -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	       -DSKARN_BUILD_FUZZ=ON -DSKARN_WERROR=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers
	@echo "fuzzers: $(BUILD)-fuzz/bin/*Fuzzer (run one with its corpus folder, e.g. fuzz/corpus/archive)"

# Not part of `make test`: the whole tree built with ASan and UBSan (clang, -O1), every test run,
# then each benchmark once for a moment; it fails when either found something. SAN_LEAKS=1 adds
# LeakSanitizer (objects still held at exit are reported too; not yet clean). Findings inside a
# library not ours are suppressed, each with its reason, in scripts/ubsan-suppressions and
# scripts/lsan-suppressions.
SAN_LEAKS ?= 0
# The key-to-frame latency waits fixed times for the display, which the sanitized desktop misses.
SAN_BENCH_FILTER ?= -KeyOnTheGridToFrame
SAN_OPTIONS := ASAN_OPTIONS=detect_leaks=$(SAN_LEAKS) \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/scripts/ubsan-suppressions \
               LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions
sanitize: deps
	@cmake -S . -B $(BUILD)-san -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Check \
	       -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSKARN_SANITIZE=ON \
	       -DSKARN_BUILD_TESTS=ON -DSKARN_BUILD_BENCH=ON -DSKARN_WERROR=OFF >/dev/null
	@cmake --build $(BUILD)-san -j $(JOBS) --target all benchmarks
	@$(SAN_OPTIONS) ctest --test-dir $(BUILD)-san -j $$((2 * $(JOBS))) --output-on-failure --no-tests=error; tests=$$?; \
	 $(SAN_OPTIONS) BENCH_RUNS=1 bench/run-benchmarks $(BUILD)-san/bench --benchmark_min_time=0.01 \
	   --benchmark_filter=$(SAN_BENCH_FILTER) $(BENCH_ARGS); \
	 benches=$$?; [ $$tests = 0 ] && [ $$benches = 0 ]

run: build
	@scripts/run-desktop $(BUILD)

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-san

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
