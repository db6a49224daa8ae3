# The two commands of the README. Both install what is missing, configure and
# build; `run` builds the player alone and starts the demo, `test` builds
# everything and runs the whole suite. `install`, `uninstall` and `deb` put
# the player on the machine.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test build player configure deps clean install uninstall deb
# `make` alone builds the player, as `make && sudo make install` expects.
.DEFAULT_GOAL := player

deps:
	@./scripts/install-deps.sh

# Ninja where it is installed, for a new build folder only: CMake keeps the
# generator a folder was first configured with and refuses another.
configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi; \
	echo cmake -S . -B $(BUILD) $${generator-} $(CMAKE_FLAGS); \
	cmake -S . -B $(BUILD) $${generator-} $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The player alone, without the test suite and the benchmarks.
player: configure
	cmake --build $(BUILD) -j $(JOBS) --target talv

run: player
	./$(BUILD)/talv --demo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-deb talv_*.deb

# A folder already configured is built as it is, not configured again: the
# suite runs `make install` into a temporary folder while it runs.
install:
	@[ -f $(BUILD)/CMakeCache.txt ] || $(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target talv
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes what `make install` with the same PREFIX and DESTDIR put there,
# listed by installing once more into a folder of its own.
uninstall:
	@[ -f $(BUILD)/CMakeCache.txt ] || $(MAKE) --no-print-directory configure
	@./scripts/uninstall.sh $(BUILD) "$(PREFIX)" "$(DESTDIR)"

# The Debian package, talv_VERSION_ARCH.deb in this folder, built from a
# copy of the tree in build-deb/ so the tree gets nothing but the package.
deb:
	@./scripts/install-deps.sh package
	./scripts/build-deb.sh build-deb

# The README's screenshots, drawn from the demo running in tmux.
.PHONY: screenshots
screenshots: player
	./scripts/screenshots.sh ./$(BUILD)/talv
