# SPDX-License-Identifier: MIT
# Two commands do all set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build the program and the tool, start the program
#   make test   install what is missing, build everything, run every test through CTest (as
#               root or as a normal user; sudo is only for the package install)
# Also: make build, make check, make bench, make package, make test-asan, make tidy, make format,
# make format-check, make web (the offline page in build-web/site/) and make serve-web (it on
# 127.0.0.1).
# Every configuration is a preset in CMakePresets.json (default, release, bench, asan, tidy; the
# offline page's web in web/CMakePresets.json); the folders below are the presets' build folders.

BUILD_DIR := build
ASAN_DIR  := build-asan
RELEASE_DIR := build-release
BENCH_DIR := build-bench
TIDY_DIR  := build-tidy
WEB_DIR   := build-web
WEB_PORT  ?= 8000
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
SUDO      := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Extra -D options for every configure step.
CMAKE_FLAGS ?=

# What building, running and packaging need (the package's library dependencies are worked
# out with dpkg-shlibdeps and file).
BUILD_PACKAGES := g++ cmake make pkg-config git \
	qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev \
	python3-fontforge python3-fonttools fonts-comic-neue scdoc librsvg2-bin \
	libxcb1-dev libcups2-dev dpkg-dev file
# What the benchmarks need beyond that: Google Benchmark, and Xlib for the start-up timer. The
# default and bench presets build them; the release preset, which makes the package, does not.
BENCH_PACKAGES := libbenchmark-dev libx11-dev
# What the tests need beyond that: X server, print spooler with a PDF printer driver and the
# locale sources its tests compile, PDF and RTF readers (LibreOffice; its Calc writes CSV,
# AbiWord), packaging validators, the fuzzer's compiler, clang-tidy, the ACL, attribute and
# file-flag tools the save tests set files up with, bindfs (a FUSE mount), a window manager,
# a face with Han letters (the script line must not borrow them), bash's completion helpers, and
# espeak-ng (quorvash-names --say, --speak and --wav; a Recommends of the package), with a
# PulseAudio server and its recorder to hear Say Name at a private null sink.
TEST_PACKAGES := xvfb xauth x11-utils xclip cups cups-client cups-bsd printer-driver-cups-pdf ghostscript locales \
	poppler-utils libreoffice-writer-nogui libreoffice-calc-nogui desktop-file-utils appstream lintian \
	clang libclang-rt-14-dev fakeroot imagemagick at-spi2-core \
	clang-format clang-tidy xdotool qt6ct python3-pyatspi time man-db fontconfig dbus-daemon \
	fonts-dejavu-core fonts-urw-base35 fonts-wqy-microhei openbox acl attr e2fsprogs abiword bindfs \
	bash-completion chromium python3-websocket espeak-ng pulseaudio pulseaudio-utils
# What the offline page needs beyond the build packages (make web, and the page the package
# ships): the WebAssembly compiler and the brotli module for the WOFF2 font. The tests drive
# Debian's Chromium over the DevTools protocol (above).
WEB_PACKAGES := emscripten python3-brotli
# What the sanitizer run needs beyond the test packages: glibc's debugging symbols, without which
# LeakSanitizer names glibc's frames from the dynamic symbols only (argz_add_sep rather than
# __argz_add_sep string/argz-addsep.c), so its reports read the same on every machine.
ASAN_PACKAGES := libc6-dbg

.PHONY: all deps-build deps-bench deps-test deps-asan configure build build-program run test check \
	test-asan release bench package tidy format format-check clean deps-web web serve-web

all: build

# One step at a time even under make -j (the builds inside run in parallel): configuring must
# not start while apt-get is still installing the test packages it looks for.
.NOTPARALLEL:

# Installs the listed Debian packages that are missing; refreshes the package lists first
# when they are empty (a fresh container) or when an install fails on stale lists.
define install_missing
	@missing=$$(dpkg-query -W -f='$${db:Status-Status} $${Package}\n' $(1) 2>/dev/null \
		| awk '$$1=="installed"{print $$2}' | sort -u > /tmp/.quorvash-have.$$$$; \
		for p in $(1); do grep -qx "$$p" /tmp/.quorvash-have.$$$$ || echo "$$p"; done; \
		rm -f /tmp/.quorvash-have.$$$$); \
	if [ -n "$$missing" ]; then \
		echo "Installing missing Debian packages:" $$missing; \
		export DEBIAN_FRONTEND=noninteractive; \
		if [ -z "$$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -print -quit 2>/dev/null)" ]; then \
			$(SUDO) apt-get -o DPkg::Lock::Timeout=300 update; fi; \
		$(SUDO) apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends $$missing \
		|| { $(SUDO) apt-get -o DPkg::Lock::Timeout=300 update && $(SUDO) apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends $$missing; }; \
	fi
endef

deps-build:
	$(call install_missing,$(BUILD_PACKAGES))

deps-bench: deps-build
	$(call install_missing,$(BENCH_PACKAGES))

deps-test: deps-bench
	$(call install_missing,$(TEST_PACKAGES))

deps-web: deps-build
	$(call install_missing,$(WEB_PACKAGES))

deps-asan: deps-test
	$(call install_missing,$(ASAN_PACKAGES))

configure: deps-bench
	cmake --preset default $(CMAKE_FLAGS)

build: configure
	cmake --build --preset default -j $(JOBS)

# Only what the window and quorvash-names need (the program preset's targets); make test builds
# the rest.
build-program: configure
	cmake --build --preset program -j $(JOBS)

run: build-program
	@scripts/run-program.sh $(BUILD_DIR)

# CTest counts a skipped test among the passed and shows no reason: the summary after it gives
# both (from the JUnit file the test presets write).
define test_summary
	@ctest --preset $(1) -j $(JOBS); status=$$?; \
	scripts/test-summary.py $(2)/Testing/ctest-junit.xml; exit $$status
endef

test: deps-test deps-web build
	$(call test_summary,default,$(BUILD_DIR))

# The edit-test loop: the generator, the tool and the windows on the offscreen platform only
# (no X server, spooler, word processor or package), in well under a minute.
check: deps-test build
	$(call test_summary,quick,$(BUILD_DIR))

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the sanitizers'
# options are in the asan test preset).
test-asan: deps-asan deps-web
	cmake --preset asan $(CMAKE_FLAGS)
	cmake --build --preset asan -j $(JOBS)
	$(call test_summary,asan,$(ASAN_DIR))

release: deps-build deps-web
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release -j $(JOBS)

bench: deps-test
	cmake --preset bench $(CMAKE_FLAGS)
	cmake --build --preset bench -j $(JOBS)
	bench/run-all.sh $(BENCH_DIR)

package: release
	cpack --preset release

# The offline page on its own: build-web/site/ and the single file build-web/quorvash.html.
# Its presets are web/'s own: the page is a CMake project of its own (emscripten's toolchain).
web: deps-web
	cd web && cmake --preset web $(CMAKE_FLAGS)
	cd web && cmake --build --preset web -j $(JOBS)

# Only on this machine's loopback, where a service worker may run without HTTPS.
serve-web: web
	@echo "Serving $(WEB_DIR)/site/ at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory $(WEB_DIR)/site $(WEB_PORT)

# Every source through clang-tidy (.clang-tidy's checks) while it builds; a warning fails the build.
tidy: deps-test
	cmake --preset tidy $(CMAKE_FLAGS)
	cmake --build --preset tidy -j $(JOBS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	$(call install_missing,clang-format git)
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(RELEASE_DIR) $(BENCH_DIR) $(TIDY_DIR) $(WEB_DIR)
