# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over the CMake presets. Both goals first install whatever
# Debian packages are missing (nothing, on a second run).

export CMAKE_BUILD_PARALLEL_LEVEL ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps bench package

run: build
	./build/default/bin/potential

test: deps
	cmake --workflow --preset default
	cmake --workflow --preset sanitize
	cmake --workflow --preset user-flags
	@$(MAKE) --no-print-directory package
	/usr/bin/python3 tests/packaging/package_test.py build/package build/default/bin/potential
	/usr/bin/python3 tests/packaging/install_deps_test.py .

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

bench: build
	./build/default/bin/sampling_bench
	./build/default/bin/terminal_image_bench
	./build/default/bin/render_bench
	./build/default/bin/window_bench
	./build/default/bin/vector_file_bench
	./build/default/bin/text_path_timer build/default/bin/potential build/default/bin/potential_text_only build/default/bin/empty_program

deps:
	@bash scripts/install-deps.sh
