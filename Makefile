# The commands of the README, and the steps they share.
#   make run    builds the plug-in and the host, then opens the plug-in on a demo command file
#   make pictures  regenerates the README's pictures in docs/ from real runs
#   make test   builds the default and the sanitizer build and runs every test in both, then
#               cross-builds for the box, for either C++ string ABI of its host, and runs the
#               checks of both (ELF contract, install, unit tests under qemu), then the
#               widget-free unit tests built for 64-bit ARM under qemu, then the era's
#               stage (libsigc++ 1.2: README step 5 against an SDK of that era, the end-to-end
#               suite in hosts linked with it, one of them ppc32 under qemu), then runs each
#               fuzz target for a minute (clang build in build/fuzz); every stage runs even
#               when one fails, and the last lines say how each went
#   make clean  removes build/, every build and what the tests and the demo left there
#   make bench  the plug-in's costs against plain baselines (morvane-bench)
#   make ppc    the release for the box: the stripped plug-in and morvane-check installed
#               under build/ppc-root, and the archives build/ppc/morvane-VERSION-Linux-powerpc.tar.gz
#               and, for a host compiled with the older string ABI, build/ppc-old-abi/...-old-string-abi.tar.gz;
#               with libsigc++ 1.2's sources, also build/ppc-sigc-1.2/...-sigc-1.2-old-string-abi.tar.gz,
#               for a host of the era (libsigc++ 1.2, the older string ABI)

DEMO_ROOT := build/demo
PROJECT_ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))

# libsigc++ 1.2's sources, for the era's stage and archive: MORVANE_SIGC12_SOURCE, or else the
# era's SDK beside the project, where CI has it. The presets read it from the environment.
SIGC12_BESIDE := $(PROJECT_ROOT)/../shared/era-sdk/libsigc++-1.2.5
export MORVANE_SIGC12_SOURCE := $(abspath $(or $(MORVANE_SIGC12_SOURCE),$(wildcard $(SIGC12_BESIDE))))

# The stages of make test, in order: make test-STAGE builds the preset STAGE and runs its tests.
STAGES := default sanitize ppc ppc-old-abi arm64 era fuzz

.PHONY: run pictures test bootstrap build build-quietly build-sanitize clean ppc build-ppc \
        build-ppc-old-abi build-arm64 build-ppc-sigc-1.2 test-ppc-sigc-1.2 bench build-fuzz \
        $(addprefix test-,$(STAGES))

run: build-quietly
	scripts/demo-sandbox $(DEMO_ROOT)
	build/default/morvane-host --root $(DEMO_ROOT)

# The build before the first screen shows only its own progress lines: the configure step's
# report and make's directory lines are kept back; errors and warnings still show.
build-quietly: bootstrap
	@cmake --preset default > /dev/null
	@MAKEFLAGS=--no-print-directory cmake --build --preset default -j$$(nproc)

# The README's pictures, from real runs.
pictures: build
	scripts/pictures build/default/morvane-host

test: bootstrap
	@scripts/test-stages "$(MAKE)" $(STAGES)

bootstrap:
	scripts/bootstrap

build: bootstrap
	cmake --preset default
	cmake --build --preset default -j$$(nproc)

build-sanitize: bootstrap
	cmake --preset sanitize
	cmake --build --preset sanitize -j$$(nproc)

test-default: build
	ctest --preset default

test-sanitize: build-sanitize
	ctest --preset sanitize

build-ppc: bootstrap
	cmake --preset ppc
	cmake --build --preset ppc -j$$(nproc)

build-ppc-old-abi: bootstrap
	cmake --preset ppc-old-abi
	cmake --build --preset ppc-old-abi -j$$(nproc)

test-ppc: build-ppc
	ctest --preset ppc

test-ppc-old-abi: build-ppc-old-abi
	ctest --preset ppc-old-abi

build-arm64: bootstrap
	cmake --preset arm64
	cmake --build --preset arm64 -j$$(nproc)

test-arm64: build-arm64
	ctest --preset arm64

build-ppc-sigc-1.2: bootstrap
	cmake --preset ppc-sigc-1.2
	cmake --build --preset ppc-sigc-1.2 -j$$(nproc)

test-ppc-sigc-1.2: build-ppc-sigc-1.2
	ctest --preset ppc-sigc-1.2

# The era: the ppc32 host (era-ppc) first, whose libsigc-1.2.so.5 the box SDK of the era's tests
# holds, then the era build and its tests. Without 1.2's sources it is skipped, and says why.
test-era: bootstrap
ifeq ($(MORVANE_SIGC12_SOURCE),)
	@mkdir -p build/era/stage-summary
	@echo "skipped: no libsigc++ 1.2 sources (MORVANE_SIGC12_SOURCE is not set, and" \
	      "../shared/era-sdk/libsigc++-1.2.5 is not beside the project)" \
	      > build/era/stage-summary/skipped
else
	cmake --preset era-ppc
	cmake --build --preset era-ppc -j$$(nproc) --target morvane-host
	cmake --preset era
	cmake --build --preset era -j$$(nproc)
	ctest --preset era
endif

build-fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j$$(nproc)

test-fuzz: build-fuzz
	ctest --preset fuzz

# Released only from a build that passed its checks; the era's archive only with 1.2's sources.
ppc: test-ppc test-ppc-old-abi $(if $(MORVANE_SIGC12_SOURCE),test-ppc-sigc-1.2)
	cmake --install build/ppc --strip
	cpack --preset ppc
	cpack --preset ppc-old-abi
	$(if $(MORVANE_SIGC12_SOURCE),cpack --preset ppc-sigc-1.2)

# The plug-in's own costs as ratios against plain baselines, with the stripped ppc32 size.
# Only what is measured is built: the benchmark, and the cross-built plug-in, stripped into a
# scratch copy as the release would strip it.
BENCH_PPC_PLUGIN := build/ppc/morvane.so.0.bench-stripped

bench: bootstrap
	cmake --preset default
	cmake --build --preset default -j$$(nproc) --target morvane-bench
	cmake --preset ppc
	cmake --build --preset ppc -j$$(nproc) --target morvane
	powerpc-linux-gnu-strip -o $(BENCH_PPC_PLUGIN) build/ppc/morvane.so.0
	build/default/morvane-bench build/bench-sandbox $(BENCH_PPC_PLUGIN); \
	    status=$$?; rm -f $(BENCH_PPC_PLUGIN); exit $$status

clean:
	rm -rf build
