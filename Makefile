# The two commands of the README: `make run` and `make test`.
# Each one installs missing system packages, configures and builds first.

JOBS ?= $(shell nproc)
ARGS ?=
# make soak: events for each seed, the seeds (A-B) and the kills during saves.
EVENTS ?= 5000
SEEDS ?= 1-8
KILLS ?= 100
# make fuzz: seconds for each fuzz target.
SECONDS ?= 60

.PHONY: run test test-debug tidy test-clang soak fuzz deps configure-debug configure-clang \
	configure-release build-debug build-clang build-release bench clean format

deps:
	@scripts/setup-deps

configure-debug: deps
	@cmake --preset debug >/dev/null
	@ln -sf build/debug/compile_commands.json compile_commands.json

configure-clang: deps
	@cmake --preset clang >/dev/null

configure-release: deps
	@cmake --preset release >/dev/null

build-debug: configure-debug
	@cmake --build --preset debug -j $(JOBS)

build-clang: configure-clang
	@cmake --build --preset clang -j $(JOBS)

build-release: configure-release
	@cmake --build --preset release -j $(JOBS)

# The gates of CI, in order: the g++ build (warnings are errors) and its tests, clang-tidy over the
# tree, then the clang build and its tests.
test: test-debug tidy test-clang

test-debug: build-debug
	@ctest --preset debug -j $(JOBS)

tidy: build-debug
	@scripts/run-tidy build/debug $(JOBS)

test-clang: build-clang
	@ctest --preset clang -j $(JOBS)

soak: build-debug
	@scripts/run-soak build/debug $(EVENTS) $(SEEDS) $(KILLS) $(JOBS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/run-fuzz build/fuzz $(SECONDS)

run: build-release
	@scripts/run-game build/release $(ARGS)

bench: build-release
	@scripts/run-bench build/release

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build out
