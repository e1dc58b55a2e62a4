# Newcomer's entry points: `make run` and `make test`.
SHELL := /bin/bash
PRESETS := default asan
FUZZ_SECONDS ?= 60
export ZENTRIP_WERROR ?= OFF

.PHONY: deps build run test bench fuzz clean

deps:
	@scripts/install-deps.sh build

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

run: build
	@scripts/run.sh build/default

test: deps
	@set -e; for preset in $(PRESETS); do \
	    echo "== $$preset =="; \
	    cmake --preset $$preset >/dev/null; \
	    cmake --build --preset $$preset; \
	    ctest --preset $$preset; \
	done; \
	echo "== portable (core only) =="; \
	cmake --preset portable >/dev/null; \
	cmake --build --preset portable; \
	ctest --preset portable

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	@scripts/bench.sh build/bench

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	@scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build

.PHONY: screenshot package test-windows

screenshot: build
	@scripts/screenshot.sh build/default docs/screenshot.png
	@scripts/screenshot.sh build/default docs/map.png zentrip-map-screenshot

package: build
	cd build/default && cpack -G DEB

test-windows:
	@scripts/install-deps.sh build windows
	@scripts/test-windows.sh build/windows
