# Thin wrapper over CMake: `make run` starts krivka, `make test` builds and runs every test.
# `make windows` cross-builds krivka.exe, `make windows-test` runs its tests under wine and
# `make windows-package` makes the zip. `make web` builds the browser page into build-web/ and
# `make web-test` runs it in headless Chromium.
BUILD ?= build
WINDOWS_BUILD ?= build-windows
# The browser build: the program by Debian's emscripten and the page's packages from npm in
# WASM_BUILD, the page itself in WEB_BUILD.
WASM_BUILD ?= build-wasm
WEB_BUILD ?= build-web
# emcc runs on node, and looks for its node packages where Debian puts them.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# Debian's packages the build needs besides a compiler and CMake; nothing is downloaded by the
# build itself.
PACKAGES := zlib1g-dev libgtest-dev libsdl2-dev

.PHONY: all packages configure build run test bench install package clean windows \
	windows-test windows-package web web-test

all: build

# Installs what is missing with apt-get when run as root; otherwise says the command to run.
# GoogleTest's sources from Debian's googletest package do instead of libgtest-dev.
packages:
	@command -v dpkg-query >/dev/null 2>&1 || exit 0; \
	missing=""; \
	for package in $(PACKAGES); do \
	    [ "$$package" = libgtest-dev ] && [ -f /usr/src/googletest/CMakeLists.txt ] && continue; \
	    dpkg-query -W -f='$${Status}' $$package 2>/dev/null | grep -q 'ok installed' || \
	        missing="$$missing $$package"; \
	done; \
	[ -z "$$missing" ] && exit 0; \
	if [ "$$(id -u)" -eq 0 ]; then \
	    echo "installing from Debian:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	else \
	    echo "krivka needs Debian's packages:$$missing"; \
	    echo "    sudo apt-get install$$missing"; \
	    exit 1; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

configure: packages $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: the tests and benchmarks are for `make test` and `make bench`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target krivka
	$(BUILD)/krivka

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target krivka_bench
	./$(BUILD)/bench/krivka_bench

# PREFIX/bin/krivka, PREFIX/share/krivka/help.txt, the man page and the documents; DESTDIR is
# honoured by cmake --install as it is by make.
install: configure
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
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

windows-package: windows
	cd $(WINDOWS_BUILD) && cpack -G ZIP

# The page's JavaScript packages, as the lock file pins them: the build's one download. No
# package's install script runs.
$(WASM_BUILD)/npm/node_modules/.package-lock.json: web/package.json web/package-lock.json
	mkdir -p $(WASM_BUILD)/npm
	cp web/package.json web/package-lock.json $(WASM_BUILD)/npm/
	cd $(WASM_BUILD)/npm && npm ci --ignore-scripts --no-audit --no-fund

$(WASM_BUILD)/CMakeCache.txt:
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WASM_BUILD) -DCMAKE_BUILD_TYPE=Release

web: $(WASM_BUILD)/CMakeCache.txt $(WASM_BUILD)/npm/node_modules/.package-lock.json
	$(EMSCRIPTEN_ENV) cmake --build $(WASM_BUILD) -j $(JOBS) --target krivka
	web/assemble.sh $(WASM_BUILD) $(WASM_BUILD)/npm/node_modules $(WEB_BUILD)

# The page served on 127.0.0.1 and driven in Debian's chromium (CHROMIUM names another), its
# pictures compared with the graphs the native build draws; its screenshot of the graph of sin(x)
# (docs/browser-sin.png is one) is left in WASM_BUILD.
web-test: web configure
	cmake --build $(BUILD) -j $(JOBS) --target graph_pixels
	NODE_PATH=$(abspath $(WASM_BUILD))/npm/node_modules node tests/web/page_test.js \
		$(WEB_BUILD) $(BUILD)/tests/graph_pixels $(WASM_BUILD)/browser-sin.png

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) $(WASM_BUILD) $(WEB_BUILD)
