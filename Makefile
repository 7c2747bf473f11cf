# SPDX-License-Identifier: GPL-3.0-or-later
# make run   installs what is missing, builds an optimised game and starts it
# make test  installs what is missing, builds the sanitizer build and runs every test
# make assets regenerates Resources/Images and Resources/Audio
# make fuzz SECONDS=N  builds the libFuzzer harnesses with clang and runs them all, N seconds each
# make install PREFIX=P installs the game under P (default /usr/local)
# make deb   builds briska_<version>_amd64.deb in build/
# make bench builds and runs the benchmarks
# DEPS=0     skips the package step (machines without apt, or with everything installed)

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUN_DIR := build
TEST_DIR := build-test
XVFB_RUN := xvfb-run -a -s "-screen 0 1920x1080x24"

# Display tests need an X server; without one they run under their own Xvfb.
ifeq ($(strip $(DISPLAY)),)
DISPLAY_WRAP := $(XVFB_RUN)
else
DISPLAY_WRAP :=
endif

.PHONY: all deps run build test build-test assets bench bench-build install deb fuzz fuzz-deps clean

DEPS ?= 1
PREFIX ?= /usr/local

all: build

deps:
ifneq ($(DEPS),0)
	@./scripts/install-deps.sh
endif

$(RUN_DIR)/CMakeCache.txt:
	cmake -S . -B $(RUN_DIR) -DCMAKE_BUILD_TYPE=Release -DBRISKA_SANITIZE=OFF -DBRISKA_TESTS=OFF

# The game and the tools (make assets needs them); the benchmarks only for make bench.
build: deps $(RUN_DIR)/CMakeCache.txt
	cmake --build $(RUN_DIR) -j $(JOBS) --target briska briska_assets briska_measure briska_windows

run: deps $(RUN_DIR)/CMakeCache.txt
	cmake --build $(RUN_DIR) -j $(JOBS) --target briska
ifeq ($(strip $(DISPLAY)),)
	@echo "make run: no DISPLAY, starting the game under Xvfb" >&2
	$(XVFB_RUN) ./$(RUN_DIR)/briska
else
	./$(RUN_DIR)/briska
endif

$(TEST_DIR)/CMakeCache.txt:
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DBRISKA_SANITIZE=ON -DBRISKA_BENCH=OFF

build-test: deps $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) -j $(JOBS)

# Unit tests need no display; gl and system tests share one X server; every e2e test
# starts its own Xvfb when there is no display, so full-screen windows never meet.
test: build-test
	cd $(TEST_DIR) && ctest -L unit -j $(JOBS) --output-on-failure --no-tests=ignore
	cd $(TEST_DIR) && $(DISPLAY_WRAP) ctest -L 'gl|system' -j $(JOBS) --output-on-failure --no-tests=ignore
	cd $(TEST_DIR) && ctest -L e2e -j $(JOBS) --output-on-failure --no-tests=ignore

assets: build
	cmake --build $(RUN_DIR) --target briska_assets -j $(JOBS)
	./$(RUN_DIR)/tools/briska_assets .

install: deps $(RUN_DIR)/CMakeCache.txt
	cmake --build $(RUN_DIR) -j $(JOBS) --target briska
	cmake --install $(RUN_DIR) --prefix $(PREFIX)

# The Debian package, with its dependencies read from the binary's libraries (dpkg-shlibdeps);
# its game is built for /usr, the last place it looks for its data.
deb: deps $(RUN_DIR)/CMakeCache.txt
	cmake -S . -B $(RUN_DIR) -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(RUN_DIR) -j $(JOBS) --target briska
	cd $(RUN_DIR) && cpack -G DEB
	@ls $(RUN_DIR)/briska_*.deb

# Runs every benchmark; a benchmark that fails makes the target fail after the others have run.
# Without a display each runs under its own Xvfb: the game's at 1920 x 1080, the renderer against
# the plain GL program at 2560 x 1440, once with two llvmpipe threads and once with all;
# bench_speed (the weak machine: city run, start-up, frame pacing) with two llvmpipe threads.
BENCH_SCREEN = $(if $(filter bench_frame,$(notdir $(1))),2560x1440x24,1920x1080x24)
ifeq ($(strip $(DISPLAY)),)
BENCH_WRAP = xvfb-run -a -s "-screen 0 $(call BENCH_SCREEN,$(1))"
else
BENCH_WRAP =
endif
bench-build: deps $(RUN_DIR)/CMakeCache.txt
	cmake --build $(RUN_DIR) -j $(JOBS)

bench: bench-build
	@status=0; for b in $(RUN_DIR)/bench/bench_*; do \
	    if [ -x "$$b" ]; then \
	        case "$$b" in \
	        */bench_frame) \
	            echo "== $$b, LP_NUM_THREADS=2"; \
	            LP_NUM_THREADS=2 $(call BENCH_WRAP,bench_frame) "$$b" || status=1; \
	            echo "== $$b, all threads"; \
	            $(call BENCH_WRAP,bench_frame) "$$b" || status=1;; \
	        */bench_speed) \
	            echo "== $$b, LP_NUM_THREADS=2"; \
	            LP_NUM_THREADS=2 $(call BENCH_WRAP,other) "$$b" || status=1;; \
	        *) $(call BENCH_WRAP,other) "$$b" || status=1;; \
	        esac; \
	    fi; \
	done; exit $$status

# The harnesses run side by side for SECONDS each. New inputs go to build-fuzz/corpus/<name>,
# faults to build-fuzz/findings/<name>/, each run's log to build-fuzz/<name>.log; fuzz/corpus/
# (the seeds and every reproducer) is only read. A fault fails the target.
FUZZ_DIR := build-fuzz
SECONDS ?= 60
FUZZ_HARNESSES := level texture_list png audio_list sound run_file script check
FUZZ_ENV := ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# clang is installed before the fuzz build is configured with it.
fuzz-deps:
ifneq ($(DEPS),0)
	@./scripts/install-deps.sh --fuzz
endif

# tinyxml2 from Debian's source package, built into the fuzz build only with the harnesses'
# instrumentation so the fuzzer sees inside the XML parser. Without the source (no deb-src
# reachable) the fuzz build links Debian's shared library, as the other builds do, and says so.
FUZZ_TINYXML2 := $(FUZZ_DIR)/tinyxml2-source
$(FUZZ_TINYXML2)/tinyxml2.cpp: | fuzz-deps
	@mkdir -p $(FUZZ_DIR)/apt-source
	@if (cd $(FUZZ_DIR)/apt-source && apt-get source -q tinyxml2 > apt-source.log 2>&1); then \
	    rm -rf $(FUZZ_TINYXML2) && mv $(FUZZ_DIR)/apt-source/tinyxml2-*/ $(FUZZ_TINYXML2); \
	else \
	    echo "make fuzz: tinyxml2's Debian source is unreachable (see $(FUZZ_DIR)/apt-source/apt-source.log);" \
	        "the harnesses use the shared library, which the fuzzer cannot see into" >&2; \
	fi

$(FUZZ_DIR)/CMakeCache.txt: | fuzz-deps $(FUZZ_TINYXML2)/tinyxml2.cpp
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DBRISKA_FUZZ=ON -DBRISKA_TESTS=OFF -DBRISKA_BENCH=OFF -DBRISKA_TOOLS=OFF \
	    $$(test -f $(FUZZ_TINYXML2)/tinyxml2.cpp && echo -DBRISKA_FUZZ_TINYXML2_SOURCE=$(CURDIR)/$(FUZZ_TINYXML2))

fuzz: deps fuzz-deps $(FUZZ_DIR)/CMakeCache.txt
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_HARNESSES))
	@status=0; pids=; for h in $(FUZZ_HARNESSES); do \
	    mkdir -p $(FUZZ_DIR)/corpus/$$h $(FUZZ_DIR)/findings/$$h; \
	    $(FUZZ_ENV) ./$(FUZZ_DIR)/fuzz/fuzz_$$h $(FUZZ_DIR)/corpus/$$h fuzz/corpus/$$h \
	        -max_total_time=$(SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_DIR)/findings/$$h/ > $(FUZZ_DIR)/$$h.log 2>&1 & pids="$$pids $$!"; \
	done; \
	for p in $$pids; do wait $$p || status=1; done; \
	for h in $(FUZZ_HARNESSES); do \
	    echo "$$h: $$(grep -E '^#[0-9]+.*(DONE|cov)' $(FUZZ_DIR)/$$h.log | tail -1)"; \
	done; \
	if [ $$status -ne 0 ]; then echo "make fuzz: a harness found a fault, see $(FUZZ_DIR)/*.log" >&2; fi; \
	exit $$status

clean:
	rm -rf $(RUN_DIR) $(TEST_DIR) $(FUZZ_DIR)
