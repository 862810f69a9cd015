# The two commands of the README. Both install what is missing, configure and build.
#   make run   — starts the game
#   make test  — runs every test, in a release build with assertions (GCC) and in a sanitizer build
#                (clang), so that both compilers build the project
#   make fuzz  — the bounded fuzzing runs of the file readers (CTest label "fuzz"), in the sanitizer build
#   make soak  — the long memory runs whose figure still moves from run to run (CTest label "soak")
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Seconds one test may take before it counts as hung (the sanitizer build is several times slower).
TEST_TIMEOUT ?= 600

.PHONY: run test fuzz soak deps configure build sanitize-build format-check clean

run: build
	./$(BUILD_DIR)/app/halvane $(ARGS)

test: build sanitize-build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) -LE 'fuzz|soak'
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) -LE 'no-sanitize|fuzz'
	@$(MAKE) --no-print-directory format-check

# Every fuzz target, whoever added it: the tests labelled "fuzz", in the sanitizer build. HALVANE_FUZZ_RUNS (player
# files) and HALVANE_FUZZ_ITERATIONS with HALVANE_FUZZ_SEED (tracks and game data) set how many inputs.
fuzz: sanitize-build
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) -L fuzz

# The hub-and-race memory round trip: on an idle machine some runs hold ~25 MB more on the last hub than others, so
# it is run by hand while that is traced, not as a gate.
soak: build
	cd $(BUILD_DIR) && ctest --output-on-failure --timeout $(TEST_TIMEOUT) -L soak

# Every C++ file in the repository follows .clang-format.
format-check: deps
	@git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

sanitize-build: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVANE_SANITIZE=ON \
		-DHALVANE_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
