# The two commands that do everything: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench clean

all: build

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/qzcard

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Runs every benchmark CMake lists, all of them even when one fails; the
# command fails when any of them failed.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@status=0; while read -r b; do [ -z "$$b" ] || "$$b" </dev/null || status=1; done < $(BUILD)/benchmarks.list; exit $$status

clean:
	@rm -rf $(BUILD)
