# Thin wrapper over CMake: `make run` starts krivka, `make test` builds and runs every test.
# `make windows` cross-builds krivka.exe, `make windows-test` runs its tests under wine and
# `make windows-package` makes the zip. `make web` builds the browser page into build-web/ and
# `make web-test` runs it in headless Chromium.
BUILD ?= build
# The benchmarks have a build of their own, with the code laid out as bench/README.md says.
BENCH_BUILD ?= build-bench
WINDOWS_BUILD ?= build-windows
# The browser build: the program by Debian's emscripten and the page's packages from npm in
# WASM_BUILD, the page itself in WEB_BUILD.
WASM_BUILD ?= build-wasm
WEB_BUILD ?= build-web
# emcc runs on node, and looks for its node packages where Debian puts them.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# Debian's packages, in lists that .ci/run reads too (packages/*.txt): the build's, and those
# of the target's tests. Nothing is downloaded by the build itself.
PACKAGE_LISTS := packages/build.txt
test: PACKAGE_LISTS += packages/tests.txt
terminals-test: PACKAGE_LISTS += packages/tests.txt packages/terminals.txt
bench: PACKAGE_LISTS += packages/bench.txt packages/tests.txt
windows-test: PACKAGE_LISTS += packages/tests.txt packages/windows.txt
web-test: PACKAGE_LISTS += packages/web.txt

.PHONY: all packages configure build run test terminals-test bench install package clean \
	windows windows-test windows-package web web-test tmux-3.5a

all: build

# Installs what is missing with apt-get when run as root, and configures the build again where it
# was configured without them; otherwise says the one command to run.
packages:
	@packages/install --check $(PACKAGE_LISTS) >/dev/null || { \
	    packages/install $(PACKAGE_LISTS) && \
	    { [ ! -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) >/dev/null; }; }

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

configure: packages $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: the tests and benchmarks are for `make test` and `make bench`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target krivka
	$(BUILD)/krivka

# Each skipped test is named with its reason after the run; under CI=true a skip fails
# (tests/skipped_tests.sh says which may skip as root).
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit ctest.xml
	@tests/skipped_tests.sh $(BUILD)/ctest.xml

# The tests in the real terminals of packages/terminals.txt; `make test` runs those whose
# terminal is installed.
terminals-test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L terminal --output-junit ctest.xml
	@tests/skipped_tests.sh $(BUILD)/ctest.xml

# Debian's tmux 3.5a (bookworm-backports, with Sixel) unpacked into the build tree for the tests
# that run the program in it beside the system's tmux; nothing is installed into the system.
tmux-3.5a:
	tests/support/fetch_tmux.sh $(BUILD)/tmux-3.5a

$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) -DKRIVKA_BENCH_LAYOUT=ON -DKRIVKA_TESTS=OFF

bench: packages $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target krivka_bench
	./$(BENCH_BUILD)/bench/krivka_bench

# PREFIX/bin/krivka, PREFIX/share/krivka/help.txt, the man page and the documents; DESTDIR is
# honoured by cmake --install as it is by make. It installs no package from Debian: where the
# build's are missing it says the command and stops before it writes into the build tree.
install:
	@packages/install --check $(PACKAGE_LISTS)
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target krivka
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# build/krivka_<version>_<arch>.deb, by CPack's DEB generator.
package: build
	cmake --build $(BUILD) -j $(JOBS) --target package

# The piped dialogues under wine are compared with the Linux build's krivka.
$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DKRIVKA_BENCH=OFF -DKRIVKA_LINUX_BINARY=$(abspath $(BUILD))/krivka

windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target krivka

windows-test: build $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit ctest.xml
	@tests/skipped_tests.sh $(WINDOWS_BUILD)/ctest.xml

windows-package: windows
	cd $(WINDOWS_BUILD) && cpack -G ZIP

# The page's JavaScript packages as the lock file pins them, only those the page carries
# (`--omit=dev`): the build's one download. No package's install script runs.
$(WASM_BUILD)/npm/node_modules/.package-lock.json: web/package.json web/package-lock.json
	mkdir -p $(WASM_BUILD)/npm
	cp web/package.json web/package-lock.json $(WASM_BUILD)/npm/
	cd $(WASM_BUILD)/npm && npm ci --omit=dev --ignore-scripts --no-audit --no-fund

# The test's packages besides (puppeteer-core), in a folder of their own so that the page never
# carries them.
$(WASM_BUILD)/npm-test/node_modules/.package-lock.json: web/package.json web/package-lock.json
	mkdir -p $(WASM_BUILD)/npm-test
	cp web/package.json web/package-lock.json $(WASM_BUILD)/npm-test/
	cd $(WASM_BUILD)/npm-test && npm ci --ignore-scripts --no-audit --no-fund

$(WASM_BUILD)/CMakeCache.txt:
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WASM_BUILD) -DCMAKE_BUILD_TYPE=Release

web: $(WASM_BUILD)/CMakeCache.txt $(WASM_BUILD)/npm/node_modules/.package-lock.json
	$(EMSCRIPTEN_ENV) cmake --build $(WASM_BUILD) -j $(JOBS) --target krivka
	web/assemble.sh $(WASM_BUILD) $(WASM_BUILD)/npm/node_modules $(WEB_BUILD)

# The page served on 127.0.0.1 and driven in Debian's chromium (CHROMIUM names another), its
# pictures compared with the graphs the native build draws; its screenshot of the graph of sin(x)
# (docs/browser-sin.png is one) is left in WASM_BUILD.
web-test: configure web $(WASM_BUILD)/npm-test/node_modules/.package-lock.json
	cmake --build $(BUILD) -j $(JOBS) --target graph_pixels
	NODE_PATH=$(abspath $(WASM_BUILD))/npm-test/node_modules node tests/web/page_test.js \
		$(WEB_BUILD) $(BUILD)/tests/graph_pixels $(WASM_BUILD)/browser-sin.png

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD) $(WASM_BUILD) $(WEB_BUILD)
