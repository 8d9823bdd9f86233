# make play: install what is missing, build the release preset and start the game.
# make test: install what is missing, build the dev preset (sanitizers) and run every test.
# make bench: build the release preset and run the benchmarks.
# make fuzz: build the fuzz preset (clang, libFuzzer) and run each fuzz target FUZZ_SECONDS.
# make fuzz-replay: build the fuzz preset and run each fuzz target once over its seed corpus.
# make install [PREFIX=~/.local]: build the release preset and install the game under PREFIX.
# make uninstall [PREFIX=~/.local]: remove what make install put under PREFIX.
JOBS ?= $(shell nproc)

SOURCES = $(shell find src tests bench tools fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)

.PHONY: play test bench fuzz fuzz-replay tsan-test format format-check deps install uninstall

deps:
	@scripts/install-deps

play: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target melorix
	@build/release/src/melorix

# The install keeps its list of files under the prefix, so that uninstall needs no build tree.
PREFIX ?= /usr/local
INSTALL_PREFIX = $(abspath $(patsubst ~/%,$(HOME)/%,$(PREFIX)))
INSTALL_LIST = $(INSTALL_PREFIX)/share/melorix/installed-files.txt
install: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target melorix melorix_manpage
	@cmake --install build/release --prefix '$(INSTALL_PREFIX)'
	@cp build/release/install_manifest.txt '$(INSTALL_LIST)'
	@echo "melorix installed in $(INSTALL_PREFIX)/bin (uninstall: make uninstall PREFIX=$(PREFIX))"

uninstall:
	@scripts/uninstall '$(INSTALL_PREFIX)'

# Every submission passes: the formatting check, the whole suite under ASan + UBSan, the fuzz
# build (clang) with each target replaying its seed corpus, so that the fuzz preset keeps
# building, and the threading tests (every test with "Thread" in its name) under
# ThreadSanitizer. The fuzz stage costs about half what the ThreadSanitizer one does, so it
# goes first.
test: deps format-check
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --test-dir build/dev --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-replay
	@$(MAKE) --no-print-directory tsan-test TSAN_FILTER=Thread

# With the Thread filter only the programs holding such tests are built.
TSAN_FILTER ?= .
tsan-test: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) $(if $(filter Thread,$(TSAN_FILTER)),--target melorix_thread_tests)
	@ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -R '$(TSAN_FILTER)'

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target melorix_bench
	@build/release/bench/melorix_bench

# Each target starts from its committed corpus; what it adds and finds stays in FUZZ_DIR.
FUZZ_SECONDS ?= 60
FUZZ_DIR ?= $(or $(TMPDIR),/tmp)/melorix-fuzz
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz $(FUZZ_SECONDS) $(FUZZ_DIR) $(FUZZ_TARGETS)

fuzz-replay: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz --replay $(FUZZ_TARGETS)

format:
	@clang-format -i $(SOURCES)

format-check:
	@clang-format --dry-run --Werror $(SOURCES)
