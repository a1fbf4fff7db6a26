# Entry points for players, authors and CI. `make demo` and `make check` do all set-up.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: deps build demo-game demo check test asan-test window-smoke bench fuzz clean

deps:
	bash scripts/install-deps

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

demo-game: build
	bash demo/build-demo-game $(BUILD) $(BUILD)/demo-game

demo: deps demo-game
	$(BUILD)/tsumugi $(BUILD)/demo-game

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTSUMUGI_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE window

# Warnings are enforced by `test`; GCC's bounds warnings misread sanitizer-instrumented code.
# -O1 with line tables: reports keep their files and lines, and the build costs a third less.
ASAN_FLAGS := -O1 -g1 -DNDEBUG
asan-test:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSUMUGI_SANITIZE=ON -DTSUMUGI_WERROR=OFF \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(ASAN_FLAGS)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(ASAN_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp ctest --test-dir $(ASAN_BUILD) \
	  --output-on-failure -j $(JOBS) -LE window

window-smoke: build
	bash scripts/window-smoke $(BUILD)

check: deps
	$(MAKE) test
	$(MAKE) asan-test
	$(MAKE) demo-game
	$(MAKE) window-smoke

bench: demo-game
	bash scripts/run-benchmarks $(BUILD)

# Each fuzz target runs FUZZ_SECONDS (10 minutes by default).
fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSUMUGI_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
