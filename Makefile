# The two set-up commands: `make play` and `make test`
JOBS ?= $(shell nproc)
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: deps configure build test play bench asan tsan clean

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

bench: build
	@$(BUILD)/bench/velmoro_bench

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

tsan:
	@$(MAKE) --no-print-directory test PRESET=tsan

clean:
	rm -rf build out

# Long bot runs under the sanitizers with misbehaving ads and network drops, invariants checked per
# stage, and the peak memory of a long optimised run (scripts/soak.sh; SOAK_ARGS="STAGES SEEDS RSS_STAGES")
.PHONY: soak
soak: configure
	@cmake --build build/default -j $(JOBS) --target velmoro -- --no-print-directory
	@cmake --preset asan >/dev/null
	@cmake --build build/asan -j $(JOBS) --target velmoro -- --no-print-directory
	@JOBS=$(JOBS) bash scripts/soak.sh $(SOAK_ARGS)
