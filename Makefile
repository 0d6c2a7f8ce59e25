# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over the CMake presets. Both goals first install whatever
# Debian packages are missing (nothing, on a second run).

export CMAKE_BUILD_PARALLEL_LEVEL ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps bench package windows

run: build
	./build/default/bin/potential

test: deps
	cmake --workflow --preset default
	cmake --workflow --preset sanitize
	cmake --workflow --preset user-flags
	@$(MAKE) --no-print-directory package
	/usr/bin/python3 tests/packaging/package_test.py build/package build/default/bin/potential
	/usr/bin/python3 tests/packaging/install_deps_test.py .
	@$(MAKE) --no-print-directory windows

build: deps
	@test -f build/default/CMakeCache.txt || cmake --preset default
	cmake --build --preset default

# The two Debian packages, build/package/potential_VERSION_ARCH.deb (the
# program) and potential-qt_VERSION_ARCH.deb (its toolkit module), built
# with Debian's hardening flags as dpkg-buildflags gives them (all of them,
# bind now included). CMake reads no CPPFLAGS, so they join the compile
# flags. Packages of an earlier build are removed first: the package test
# takes every .deb there for one of this build's.
DPKG_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	cmake --preset package \
	  -DCMAKE_CXX_FLAGS="$$($(DPKG_FLAGS) CPPFLAGS) $$($(DPKG_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DPKG_FLAGS) LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$$($(DPKG_FLAGS) LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$$($(DPKG_FLAGS) LDFLAGS)"
	cmake --build --preset package
	rm -f build/package/*.deb
	cpack --preset package

# The Windows program, cross-built with MinGW-w64: potential.exe (linked
# statically, one file) and its unit tests, run under wine in the build's
# own prefix with a wineserver kept running for them and ended after, the
# e2e test under wine on Xvfb, then build/windows/potential-VERSION-windows-x86_64.zip.
windows: deps
	@test -f build/windows/CMakeCache.txt || cmake --preset windows
	cmake --build --preset windows
	trap 'scripts/wine_run.sh --end' EXIT; ctest --preset windows
	cmake --build --preset windows --target windows_package

bench: build
	./build/default/bin/sampling_bench
	./build/default/bin/terminal_image_bench
	./build/default/bin/render_bench
	./build/default/bin/window_bench
	./build/default/bin/vector_file_bench
	./build/default/bin/text_path_timer build/default/bin/potential build/default/bin/potential_text_only build/default/bin/empty_program

deps:
	@bash scripts/install-deps.sh
