# SPDX-License-Identifier: MIT
# Two commands do all set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test through CTest
# Also: make bench, make package, make test-asan, make format, make format-check.

BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
BENCH_DIR ?= build-release
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
SUDO      := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_FLAGS ?=

# What building and running needs.
BUILD_PACKAGES := g++ cmake make pkg-config git \
	qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev \
	libbenchmark-dev python3-fontforge python3-fonttools fonts-comic-neue scdoc librsvg2-bin libx11-dev \
	libxcb1-dev libcups2-dev
# What the tests need beyond that: X server, print spooler, PDF and RTF readers (LibreOffice,
# AbiWord), packaging validators, the fuzzer's compiler, the ACL, attribute and file-flag tools
# the save tests set files up with, a window manager, and a face with Han letters (the script
# line must not borrow them).
TEST_PACKAGES := xvfb xauth x11-utils xclip cups cups-client cups-bsd \
	poppler-utils libreoffice-writer-nogui desktop-file-utils appstream \
	clang libclang-rt-14-dev dpkg-dev fakeroot file imagemagick at-spi2-core \
	clang-format xdotool qt6ct python3-pyatspi time man-db fontconfig dbus-daemon \
	fonts-dejavu-core fonts-urw-base35 fonts-wqy-microhei openbox acl attr e2fsprogs abiword

.PHONY: all deps-build deps-test configure build run test test-asan bench package \
	format format-check clean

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

deps-test: deps-build
	$(call install_missing,$(TEST_PACKAGES))

configure: deps-build
	cmake -S . -B $(BUILD_DIR) -DQUORVASH_WERROR=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-program.sh $(BUILD_DIR)

test: deps-test build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps-test
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVASH_WERROR=ON \
		-DQUORVASH_SANITIZE=ON -DQUORVASH_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) --timeout 900

bench: deps-test
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUORVASH_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bench/run-all.sh $(BENCH_DIR)

package: deps-test
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DQUORVASH_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCH_DIR) -j $(JOBS)
	cd $(BENCH_DIR) && cpack -G DEB

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	$(call install_missing,clang-format git)
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR)
