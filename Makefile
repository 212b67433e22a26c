# The two commands of a fresh checkout: `make play` and `make test`.
PRESET ?= native
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
PLAY_DIR ?= play
# `make install` puts the program in $(PREFIX)/bin and its help file where the program looks for
# it when the current folder has none: $(PREFIX)/share/veskar. DESTDIR stages the whole tree.
PREFIX ?= /usr/local
BIN_DIR = $(DESTDIR)$(PREFIX)/bin
DATA_DIR = $(DESTDIR)$(PREFIX)/share/veskar
MAN_DIR = $(DESTDIR)$(PREFIX)/share/man/man6

# Debian packages that building and testing need, by the command each provides.
PACKAGES := g++ cmake ninja-build libgtest-dev libgmock-dev
TEST_PACKAGES := pgn-extract qemu-user xvfb xboard fairymax clang-format

.PHONY: all build play test packages test-packages format check-format bench clean install \
	uninstall

all: build

packages:
	@bash tools/need-packages $(PACKAGES)

test-packages: packages
	@bash tools/need-packages $(TEST_PACKAGES)

$(BUILD)/build.ninja: | packages
	cmake --preset $(PRESET) >/dev/null

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The engine runs in a folder of its own, where its logs, games and books stay.
play: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target veskar
	mkdir -p $(PLAY_DIR)
	if [ -f assets/veskar.hlp ]; then cp assets/veskar.hlp $(PLAY_DIR)/; fi
	if [ -d assets/bitmaps ]; then cp -r assets/bitmaps $(PLAY_DIR)/; fi
	cd $(PLAY_DIR) && exec ../$(BUILD)/veskar

test: test-packages build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

bench: build
	bash bench/run

# The board images are not read by the program: an HTML annotation refers to them beside itself.
install: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target veskar
	install -D -m 755 $(BUILD)/veskar $(BIN_DIR)/veskar
	install -D -m 644 assets/veskar.hlp $(DATA_DIR)/veskar.hlp
	install -d $(DATA_DIR)/bitmaps
	install -m 644 assets/bitmaps/*.gif $(DATA_DIR)/bitmaps/
	install -D -m 644 docs/veskar.6 $(MAN_DIR)/veskar.6

uninstall:
	rm -f $(BIN_DIR)/veskar $(DATA_DIR)/veskar.hlp $(DATA_DIR)/bitmaps/*.gif $(MAN_DIR)/veskar.6
	-rmdir $(DATA_DIR)/bitmaps $(DATA_DIR)

clean:
	rm -rf build
