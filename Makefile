# Entry points for people and CI. Every target runs the set-up script first,
# so a fresh Debian 12 machine needs nothing but make and this checkout.
BUILD_DIR ?= build
RELEASE_DIR ?= build-release
BENCH_DIR ?= build-bench
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 20
ACCURACY_DIR ?= build-accuracy
ACCURACY_TOOLS ?= $(ACCURACY_DIR)/tools
JOBS ?= $(shell nproc)
# The tests spend much of their time waiting for the programs, windows and
# servers they start: twice as many run at once as there are jobs.
TEST_JOBS ?= $(shell expr $(JOBS) \* 2)

.PHONY: setup build release test fuzz fuzz-build run bench accuracy clean

setup:
	@bash scripts/setup.sh

# The test build runs with AddressSanitizer and UndefinedBehaviorSanitizer on.
# Benchmarks are timed in a Release build of their own (make bench), never here.
# The editing component costs as much to compile as a layer of ours (the HTML
# parser, under the sanitizers, half a minute more), and the
# test programs' own code (compiled without optimisation and without the
# sanitizers in both builds) a fifth of the whole: the test build links the
# optimised build's copies rather than compile them a second time (a
# configured optimised build folder is left as it is).
build: setup
	test -f $(RELEASE_DIR)/CMakeCache.txt || $(RELEASE_CONFIGURE)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target qscintilla qscintilla_unpatched_html gumbo test_harness
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOV_SANITIZE=ON -DZOV_BUILD_BENCH=OFF \
	  -DZOV_EDITING_COMPONENT_FROM=$(abspath $(RELEASE_DIR)) -DZOV_TEST_HARNESS_FROM=$(abspath $(RELEASE_DIR)) \
	  -DZOV_HTML_PARSER_FROM=$(abspath $(RELEASE_DIR))
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The build users run: optimised, without sanitizers. Line tables only, so
# that a crash's backtrace still names its lines at a fraction of the build
# time of full debug information.
RELEASE_FLAGS = -O2 -g1 -DNDEBUG
RELEASE_CONFIGURE = cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOV_SANITIZE=OFF \
  -DZOV_BUILD_BENCH=OFF -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(RELEASE_FLAGS)" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(RELEASE_FLAGS)"
release: setup
	$(RELEASE_CONFIGURE)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# Runs `make $(1)` at the lowest priority, its output in $(2)/make-$(1).log,
# while the tests of the build folder $(3) run: the build takes the processor
# time the waiting tests leave idle. Fails when either fails.
define tests_beside_build
	@mkdir -p $(2); \
	nice -n 19 $(MAKE) --no-print-directory $(1) >$(2)/make-$(1).log 2>&1 & background=$$!; \
	echo "make $(1) runs beside the tests of $(3); its output: $(2)/make-$(1).log"; \
	ctest --test-dir $(3) --output-on-failure -j $(TEST_JOBS); status=$$?; \
	if ! wait $$background; then tail -n 60 $(2)/make-$(1).log; echo "make $(1) failed" >&2; exit 1; fi; \
	exit $$status
endef

# Every test runs in both builds: the sanitizers find faults the optimised
# build hides, and the optimised build, the one users run, shows faults that
# the sanitizers' checks and allocator hide.
test: release
	$(call tests_beside_build,build,$(BUILD_DIR),$(RELEASE_DIR))
	$(call tests_beside_build,fuzz-build,$(FUZZ_DIR),$(BUILD_DIR))
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The fuzz targets need clang, so they build in a folder of their own and the
# normal build never depends on it. Each target runs FUZZ_SECONDS. They link
# the optimised build's HTML parser, as they linked the system's before it
# was kept here: instrumented, its character references alone took half a
# minute to compile.
fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-build: setup
	test -f $(RELEASE_DIR)/CMakeCache.txt || $(RELEASE_CONFIGURE)
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target gumbo
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DZOV_FUZZ=ON -DZOV_BUILD_TESTS=OFF -DZOV_BUILD_BENCH=OFF \
	  -DZOV_HTML_PARSER_FROM=$(abspath $(RELEASE_DIR))
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target MarkupReaderFuzzer TextFileLoadFuzzer EngineWorkerFuzzer \
	  CssValueSyntaxFuzzer UpdateReplyFuzzer

# Starts the editor from the optimised build tree, which is laid out like an installation.
run: release
	$(RELEASE_DIR)/bin/zoveditor

bench: setup
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOV_BUILD_TESTS=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	for bench in $(BENCH_DIR)/bench/*_bench; do $$bench || exit 1; done

# Compares the engine with reference checkers over tests/accuracy/corpus and
# fails when a target is missed. Not part of test: it needs Java and npm
# packages, which it installs into ACCURACY_TOOLS, and a Release build of its own.
accuracy: setup
	bash scripts/accuracy/install-tools.sh $(ACCURACY_TOOLS)
	cmake -S . -B $(ACCURACY_DIR)/build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOV_BUILD_BENCH=OFF
	cmake --build $(ACCURACY_DIR)/build -j $(JOBS) --target EngineCheckTool
	node scripts/accuracy/accuracy.mjs --engine $(ACCURACY_DIR)/build/tests/accuracy/EngineCheckTool \
	  --tools $(ACCURACY_TOOLS) --corpus tests/accuracy/corpus

clean:
	rm -rf $(BUILD_DIR) $(RELEASE_DIR) $(BENCH_DIR) $(FUZZ_DIR) $(ACCURACY_DIR)
