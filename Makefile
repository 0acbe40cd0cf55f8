# The two set-up commands: `make play` and `make test`
JOBS ?= $(shell nproc)
PRESET ?= default
BUILD := build/$(PRESET)

.PHONY: deps configure build test play bench asan tsan clean shots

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

# Every screen on one contact sheet: out/contact-sheet.png
shots: build
	@bash scripts/shots.sh $(BUILD)
