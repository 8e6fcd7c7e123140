# The two everyday commands:
#   make demo   builds the five programs and runs them on the bundled example
#               (installs what it needs: cmake, make and g++)
#   make check  builds everything and runs every test (installs what it needs)
# "make" alone only builds the five programs (it installs no packages).
# So on a fresh Debian with make alone, both commands work as they stand.
#
# Other targets: asan, portable, clang (every test again in another build),
# cross ARCH=arm64|armhf, bench, fuzz, install, package, release, clean.
#
# Each target builds in a directory of its own, so a plain
# "cmake -S . -B build" as the README shows never meets a cache made here:
#   build-make                  make, make demo, make check, make install
#   build-make-asan             make asan
#   build-make-portable         make portable
#   build-make-clang            make clang
#   build-make-arm64, -armhf    make cross ARCH=arm64, ARCH=armhf
#   build-make-bench            make bench, and its -portable and -static siblings
#   build-make-package          make package
#   build-fuzz                  make fuzz (fuzz/run.sh)
#   build-release-<arch>, build-release-<arch>-static, dist/   make release
# Make's recursion (its own and cmake's generated Makefiles) stays quiet
# about the directories it enters.
MAKEFLAGS += --no-print-directory
BUILD ?= build-make
JOBS ?= $(shell nproc)
# The project's own builds treat compiler warnings as errors; a plain cmake
# build does not.
WERROR ?= ON
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=$(WERROR)
# What an install takes: the programs, the compressed pages and changelog.
INSTALLED = descfind atclock userlist kvcommand dizlist man_pages package_changelog
# The Debian packages each kind of target needs (scripts/install-deps.sh
# installs them on Debian and names the missing ones elsewhere); DEMO_DEPS,
# what building the programs takes, is part of every other list.
DEMO_DEPS = cmake make g++ pkg-config libarchive-dev
TEST_DEPS = $(DEMO_DEPS) libgtest-dev faketime tzdata zip unzip p7zip-full jlha-utils arj
BENCH_DEPS = $(DEMO_DEPS) libbenchmark-dev time strace python3 zip unzip
# The test variants (below): every test again in another build.
VARIANTS = asan portable clang

.PHONY: all deps configure programs build demo check $(VARIANTS) cross bench fuzz install package release clean

all: programs

# Everything every target needs.
deps:
	@bash scripts/install-deps.sh

# The programs alone; the tests stay as the build directory has them (off
# until make check turns them on). The build's own lines go to a log, shown
# when it fails, so that make demo shows the demo alone.
configure:
	@$(CONFIGURE) >/dev/null

programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED) >$(BUILD)/programs.log 2>&1 || \
	  { cat $(BUILD)/programs.log; exit 1; }

build:
	@bash scripts/install-deps.sh $(TEST_DEPS)
	@$(CONFIGURE) -DKV_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The programs after their packages: a prerequisite would build them first.
demo:
	@bash scripts/install-deps.sh $(DEMO_DEPS)
	@$(MAKE) programs
	@bash examples/demo.sh $(BUILD)

check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test again in another build, $(BUILD)-<variant>, all by one rule:
# <variant>_CMAKE configures it, <variant>_CXX names its compiler,
# <variant>_DEPS adds packages, <variant>_ENV is set for its tests.
# Under AddressSanitizer and UndefinedBehaviorSanitizer.
asan_CMAKE = -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
asan_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# In the portable form (no SSE2 paths), as on ARM.
portable_CMAKE = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_PORTABLE=ON
# Built by Clang, warnings as errors.
clang_CMAKE = -DCMAKE_BUILD_TYPE=RelWithDebInfo
clang_CXX = clang++
clang_DEPS = clang

$(VARIANTS):
	@bash scripts/install-deps.sh $(TEST_DEPS) $($@_DEPS)
	@$(if $($@_CXX),CXX=$($@_CXX)) cmake -S . -B $(BUILD)-$@ $($@_CMAKE) -DKV_TESTS=ON -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-$@ -j $(JOBS)
	@cd $(BUILD)-$@ && $($@_ENV) ctest --output-on-failure -j $(JOBS)

# Every test for another Debian architecture, ARCH=arm64 or armhf: built by
# Debian's cross compiler in $(BUILD)-<arch>, run under qemu-user.
ARCH ?= arm64
cross:
	@BUILD=$(BUILD) JOBS=$(JOBS) WERROR=$(WERROR) bash scripts/cross-check.sh $(ARCH)

# The speed report (bench/run.sh): every benchmark built in $(BUILD)-bench,
# DESCFIND's list pass also in the portable form from $(BUILD)-bench-portable,
# and DESCFIND and USERLIST linked statically in $(BUILD)-bench-static for
# the floor rows of the dynamic loader's part. BEFORE=DIR (a bench build of
# an earlier commit) times its programs in the same rounds.
bench:
	@bash scripts/install-deps.sh $(BENCH_DEPS)
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON -DKV_TESTS=OFF -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@cmake -S . -B $(BUILD)-bench-portable -DCMAKE_BUILD_TYPE=Release -DKV_PORTABLE=ON -DKV_TESTS=OFF -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-bench-portable -j $(JOBS) --target descfind
	@cmake -S . -B $(BUILD)-bench-static -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_WERROR=$(WERROR) \
	  -DCMAKE_EXE_LINKER_FLAGS=-static >/dev/null
	@cmake --build $(BUILD)-bench-static -j $(JOBS) --target descfind userlist
	@bash bench/run.sh $(BUILD)-bench $(BUILD)-bench-portable $(BUILD)-bench-static

# Every fuzz target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS
# seconds each, in build-fuzz (clang), with its executions per second.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz:
	@bash fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The release in dist/: a hardened .deb and a static tarball for amd64, arm64
# and armhf, and SHA256SUMS; the same bytes from any clone of a commit.
release:
	@bash scripts/release.sh

install: programs
	@cmake --install $(BUILD)

# The Debian package kelvane-utils_<version>_<arch>.deb in $(BUILD)-package.
package:
	@bash scripts/install-deps.sh $(DEMO_DEPS) dpkg-dev file
	@cmake -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-package -j $(JOBS)
	@cd $(BUILD)-package && cpack

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-bench-portable $(addprefix $(BUILD)-,$(VARIANTS)) $(BUILD)-package $(BUILD)-arm64 $(BUILD)-armhf build-fuzz build-release-* dist
