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
	@ls -l build/web/velmoro.html build/web/velmoro.js build/web/velmoro.wasm build/web/velmoro.data | awk '{s+=$$5} END {printf "web: build/web/velmoro.html, page weight %.1f MiB\n", s/1048576}'

# HOST=0.0.0.0 serves it to a phone on the same network (then open http://<this machine>:$(PORT)/velmoro.html)
web-serve:
	@test -f build/web/velmoro.html || { echo "web-serve: no page yet; run make web"; exit 1; }
	@echo "web-serve: http://$(HOST):$(PORT)/velmoro.html"
	@python3 -m http.server $(PORT) --bind $(HOST) --directory build/web

web-test:
	@if ! command -v chromium >/dev/null || ! command -v emcc >/dev/null || [ ! -d web/node_modules/playwright-core ]; then \
	  echo "web-test: skipped (needs chromium, emscripten and playwright-core: scripts/install-web-deps.sh)"; \
	else mkdir -p out && node web/page-test.mjs build/web out/web-test.png; fi
