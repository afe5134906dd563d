# The two commands that do everything: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test check bench clean

all: build

setup:
	@bash scripts/setup

# Configures only a build folder that has none yet; CMake itself reconfigures
# when a CMakeLists.txt or a globbed folder changes.
configure: setup
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/qzcard

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# One test: make check T=members_tst_clientform (the name is <folder>_<file>).
check: configure
	@[ -n "$(T)" ] || { echo "usage: make check T=<folder>_tst_<name>" >&2; exit 2; }
	@cmake --build $(BUILD) -j $(JOBS) --target $(T)
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R '^$(T)$$'

# Runs every benchmark CMake lists, all of them even when one fails; the
# command fails when any of them failed.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@status=0; while read -r b; do [ -z "$$b" ] || "$$b" </dev/null || status=1; done < $(BUILD)/benchmarks.list; exit $$status

clean:
	@rm -rf $(BUILD)
