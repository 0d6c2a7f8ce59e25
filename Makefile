# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over the CMake presets. Both goals first install whatever
# Debian packages are missing (nothing, on a second run).

export CMAKE_BUILD_PARALLEL_LEVEL ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps bench

run: build
	./build/default/bin/potential

test: deps
	cmake --workflow --preset default
	cmake --workflow --preset sanitize
	cmake --workflow --preset user-flags

build: deps
	@test -f build/default/CMakeCache.txt || cmake --preset default
	cmake --build --preset default

bench: build
	./build/default/bin/sampling_bench
	./build/default/bin/terminal_image_bench

deps:
	@bash scripts/install-deps.sh
