# The two commands of the README, and the other jobs, over CMake: each build kind
# is a configure preset of CMakePresets.json, in the folder named here.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all deps test-deps configure build run test test-sanitize memcheck screenshot install uninstall package bench fuzz format clean web web-deps serve-web test-web web-screenshot windows windows-deps

all: build

# With no display, `make run` needs Xvfb for its picture.
deps:
	@sh tools/install-deps.sh $(if $(DISPLAY),,--headless)

test-deps:
	@sh tools/install-deps.sh --test

configure:
	@cmake --preset default -S . -B "$(BUILD)" "-DCMAKE_INSTALL_PREFIX=$(PREFIX)" $(CMAKE_FLAGS) >/dev/null

build: deps configure
	@cmake --build "$(BUILD)" -j $(JOBS)

run: build
	@sh tools/run.sh "$(BUILD)/ondalix"

# The tests must not be left out quietly here: a run with none would pass. The
# Windows program is built first, for its tests under wine.
test: test-deps
	@$(MAKE) --no-print-directory windows
	@cmake --preset default -S . -B "$(BUILD)" "-DCMAKE_INSTALL_PREFIX=$(PREFIX)" -DONDALIX_REQUIRE_TESTS=ON \
		"-DONDALIX_WINDOWS_PROGRAM=$(CURDIR)/$(WIN_BUILD)/ondalix.exe" $(CMAKE_FLAGS) >/dev/null
	@cmake --build "$(BUILD)" -j $(JOBS)
	@cd "$(BUILD)" && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-web

# The program for 64-bit Windows, cross-built with Debian's mingw-w64 into
# $(WIN_BUILD): ondalix.exe and its zip, with freeglut, libepoxy, libpng and zlib
# built once from Debian's source packages into $(WIN_BUILD)/libs.
WIN_BUILD ?= build-win
windows-deps:
	@sh tools/install-deps.sh --windows
	@JOBS=$(JOBS) sh tools/windows/build-libs.sh "$(WIN_BUILD)/libs"

windows: windows-deps
	@cmake --preset windows -S . -B "$(WIN_BUILD)" "-DONDALIX_WINDOWS_LIBS=$(CURDIR)/$(WIN_BUILD)/libs" $(CMAKE_FLAGS) >/dev/null
	@cmake --build "$(WIN_BUILD)" -j $(JOBS)
	@echo "Built $(WIN_BUILD)/ondalix.exe and" "$(WIN_BUILD)"/ondalix-*-windows-x86_64.zip

# The page: the same demo as WebGL 2, built with Debian's emscripten into
# $(WEB_BUILD), with libpng and zlib built for wasm from Debian's source packages.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# Debian's emscripten finds its JavaScript tools (acorn) through Debian's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web-deps:
	@sh tools/install-deps.sh --web
	@$(WEB_ENV) sh tools/web/build-libs.sh "$(WEB_BUILD)/libs"

web: web-deps
	@$(WEB_ENV) cmake --preset web -S . -B "$(WEB_BUILD)" "-DONDALIX_WEB_LIBS=$(CURDIR)/$(WEB_BUILD)/libs" $(CMAKE_FLAGS) >/dev/null
	@$(WEB_ENV) cmake --build "$(WEB_BUILD)" -j $(JOBS) --target ondalix_page
	@echo "Built $(WEB_BUILD)/index.html"

serve-web: web
	@/usr/bin/python3 tools/web/serve.py "$(WEB_BUILD)" $(WEB_PORT)

# The page's picture for the README, with its download size and frame rate.
web-screenshot: web
	@/usr/bin/python3 tools/web/picture.py "$(WEB_BUILD)" docs/screenshot-web.png

# The pure tests built with em++ under node, and the page in headless Chromium.
test-web: web
	@$(WEB_ENV) cmake --build "$(WEB_BUILD)" -j $(JOBS)
	@cd "$(WEB_BUILD)" && ctest --output-on-failure -j $(JOBS)

screenshot: build
	@sh tools/install-deps.sh --headless --movie
	@sh tools/picture.sh "$(BUILD)/ondalix" docs/screenshot.png
	@sh tools/picture.sh "$(BUILD)/ondalix" docs/screenshot-rings.png --keys "r12."
	@sh tools/picture.sh "$(BUILD)/ondalix" docs/screenshot-vertices.png --settle 25000 -- --vertices readback --grid 1024
	@sh tools/picture.sh "$(BUILD)/ondalix" docs/screenshot-graph.png --keys "hgv" --settle 4000
	@echo "Saved docs/screenshot.png, docs/screenshot-rings.png, docs/screenshot-vertices.png and docs/screenshot-graph.png"
	@sh tools/movie.sh "$(BUILD)/ondalix" docs/ondalix.webp

install: build
	@sh tools/install.sh "$(BUILD)" "$(PREFIX)"

# What the last `make install` from $(BUILD) put in place, by its install_manifest.txt.
uninstall:
	@sh tools/uninstall.sh "$(BUILD)"

package: build
	@sh tools/install-deps.sh --package
	@cd "$(BUILD)" && cpack -G DEB >/dev/null
	@ls "$(BUILD)"/ondalix_*.deb

# The frame against its alternatives over the sizes of the field, in a release
# build of its own: tables, $(BENCH_BUILD)/bench/results.csv and the charts,
# copied into docs/ only from the default sweep when every configuration was measured.
BENCH_BUILD ?= build-bench
bench:
	@sh tools/install-deps.sh --bench
	@cmake --preset bench -S . -B "$(BENCH_BUILD)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build "$(BENCH_BUILD)" -j $(JOBS) --target ondalix-bench
	@sh tools/bench/run.sh "$(BENCH_BUILD)/ondalix-bench" "$(BENCH_BUILD)/bench" docs

# The PNG decoder under libFuzzer for FUZZ_SECONDS, in a clang build of its own;
# new inputs it finds go to $(FUZZ_BUILD)/corpus, the test files seed it.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@sh tools/install-deps.sh --fuzz
	@cmake --preset fuzz -S . -B "$(FUZZ_BUILD)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build "$(FUZZ_BUILD)" -j $(JOBS)
	@mkdir -p "$(FUZZ_BUILD)/corpus"
	@"$(FUZZ_BUILD)/tests/fuzz/decode_png_fuzz" -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 \
		-dict=tests/fuzz/png.dict -print_final_stats=1 "$(FUZZ_BUILD)/corpus" tests/data/png

# The pure and GPU tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the real program under the input storm and on every renderer of the table.
# Left out: a decoder test that needs operator new to throw, and a field test that
# needs the GL's allocations to fail, where the sanitizer's allocator ends the
# process instead; and the runs of each GPU test binary whole,
# which make test has made.
SANITIZE_BUILD ?= build-asan
test-sanitize: test-deps
	@cmake --preset sanitize -S . -B "$(SANITIZE_BUILD)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build "$(SANITIZE_BUILD)" -j $(JOBS)
	@cd "$(SANITIZE_BUILD)" && ctest --output-on-failure -j $(JOBS) \
		-E '^(e2e|bench|whole)[.]|^LogoDecode[.]ScratchMemoryThatCannotBeHad$$|[.]GridDeathTest[.]NoMemoryForTheTargetIsSaidAsMemory$$'
	@cd "$(SANITIZE_BUILD)" && ctest --output-on-failure -j $(JOBS) -R '^e2e[.](Storm|Mesa/Renderer)[.]'

# A few hundred frames through every pass under valgrind's memcheck, on a small
# screen: no invalid access and no leak. Reports from the GL driver, the X
# libraries and the dynamic loader are suppressed by library (tests/valgrind/).
memcheck: test-deps configure
	@sh tools/install-deps.sh --memcheck
	@cmake --build "$(BUILD)" -j $(JOBS) --target ondalix_memcheck_tests
	@ONDALIX_XVFB_SCREEN=320x240x24 LP_NUM_THREADS=0 sh tools/with-xvfb.sh valgrind -q --tool=memcheck \
		--leak-check=full --show-leak-kinds=definite,indirect,possible \
		--errors-for-leak-kinds=definite,indirect,possible --keep-debuginfo=yes --num-callers=40 \
		--error-exitcode=1 --suppressions=tests/valgrind/mesa.supp "$(BUILD)/tests/ondalix_memcheck_tests"

# Our C++ sources rewritten to .clang-format, which the test `format` checks.
format:
	@cmake "-DONDALIX_SOURCE_DIR=$(CURDIR)" -DONDALIX_FORMAT_FIX=ON -P cmake/Format.cmake

clean:
	rm -rf "$(BUILD)" "$(WEB_BUILD)" "$(BENCH_BUILD)" "$(FUZZ_BUILD)" "$(SANITIZE_BUILD)" "$(WIN_BUILD)"
