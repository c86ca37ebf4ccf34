# Front end of the build. `make test` is what CI runs.
BUILD   ?= build
JOBS    ?= $(shell nproc)
GENERATOR := Ninja

.PHONY: all deps configure build test bench fuzz run clean format

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Check >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --no-tests=error

bench: deps
	@cmake -S . -B $(BUILD)-bench -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	       -DSKARN_BUILD_TESTS=ON -DSKARN_BUILD_BENCH=ON -DSKARN_WERROR=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target benchmarks
	@failed=""; for name in $$(cat $(BUILD)-bench/bench/benchmarks.txt); do \
	   "$(BUILD)-bench/bench/$$name" || failed="$$failed $$name"; \
	 done; \
	 if [ -n "$$failed" ]; then echo "benchmarks failed:$$failed"; exit 1; fi

fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	       -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	       -DSKARN_BUILD_FUZZ=ON -DSKARN_WERROR=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers
	@echo "fuzzers: $(BUILD)-fuzz/bin/*Fuzzer (run one with its corpus folder, e.g. fuzz/corpus/archive)"

run: build
	@scripts/run-desktop $(BUILD)

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
