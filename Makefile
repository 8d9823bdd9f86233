# make play: install what is missing, build the release preset and start the game.
# make test: install what is missing, build the dev preset (sanitizers) and run every test.
# make bench: build the release preset and run the benchmarks.
JOBS ?= $(shell nproc)

.PHONY: play test bench tsan-test format deps

deps:
	@scripts/install-deps

play: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@build/release/src/melorix

test: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --test-dir build/dev --output-on-failure -j $(JOBS)

tsan-test: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)
	@ctest --test-dir build/tsan --output-on-failure -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target melorix_bench
	@build/release/bench/melorix_bench

format:
	@find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i
