# The two set-up commands: `make play` and `make test`
JOBS ?= $(shell nproc)
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: deps configure build test play bench bench-smoke asan tsan clean shots

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

test: build
	@bash scripts/test-summary.sh $(BUILD) $(JOBS)

# A window where there is a display; otherwise a headless bot run with screenshots in out/
play: build
	@bash scripts/play.sh $(BUILD)

# Every benchmark and the whole-process figures beside their goals: out/bench.json and a table
bench: build
	@python3 scripts/bench-report.py $(BUILD) --out out/bench.json

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

clean:
	rm -rf build out

# The balance report: the bot at three skills, with rewarded ads watched and closed, over SEEDS
# games of ten stages each (two runs of every track a game), at most 3 games at a time;
# out/balance.png and out/balance.json. CI runs the two-seed version.
SEEDS ?= 50
.PHONY: balance balance-smoke
balance: build
	@/usr/bin/python3 scripts/balance.py --exe $(BUILD)/app/velmoro --seeds $(SEEDS) --jobs 3 --out out

balance-smoke:
	@$(MAKE) --no-print-directory balance SEEDS=2

# Every screen on one contact sheet: out/contact-sheet.png; LANG=es|pt-BR|de|fr plays in that
# language instead (out/contact-sheet-LANG.png); without LANG on the command line, English
.PHONY: shots
SHOTS_LANG := $(if $(filter command line,$(origin LANG)),$(LANG),en)
shots: build
	@SHOTS_LANG=$(SHOTS_LANG) bash scripts/shots.sh $(BUILD)

# [SECTION] Hostile input and crash-kill runs

FUZZ_BUILD := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= -1

.PHONY: fuzz fuzz-build killtest

# libFuzzer targets (clang, address + undefined checks): FUZZ_SECONDS per target
fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORO_FUZZ=ON \
	  -DVELMORO_WERROR=OFF -DVELMORO_BUILD_BENCH=OFF -DVELMORO_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
	@cmake --build $(FUZZ_BUILD) --target velmoro_fuzzers -j $(JOBS) -- --no-print-directory

fuzz: fuzz-build
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_RUNS)

# The headless bot killed at KILLS random moments, some inside grouped saves; the store checked after each
KILLS ?= 200
killtest: build
	@python3 scripts/killtest.py $(BUILD)/app/velmoro $(KILLS)

# Long bot runs under the sanitizers with misbehaving ads and network drops, invariants checked per
# stage, and the peak memory of a long optimised run (scripts/soak.sh; SOAK_ARGS="STAGES SEEDS RSS_STAGES")
.PHONY: soak
soak: configure
	@cmake --build build/default -j $(JOBS) --target velmoro -- --no-print-directory
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS) --target velmoro -- --no-print-directory
	@JOBS=$(JOBS) bash scripts/soak.sh $(SOAK_ARGS)

# The browser build: the page in build/web (scripts/install-web-deps.sh, scripts/build-web-deps.sh)
HOST ?= 127.0.0.1
PORT ?= 8080
.PHONY: web web-serve web-test

web:
	@bash scripts/install-deps.sh
	@bash scripts/install-web-deps.sh
	@JOBS=$(JOBS) bash scripts/build-web-deps.sh
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build build/web-cmake -j $(JOBS) -- --no-print-directory
	@cmake --preset default >/dev/null
	@cmake --build build/default --target velmoro_icons -j $(JOBS) -- --no-print-directory >/dev/null
	@bash scripts/web-package.sh build/default/web/tools/velmoro_icons

# HOST=0.0.0.0 serves it to a phone on the same network (then open http://<this machine>:$(PORT)/velmoro.html);
# precompressed files, revalidated by the browser each time (scripts/web-serve.py)
web-serve:
	@python3 scripts/web-serve.py build/web --host $(HOST) --port $(PORT)

web-test:
	@if ! command -v chromium >/dev/null || ! command -v emcc >/dev/null || [ ! -d web/node_modules/playwright-core ]; then \
	  echo "web-test: skipped (needs chromium, emscripten and playwright-core: scripts/install-web-deps.sh)"; \
	else mkdir -p out && node web/page-test.mjs build/web out/web-test.png; fi

# Each benchmark once, briefly, and a headless stage: they still run (no figure is judged)
bench-smoke: build
	@python3 scripts/bench-report.py $(BUILD) --smoke --out out/bench-smoke.json

# An earlier commit against this tree, both release, key figures interleaved in rounds:
# `make bench-compare REV=<commit>` (QUICK=1 for a short run; out/bench-compare.json)
REV ?=
.PHONY: bench-compare
bench-compare: deps
	@test -n "$(REV)" || { echo "bench-compare: name the earlier commit, REV=<commit>"; exit 2; }
	@python3 scripts/bench-compare.py $(REV) --jobs $(JOBS) $(if $(QUICK),--quick)

# The game and its tests for ARM64 in build/arm64 (Debian's aarch64 cross compiler, the target's
# libraries from scripts/build-arm64-deps.sh), and the suite run under user-mode emulation. The
# desktop build's optimisation without debug information (a third less compile time).
# ARM64_TESTS="a_tests b_tests" builds and runs only those test binaries (CI on a small machine)
ARM64_TESTS ?=
ARM64_BUILD := build/arm64
.PHONY: arm64 arm64-test

arm64:
	@bash scripts/install-deps.sh
	@bash scripts/install-arm64-deps.sh
	@JOBS=$(JOBS) bash scripts/build-arm64-deps.sh
	@cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=arm64/toolchain.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
	  -DVELMORO_BUILD_BENCH=OFF $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
	@cmake --build $(ARM64_BUILD) -j $(JOBS) $(if $(ARM64_TESTS),--target velmoro $(ARM64_TESTS)) -- --no-print-directory

# ... and one seeded bot game played by both builds, which must end the same (scripts/arm64-test.sh)
arm64-test: arm64 build
	@ARM64_TESTS="$(ARM64_TESTS)" bash scripts/arm64-test.sh $(ARM64_BUILD) $(BUILD) $(JOBS)
