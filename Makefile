# The commands of the README, and the steps they share.
#   make run    builds the plug-in and the host, then opens the plug-in on a demo command file
#   make pictures  regenerates the README's pictures in docs/ from real runs
#   make test   builds the default and the sanitizer build and runs every test in both, then
#               cross-builds for the box, for either C++ string ABI of its host, and runs the
#               checks of both (ELF contract, install, unit tests under qemu), then runs the
#               widget-free unit tests built for 64-bit ARM under qemu, then runs each
#               fuzz target for a minute (clang build in build/fuzz); every stage runs even
#               when one fails, and the last lines say how each went
#   make clean  removes build/, every build and what the tests and the demo left there
#   make bench  the plug-in's costs against plain baselines (morvane-bench)
#   make ppc    the release for the box: the stripped plug-in and morvane-check installed
#               under build/ppc-root, and the archives build/ppc/morvane-VERSION-Linux-powerpc.tar.gz
#               and, for a host compiled with the older string ABI, build/ppc-old-abi/...-old-string-abi.tar.gz

DEMO_ROOT := build/demo

# The stages of make test, in order: make test-STAGE builds the preset STAGE and runs its tests.
STAGES := default sanitize ppc ppc-old-abi arm64 fuzz

.PHONY: run pictures test bootstrap build build-quietly build-sanitize clean ppc build-ppc \
        build-ppc-old-abi build-arm64 bench build-fuzz $(addprefix test-,$(STAGES))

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

build-fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j$$(nproc)

test-fuzz: build-fuzz
	ctest --preset fuzz

# Released only from a build that passed its checks.
ppc: test-ppc test-ppc-old-abi
	cmake --install build/ppc --strip
	cpack --preset ppc
	cpack --preset ppc-old-abi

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
