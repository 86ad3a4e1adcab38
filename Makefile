# The README's commands: each names the CMake presets (CMakePresets.json) that do the work.
#   make run        installs what running needs (scripts/bootstrap run), builds only the host and
#                   the plug-in (preset run, in build/run), then opens the plug-in on a demo
#                   command file in a sandbox
#   make test       installs everything (scripts/bootstrap test), then runs each stage of the
#                   tests, in this order: default and sanitize (every test in each), ppc and
#                   ppc-old-abi (the box's cross builds and their checks under qemu), arm64 (the
#                   widget-free unit tests under qemu-aarch64), era (with libsigc++ 1.2; skipped,
#                   and says why, without its sources), fuzz (each fuzz target for a minute).
#                   A stage is its workflow preset: configure, build, test. Every stage runs even
#                   when one before it failed, and the last lines say how each went
#                   (scripts/test-summary, from build/STAGE/test-results.xml)
#   make test-STAGE one stage, and its line
#   make pictures   regenerates the pictures of the README and docs/ from real runs
#   make clean      removes build/: every build, and what the tests and the demo left there
#   make bench      the plug-in's costs against plain baselines (morvane-bench), for reading
#   make ppc        the release for the box: the stripped plug-in and morvane-check installed
#                   under build/ppc-root, and the archives build/ppc/morvane-VERSION-Linux-powerpc.tar.gz
#                   and, for a host compiled with the older string ABI, build/ppc-old-abi/...-old-string-abi.tar.gz;
#                   with libsigc++ 1.2's sources, also build/ppc-sigc-1.2/...-sigc-1.2-old-string-abi.tar.gz,
#                   for a host of the era (libsigc++ 1.2, the older string ABI)

DEMO_ROOT := build/demo
PROJECT_ROOT := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))

# libsigc++ 1.2's sources, for the era's stage and archive: MORVANE_SIGC12_SOURCE, or else the
# era's SDK beside the project, where CI has it. The presets read it from the environment.
SIGC12_BESIDE := $(PROJECT_ROOT)/../shared/era-sdk/libsigc++-1.2.5
export MORVANE_SIGC12_SOURCE := $(abspath $(or $(MORVANE_SIGC12_SOURCE),$(wildcard $(SIGC12_BESIDE))))
# Builds take every core, unless the environment says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL ?= $(shell nproc)
# make's lines about the directories it enters say nothing a reader needs.
MAKEFLAGS += --no-print-directory

STAGES := default sanitize ppc ppc-old-abi arm64 era fuzz

# One stage: its old results go first, so that a stage that fails before its tests shows so.
run_stage = rm -f build/$(1)/test-results.xml && cmake --workflow --preset $(1)

.PHONY: run test $(addprefix test-,$(STAGES)) pictures clean bench ppc

# The build before the first screen shows only its own progress lines: the configure step's
# report is kept back; errors and warnings still show.
run:
	@scripts/bootstrap run
	@cmake --preset run > /dev/null
	@cmake --build --preset run
	scripts/demo-sandbox $(DEMO_ROOT)
	build/run/morvane-host --root $(DEMO_ROOT)

test:
	@scripts/bootstrap test
	@status=0; \
	for stage in $(STAGES); do $(call run_stage,$$stage) || status=1; done; \
	scripts/test-summary $(STAGES) || status=1; \
	exit $$status

$(addprefix test-,$(STAGES)): test-%:
	@scripts/bootstrap test
	@status=0; $(call run_stage,$*) || status=1; scripts/test-summary $* || status=1; exit $$status

# The pictures of the README and docs/, from real runs of make run's host.
pictures:
	@scripts/bootstrap test
	@cmake --preset run > /dev/null
	@cmake --build --preset run
	scripts/pictures build/run/morvane-host

# The plug-in's own costs as ratios against plain baselines, with the stripped ppc32 size. It
# reports, and fails only when it cannot measure: morvane-bench --check is the status a script
# acts on. Only what is measured is built: the benchmark, and the cross-built plug-in, stripped
# into a scratch copy as the release would strip it.
BENCH_PPC_PLUGIN := build/ppc/morvane.so.0.bench-stripped

bench:
	@scripts/bootstrap test
	cmake --preset default
	cmake --build --preset default --target morvane-bench
	cmake --preset ppc
	cmake --build --preset ppc --target morvane
	powerpc-linux-gnu-strip -o $(BENCH_PPC_PLUGIN) build/ppc/morvane.so.0
	build/default/morvane-bench build/bench-sandbox $(BENCH_PPC_PLUGIN); \
	    status=$$?; rm -f $(BENCH_PPC_PLUGIN); exit $$status

# Released only from builds that passed their checks; the era's archive only with 1.2's sources.
ppc: test-ppc test-ppc-old-abi
ifneq ($(MORVANE_SIGC12_SOURCE),)
	cmake --workflow --preset ppc-sigc-1.2
endif
	cmake --install build/ppc --strip
	cpack --preset ppc
	cpack --preset ppc-old-abi
ifneq ($(MORVANE_SIGC12_SOURCE),)
	cpack --preset ppc-sigc-1.2
endif

clean:
	rm -rf build
