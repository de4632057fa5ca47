# Thin wrapper over CMake: `make run` starts krivka, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure build run test bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

configure: $(BUILD)/CMakeCache.txt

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

clean:
	rm -rf $(BUILD)
