# The two set-up commands: `make play` and `make test`
JOBS ?= $(shell nproc)
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: deps configure build test play bench bench-smoke asan tsan clean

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

# Each benchmark once, briefly, and a headless stage: they still run (no figure is judged)
bench-smoke: build
	@python3 scripts/bench-report.py $(BUILD) --smoke --out out/bench-smoke.json
