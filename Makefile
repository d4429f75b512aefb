# The two commands of the README, and the other entry points of the project.
JOBS ?= $(shell nproc)
# No "Entering directory" lines from this make or the builds it runs.
MAKEFLAGS += --no-print-directory

.PHONY: play test build-dev build-release deps deps-build clean

# make play [PLAY_DIR=folder]: the game runs in PLAY_DIR, which gets a fresh players file the first
# time. Closing the window (exit code 130) is a normal end of play, not a failed make. The folder
# may have any name: its text reaches the shell only inside single quotes, unexpanded. make play
# is quiet: no directory chatter, and its build's output only when the build fails.
PLAY_DIR ?= play
KESTORA ?= $(CURDIR)/build/release/kestora
# $(1) as one shell word, every character kept.
quoted = '$(subst ','\'',$(1))'
play: quiet_build := yes
play: deps-build build-release
	@dir=$(call quoted,$(value PLAY_DIR)) && mkdir -p -- "$$dir" && \
	  { [ -f "$$dir/players.kst" ] || cp -- data/players.kst "$$dir/players.kst"; } && \
	  cd -- "$$dir" && { $(call quoted,$(value KESTORA)) || [ $$? -eq 130 ]; }

test: deps build-dev
	ctest --preset dev -j $(JOBS)

deps:
	@scripts/install-deps test

deps-build:
	@scripts/install-deps build

build-dev:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

# Runs $(1) with its output kept back, and shown only when it fails.
quietly = log=$$(mktemp) && { $(1) >"$$log" 2>&1 || { cat "$$log"; rm -f "$$log"; exit 1; }; } && \
  rm -f "$$log"
build-release:
	$(if $(quiet_build),@)cmake --preset release >/dev/null
	$(if $(quiet_build),@$(call quietly,cmake --build --preset release -j $(JOBS)),cmake --build --preset release -j $(JOBS))

clean:
	rm -rf build build-web

# Fuzz the readers of outside input: make fuzz [SECONDS=60]
SECONDS ?= 60
.PHONY: fuzz
fuzz: deps
	scripts/run-fuzzers $(SECONDS)

# Random-key soak of whole cards: make soak [N=10000]
N ?= 10000
.PHONY: soak
soak: deps build-dev
	build/dev/kestora-soak $(N)

# The browser build: build-web/site/ holds the site alone (index.html, the page's scripts, the
# programs kestora.js + .wasm and, for a page at a table, kestora-table.js + .wasm, and the
# licences), the folder to publish; the rest of build-web/ is the build tree.
WEB_PORT ?= 8000

.PHONY: web serve

web:
	@scripts/install-deps web
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS)

# make serve [WEB_PORT=8000] [TABLES=folder]: kestora-server serves the site and the tables on
# one port; with TABLES the tables are kept in that folder across restarts.
TABLES ?=
serve: web build-release
	build/release/kestora-server --port $(WEB_PORT) --site build-web/site $(if $(TABLES),--data "$(TABLES)")

# The README's pictures: plays docs/screens/tour.keys and writes the PNGs into SCREENS.
SCREENS ?= docs/screens
.PHONY: screenshots
screenshots: deps-build build-release
	scripts/make-screenshots build/release/kestora-headless $(SCREENS)

# The page's layouts on a phone, upright and sideways: docs/screens/web/phone-*.png.
.PHONY: web-screenshots
web-screenshots: web
	cd tests/web && { test -f node_modules/playwright-core/package.json || npm ci --no-audit --no-fund --loglevel=error; } \
	  && KESTORA_WEB=$(CURDIR)/build-web/site KESTORA_SOURCE=$(CURDIR) node page-screens.mjs

# Benchmarks: whole card, pacing, start-up, CPU and memory of the window and the page, each
# against its reference (bench/run.sh prints each figure, then a table of them all).
.PHONY: bench
bench: deps build-release web
	cmake --build build/release -j $(JOBS) --target kestora-card-bench kestora-pacing kestora-first-frame \
	  kestora-minimal-window kestora-minimal-frames
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS) --target kestora-one-frame
	sh bench/run.sh build/release build-web
	cmake --build build/release -j $(JOBS) --target kestora-table-load kestora-server kestora-headless
	sh bench/tables.sh build/release

# The Debian package: build/release/kestora_<version>_amd64.deb
.PHONY: package
package: deps-build build-release
	cd build/release && cpack -G DEB
