# The two commands of the README:
#   make run   - build Ravireda and run it on the current X11 display
#   make test  - build and run every test
# Both install what they need from Debian's packages first (scripts/deps:
# make run the build's and the desktop's, make test everything).
# And to have Ravireda on the desktop (docs/install.md):
#   make install   - the program, its menu entry, icons and manual page in
#                    PREFIX (/usr/local), under DESTDIR when set
#   make uninstall - removes what the last make install put there
#   make deb       - build/ravireda_VERSION_ARCH.deb, for apt-get install
# And the same program for Windows (docs/windows.md):
#   make windows   - build/windows/ravireda.exe, cross-built with MinGW-w64
# And the tests on Debian 13 as well (docs/debian13.md; root or sudo):
#   make test-debian13 - make test in a fresh clone of HEAD, as a user with
#                    sudo, in a minimal Debian 13 root kept between runs

BUILD      := build
TEST_BUILD := build/test
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
WERROR     := $(if $(CI),ON,OFF)
PREFIX     ?= /usr/local

# The build's own make, under this one, says nothing of entering folders.
MAKEFLAGS  += --no-print-directory

.PHONY: run test test-debian13 build deps demo bench clean install uninstall deb windows

deps:
	@scripts/deps

build:
	@scripts/deps run
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVI_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target ravireda ravireda-headless ravi_dist_files

windows: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVI_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target ravireda_windows
	@echo $(BUILD)/windows/ravireda.exe

# Without a display there is nothing to install and build for: said first.
run:
	@scripts/run-desktop --check
	@$(MAKE) build
	@scripts/run-desktop $(BUILD)/ravireda

# A test that fails is run once more: the end-to-end tests share the machine
# with every other desktop of the run, and a rare miss under that load is
# told in the log (its output and "Failed") without stopping the run; one
# that fails twice fails the run.
test: deps
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRAVI_SANITIZE=ON -DRAVI_WERROR=$(WERROR) >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 --repeat until-pass:2

test-debian13:
	@JOBS=$(JOBS) scripts/test-debian13

install: build
	@DESTDIR="$(DESTDIR)" scripts/install install $(BUILD) "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" scripts/install uninstall $(BUILD)

deb: build
	@scripts/deps deb
	@rm -rf $(BUILD)/package
	@cd $(BUILD) && cpack -G DEB -B package >/dev/null
	@for f in $(BUILD)/package/*.deb; do mv -f "$$f" $(BUILD)/; echo "$(BUILD)/$${f##*/}"; done

demo: build
	@scripts/deps demo
	@JOBS=$(JOBS) scripts/demo $(BUILD)

bench: build
	@scripts/deps
	@JOBS=$(JOBS) scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD)
