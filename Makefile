# The two commands of the README. Both install what is missing, configure and
# build; `run` starts the demo, `test` runs the whole suite.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test build deps clean

deps:
	@./scripts/install-deps.sh

# Ninja where it is installed, for a new build folder only: CMake keeps the
# generator a folder was first configured with and refuses another.
build: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi; \
	echo cmake -S . -B $(BUILD) $${generator-} $(CMAKE_FLAGS); \
	cmake -S . -B $(BUILD) $${generator-} $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/talv --demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# The README's screenshots, drawn from the demo running in tmux.
.PHONY: screenshots
screenshots: build
	./scripts/screenshots.sh ./$(BUILD)/talv
