# The two everyday commands:
#   make demo   builds the four programs (needs only cmake, make and g++) and
#               runs them on the bundled example
#   make check  builds everything and runs every test (installs what it needs)
# "make" alone only builds the four programs (it installs no packages).
#
# The Makefile keeps its builds in directories of its own, build-make and its
# siblings build-make-bench, -asan and -package (and fuzz/run.sh's
# build-fuzz), so a plain "cmake -S . -B build" as the README shows never
# meets a cache made here.
BUILD ?= build-make
JOBS ?= $(shell nproc)
# The project's own builds treat compiler warnings as errors; a plain cmake
# build does not.
WERROR ?= ON
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=$(WERROR)
# What an install takes: the programs, the compressed pages and changelog.
INSTALLED = descfind atclock userlist kvcommand man_pages package_changelog
SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure programs build demo check asan portable clang cross bench fuzz install package release clean

all: programs

deps:
	@bash scripts/install-deps.sh

# The programs alone; the tests stay as the build directory has them (off
# until make check turns them on).
configure:
	@$(CONFIGURE) >/dev/null

programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)

build: deps
	@$(CONFIGURE) -DKV_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

demo: programs
	@bash examples/demo.sh $(BUILD)

check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && $(SANITIZER_OPTIONS) ctest --output-on-failure -j $(JOBS)

# Every test again in the portable form (no SSE2 paths), as on ARM.
portable: deps
	@cmake -S . -B $(BUILD)-portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_PORTABLE=ON -DKV_TESTS=ON -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-portable -j $(JOBS)
	@cd $(BUILD)-portable && ctest --output-on-failure -j $(JOBS)

# Every test again built by Clang, warnings as errors.
clang: deps
	@CXX=clang++ cmake -S . -B $(BUILD)-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=ON -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-clang -j $(JOBS)
	@cd $(BUILD)-clang && ctest --output-on-failure -j $(JOBS)

# Every test for another Debian architecture, ARCH=arm64 or armhf: built by
# Debian's cross compiler in $(BUILD)-<arch>, run under qemu-user.
ARCH ?= arm64
cross:
	@BUILD=$(BUILD) JOBS=$(JOBS) WERROR=$(WERROR) bash scripts/cross-check.sh $(ARCH)

# The speed report; DESCFIND's list pass also in the portable form.
bench: deps
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON -DKV_TESTS=OFF -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@cmake -S . -B $(BUILD)-bench-portable -DCMAKE_BUILD_TYPE=Release -DKV_PORTABLE=ON -DKV_TESTS=OFF -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-bench-portable -j $(JOBS) --target descfind
	@bash bench/run.sh $(BUILD)-bench $(BUILD)-bench-portable

# Every fuzz target for FUZZ_SECONDS seconds each, in build-fuzz (clang).
FUZZ_SECONDS ?= 60
fuzz: deps
	@bash fuzz/run.sh $(FUZZ_SECONDS)

# The release in dist/: a hardened .deb and a static tarball for amd64, arm64
# and armhf, and SHA256SUMS; the same bytes from any clone of a commit.
release:
	@bash scripts/release.sh

install: programs
	@cmake --install $(BUILD)

# The Debian package kelvane-utils_<version>_<arch>.deb in $(BUILD)-package.
package:
	@bash scripts/install-deps.sh cmake make g++ dpkg-dev file
	@cmake -S . -B $(BUILD)-package -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD)-package -j $(JOBS)
	@cd $(BUILD)-package && cpack

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-bench-portable $(BUILD)-asan $(BUILD)-portable $(BUILD)-clang $(BUILD)-package $(BUILD)-arm64 $(BUILD)-armhf build-fuzz build-release-* dist
