# Entry points for players, authors and CI. `make demo` and `make check` do all set-up.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 600

PREFIX ?= /usr/local
# The installed files, relative to $(DESTDIR)$(PREFIX); uninstall removes exactly these.
ICON_SIZES := 32 64 128
INSTALLED := bin/tsumugi bin/tsumugi-tool lib/tsumugi/libtsumugi-movie.so share/man/man6/tsumugi.6 \
  share/man/man1/tsumugi-tool.1 share/applications/tsumugi.desktop \
  $(foreach size,$(ICON_SIZES),share/icons/hicolor/$(size)x$(size)/apps/tsumugi.png)

.PHONY: deps build demo-game demo check test asan-test window-smoke bench fuzz clean install \
  install-files uninstall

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

install: build
	$(MAKE) --no-print-directory install-files

# The files of the build in $(BUILD), laid out as `install` does, without building.
install-files:
	install -D -m 755 $(BUILD)/tsumugi $(DESTDIR)$(PREFIX)/bin/tsumugi
	install -D -m 755 $(BUILD)/tsumugi-tool $(DESTDIR)$(PREFIX)/bin/tsumugi-tool
	install -D -m 644 $(BUILD)/libtsumugi-movie.so $(DESTDIR)$(PREFIX)/lib/tsumugi/libtsumugi-movie.so
	install -D -m 644 desktop/tsumugi.6 $(DESTDIR)$(PREFIX)/share/man/man6/tsumugi.6
	install -D -m 644 desktop/tsumugi-tool.1 $(DESTDIR)$(PREFIX)/share/man/man1/tsumugi-tool.1
	install -D -m 644 desktop/tsumugi.desktop $(DESTDIR)$(PREFIX)/share/applications/tsumugi.desktop
	$(foreach size,$(ICON_SIZES),install -D -m 644 $(BUILD)/desktop/icons/$(size).png \
	  $(DESTDIR)$(PREFIX)/share/icons/hicolor/$(size)x$(size)/apps/tsumugi.png;)

uninstall:
	rm -f $(addprefix $(DESTDIR)$(PREFIX)/,$(INSTALLED))
	rmdir --ignore-fail-on-non-empty $(DESTDIR)$(PREFIX)/lib/tsumugi 2>/dev/null || true

bench: demo-game
	bash scripts/run-benchmarks $(BUILD)

# Each fuzz target runs FUZZ_SECONDS (10 minutes by default).
fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTSUMUGI_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
