# make run       - install what is missing, build the program alone and start it (ARGS="..." passes options)
# make test      - install, build, and run every test: release build, sanitizer build, window test,
#                  the window's two threads under ThreadSanitizer, the web page; then every test
#                  but the window test built with clang, over libstdc++ and libc++. The stages
#                  run side by side (their builds share JOBS jobs), each one's output in
#                  build/logs/STAGE.log, shown whole when it fails; their times at the end
# make test-cross - the headless program and its tests for 64-bit ARM under qemu-user, and its
#                  screens compared with the native program's (not part of `make test`)
# make test-i686 - the same for 32-bit x86 with SSE2 arithmetic, run on the host's kernel
# make check-real-lanes - the real functions' lanes against the one-value functions over 10^8
#                  arguments at every lane width this processor has (some minutes)
# make bench     - the benchmarks in one table (AGAINST=build/other adds a second build's column,
#                  BENCH_ARGS=--quick fewer runs, BENCH_ARGS="--only PNG" the rows that name
#                  it); make bench-raw BENCH_ARGS="--benchmark_filter=Cosh"
#                  runs Google Benchmark's own report
# make install   - the program, its manual page, icons, desktop entry, metainfo and licences
#                  under PREFIX (default /usr/local; DESTDIR is honoured); make uninstall
# make package   - a Debian package of the same files, in build/package
# make web       - the web page in build/web (serve it with any static file server)
# make test-web  - the page in headless Chromium, compared with the native program (also in
#                  make test; skipped where emscripten or Chromium cannot be installed)
JOBS ?= $(shell nproc)
# How the builds run in parallel: -j JOBS for a target made alone; in `make test` the stages'
# builds take their jobs from the one pool of make's jobserver: BUILD_JOBS is empty there, and
# JOBSERVER is the prefix (+) that hands the pool to the build.
BUILD_JOBS ?= -j $(JOBS)
JOBSERVER ?=
PREFIX ?= /usr/local
RELEASE := build/release
ASAN := build/asan
TSAN := build/tsan
INSTALL_BUILD := build/install
PACKAGE_BUILD := build/package
CONFIGURE := cmake -S . -DCMAKE_BUILD_TYPE=Release
# Only the program: no tests, benchmarks or installed files, and none of their packages.
PROGRAM_ONLY := -DVF_BUILD_TESTS=OFF -DVF_BUILD_BENCH=OFF -DVF_DATA=OFF
WEB := build/web
WEB_BUILD := build/web-build
# Debian's emscripten runs node with Debian's modules, and without the fetch that its node lacks.
EMENV := NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
CLANG := build/clang
LIBCXX := build/libcxx
GTEST_LIBCXX := build/googletest-libcxx
# The builds with other compilers: the tests without the benchmarks, run without the window test.
OTHER := -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=OFF -DVF_DATA=OFF
NO_WINDOW_TEST := -E '^(window_test|watch_window_test)$$'

.PHONY: all deps build run test test-stages release-build test-release test-asan test-tsan test-clang test-libcxx test-cross \
        test-i686 test-web test-web-of web-page test-fuzz fuzz check-real-lanes bench bench-raw bench-build install \
        uninstall package web format clean
all: build

# Every package any target needs.
deps:
	@scripts/install-deps.sh test

build:
	@scripts/install-deps.sh run
	$(CONFIGURE) -B $(RELEASE) $(PROGRAM_ONLY) >/dev/null
	$(JOBSERVER)cmake --build $(RELEASE) $(BUILD_JOBS)

run: build
	./$(RELEASE)/vgafractals $(ARGS)

release-build:
	@scripts/install-deps.sh test
	$(CONFIGURE) -B $(RELEASE) -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=ON -DVF_DATA=ON >/dev/null
	$(JOBSERVER)cmake --build $(RELEASE) $(BUILD_JOBS)

test-release: release-build
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

# The benchmarks are not built here: they are never run under the sanitizers.
test-asan:
	@scripts/install-deps.sh test
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVF_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=OFF -DVF_DATA=OFF >/dev/null
	$(JOBSERVER)cmake --build $(ASAN) $(BUILD_JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

# The window's threads (the program's and the main one) under ThreadSanitizer: the handovers
# between them, and the window test's runs of the whole program; and the explorers' pool of
# threads, which computes pixels and shares the drawing of whole blocks, and the threads that
# stay under it; and the threads that deflate a PNG's bands; and the posters drawn in bands on
# the threads that stay (without the slow check of every pixel).
TSAN_RUNS := tsan-window_handover_test tsan-pixel_pool_test tsan-worker_threads_test \
             tsan-png_test tsan-poster_test tsan-window_test tsan-watch_window_test
TSAN_ENV := TSAN_OPTIONS="suppressions=$(CURDIR)/tests/window/tsan.supp halt_on_error=1"
.PHONY: tsan-build $(TSAN_RUNS)
test-tsan: $(TSAN_RUNS)
tsan-build:
	@scripts/install-deps.sh test
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DVF_TSAN=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=OFF -DVF_DATA=OFF >/dev/null
	$(JOBSERVER)cmake --build $(TSAN) $(BUILD_JOBS) --target vgafractals window_handover_test pixel_pool_test \
	  worker_threads_test poster_test png_test
tsan-window_handover_test tsan-pixel_pool_test tsan-worker_threads_test tsan-png_test: tsan-build
	$(TSAN_ENV) ./$(TSAN)/tests/$(@:tsan-%=%)
tsan-poster_test: tsan-build
	$(TSAN_ENV) ./$(TSAN)/tests/poster_test --gtest_filter="-*EveryPixel*"
tsan-window_test tsan-watch_window_test: tsan-build
	$(TSAN_ENV) bash tests/$(@:tsan-%=%).sh $(TSAN)/vgafractals

test-clang:
	@scripts/install-deps.sh test
	$(CONFIGURE) -B $(CLANG) -DCMAKE_CXX_COMPILER=clang++ $(OTHER) >/dev/null
	$(JOBSERVER)cmake --build $(CLANG) $(BUILD_JOBS)
	ctest --test-dir $(CLANG) --output-on-failure -j $(JOBS) $(NO_WINDOW_TEST)

# GoogleTest built with libc++ (the system's is built with libstdc++).
$(GTEST_LIBCXX)/lib/libgtest.a:
	@scripts/install-deps.sh test
	scripts/googletest.sh cmake/toolchains/clang-libcxx.cmake $(GTEST_LIBCXX)

test-libcxx: $(GTEST_LIBCXX)/lib/libgtest.a
	$(CONFIGURE) -B $(LIBCXX) --toolchain $(CURDIR)/cmake/toolchains/clang-libcxx.cmake \
	  -DCMAKE_PREFIX_PATH=$(CURDIR)/$(GTEST_LIBCXX) $(OTHER) >/dev/null
	$(JOBSERVER)cmake --build $(LIBCXX) $(BUILD_JOBS)
	ctest --test-dir $(LIBCXX) --output-on-failure -j $(JOBS) $(NO_WINDOW_TEST)

check-real-lanes: test-release
	./$(RELEASE)/tests/real_lanes_check 100000000

test-cross: build
	JOBS=$(JOBS) scripts/test-cross.sh $(RELEASE)/vgafractals aarch64

test-i686: build
	JOBS=$(JOBS) scripts/test-cross.sh $(RELEASE)/vgafractals i686

# Every stage at once: the builds share JOBS jobs, the tests of a build start as soon as it is
# built, the page waits only for the release folder's program. Each stage holds one of the
# pool's jobs while it runs (most of that time waiting for its build or its tests), so the pool
# has one for each of the eight stages besides JOBS. -k: every stage runs to its end, and any
# that failed fails `make test`.
test:
	@scripts/install-deps.sh test
	@scripts/install-deps.sh test-web || echo "test-web: the web page's packages could not be installed"
	@rm -f build/logs/times
	@start=$$(date +%s); $(MAKE) --no-print-directory -k -j $$(($(JOBS) + 8)) BUILD_JOBS= JOBSERVER=+ test-stages; \
	  status=$$?; echo "== the stages' times (seconds):"; sort -k3 -rn build/logs/times; \
	  echo "== make test: $$(($$(date +%s) - start)) s in all"; exit $$status

STAGE := scripts/stage.sh
test-stages: stage-release stage-asan stage-tsan stage-clang stage-libcxx stage-web stage-fuzz
.PHONY: stage-release-build stage-release stage-asan stage-tsan stage-clang stage-libcxx \
        stage-web-page stage-web stage-fuzz
stage-release-build:
	@+$(STAGE) release-build $(MAKE) --no-print-directory release-build
stage-release: stage-release-build
	@$(STAGE) release ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)
stage-asan:
	@+$(STAGE) asan $(MAKE) --no-print-directory test-asan
# Its runs side by side, each one's output whole.
stage-tsan:
	@+$(STAGE) tsan $(MAKE) --no-print-directory -O test-tsan
stage-clang:
	@+$(STAGE) clang $(MAKE) --no-print-directory test-clang
stage-libcxx:
	@+$(STAGE) libcxx $(MAKE) --no-print-directory test-libcxx
stage-web-page:
	@+$(STAGE) web-page $(MAKE) --no-print-directory web-page
stage-web: stage-web-page stage-release-build
	@+$(STAGE) web $(MAKE) --no-print-directory test-web-of NATIVE=$(RELEASE)/vgafractals
stage-fuzz:
	@+$(STAGE) fuzz $(MAKE) --no-print-directory test-fuzz

# The key-script parser under clang's libFuzzer (with AddressSanitizer and UBSan), inputs up to
# 1 MiB: `make fuzz` builds build/fuzz/keyscript_fuzz; `make test-fuzz` runs it FUZZ_SECONDS
# (where clang is installed) from the seeds in tests/fuzz/seeds.
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@mkdir -p $(FUZZ)
	clang++ -std=c++20 -O1 -g -I. -Wall -Wextra -Werror -fsanitize=fuzzer,address,undefined \
	  -fno-sanitize-recover=all tests/fuzz/keyscript_fuzz.cpp keep/keyscript.cpp \
	  -o $(FUZZ)/keyscript_fuzz

test-fuzz:
	@if command -v clang++ >/dev/null; then \
	  $(MAKE) --no-print-directory fuzz && mkdir -p $(FUZZ)/corpus && \
	  ./$(FUZZ)/keyscript_fuzz -max_len=1048576 -max_total_time=$(FUZZ_SECONDS) \
	    -rss_limit_mb=4096 -print_final_stats=1 $(FUZZ)/corpus tests/fuzz/seeds; \
	else echo "no clang++: the key-script fuzzer is not run"; fi

# The program, the benchmarks and what else the release folder builds (the window).
bench-build:
	@scripts/install-deps.sh bench
	$(CONFIGURE) -B $(RELEASE) -DVF_BUILD_BENCH=ON >/dev/null
	$(JOBSERVER)cmake --build $(RELEASE) $(BUILD_JOBS)

bench: bench-build
	python3 bench/table.py $(RELEASE) $(if $(AGAINST),--against $(AGAINST)) $(BENCH_ARGS)

bench-raw: bench-build
	./$(RELEASE)/bench/vf_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

web:
	@scripts/install-deps.sh web
	scripts/web-sources.sh $(WEB_BUILD)/sources
	$(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVF_WEB_OUTPUT=$(CURDIR)/$(WEB) >/dev/null
	$(JOBSERVER)$(EMENV) cmake --build $(WEB_BUILD) $(BUILD_JOBS)

# Skipped (exit 77 of the script) where emscripten or Chromium cannot be had.
test-web: build
	@scripts/install-deps.sh test-web || echo "test-web: the web page's packages could not be installed"
	@$(MAKE) --no-print-directory test-web-of NATIVE=$(RELEASE)/vgafractals
# The page against the native program NATIVE, already built (make test's release folder's).
test-web-of:
	@$(JOBSERVER)tests/web/page_test.sh $(NATIVE) $(WEB) || [ $$? -eq 77 ]
# The page built where its tools are (the page test builds it itself otherwise).
web-page:
	@if command -v em++ >/dev/null; then $(MAKE) --no-print-directory web; \
	else echo "no emscripten: the page is not built"; fi

# Built in a folder of its own, configured for PREFIX; the copy runs with sudo only when the
# destination is not writable. uninstall removes what that install wrote.
install:
	@scripts/install-deps.sh install
	$(CONFIGURE) -B $(INSTALL_BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" \
	  -DVF_BUILD_TESTS=OFF -DVF_BUILD_BENCH=OFF -DVF_DATA=ON >/dev/null
	$(JOBSERVER)cmake --build $(INSTALL_BUILD) $(BUILD_JOBS)
	scripts/as-root-if-needed.sh "$(DESTDIR)$(PREFIX)" cmake --install $(INSTALL_BUILD)

uninstall:
	scripts/as-root-if-needed.sh "$(DESTDIR)$(PREFIX)" cmake --build $(INSTALL_BUILD) --target uninstall

package:
	@scripts/install-deps.sh package
	$(CONFIGURE) -B $(PACKAGE_BUILD) -DCMAKE_INSTALL_PREFIX=/usr \
	  -DVF_BUILD_TESTS=OFF -DVF_BUILD_BENCH=OFF -DVF_DATA=ON >/dev/null
	$(JOBSERVER)cmake --build $(PACKAGE_BUILD) $(BUILD_JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
