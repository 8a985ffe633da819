# make run       - install what is missing, build the program alone and start it (ARGS="..." passes options)
# make test      - install, build, and run every test: release build, sanitizer build, window test,
#                  the window's two threads under ThreadSanitizer, the web page; then every test
#                  but the window test built with clang, over libstdc++ and libc++. A stage's
#                  tests run beside the next builds, each stage's output in build/logs/STAGE.log
#                  (shown whole when it fails), their times at the end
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

.PHONY: all deps build run test test-release test-asan test-tsan test-clang test-libcxx test-cross \
        test-i686 test-web test-fuzz fuzz check-real-lanes bench bench-raw bench-build install \
        uninstall package web format clean release-build asan-build clang-build libcxx-build \
        test-web-of web-page
all: build

# Every package any target needs.
deps:
	@scripts/install-deps.sh test

build:
	@scripts/install-deps.sh run
	$(CONFIGURE) -B $(RELEASE) $(PROGRAM_ONLY) >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	./$(RELEASE)/vgafractals $(ARGS)

release-build:
	@scripts/install-deps.sh test
	$(CONFIGURE) -B $(RELEASE) -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=ON -DVF_DATA=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

test-release: release-build
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

# The benchmarks are not built here: they are never run under the sanitizers.
asan-build:
	@scripts/install-deps.sh test
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVF_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=OFF -DVF_DATA=OFF >/dev/null
	cmake --build $(ASAN) -j $(JOBS)

test-asan: asan-build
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
	cmake --build $(TSAN) -j $(JOBS) --target vgafractals window_handover_test pixel_pool_test \
	  worker_threads_test poster_test png_test
tsan-window_handover_test tsan-pixel_pool_test tsan-worker_threads_test tsan-png_test: tsan-build
	$(TSAN_ENV) ./$(TSAN)/tests/$(@:tsan-%=%)
tsan-poster_test: tsan-build
	$(TSAN_ENV) ./$(TSAN)/tests/poster_test --gtest_filter="-*EveryPixel*"
tsan-window_test tsan-watch_window_test: tsan-build
	$(TSAN_ENV) bash tests/$(@:tsan-%=%).sh $(TSAN)/vgafractals

clang-build:
	@scripts/install-deps.sh test
	$(CONFIGURE) -B $(CLANG) -DCMAKE_CXX_COMPILER=clang++ $(OTHER) >/dev/null
	cmake --build $(CLANG) -j $(JOBS)

test-clang: clang-build
	ctest --test-dir $(CLANG) --output-on-failure -j $(JOBS) $(NO_WINDOW_TEST)

# GoogleTest built with libc++ (the system's is built with libstdc++).
$(GTEST_LIBCXX)/lib/libgtest.a:
	@scripts/install-deps.sh test
	scripts/googletest.sh cmake/toolchains/clang-libcxx.cmake $(GTEST_LIBCXX)

libcxx-build: $(GTEST_LIBCXX)/lib/libgtest.a
	$(CONFIGURE) -B $(LIBCXX) --toolchain $(CURDIR)/cmake/toolchains/clang-libcxx.cmake \
	  -DCMAKE_PREFIX_PATH=$(CURDIR)/$(GTEST_LIBCXX) $(OTHER) >/dev/null
	cmake --build $(LIBCXX) -j $(JOBS)

test-libcxx: libcxx-build
	ctest --test-dir $(LIBCXX) --output-on-failure -j $(JOBS) $(NO_WINDOW_TEST)

check-real-lanes: test-release
	./$(RELEASE)/tests/real_lanes_check 100000000

test-cross: build
	JOBS=$(JOBS) scripts/test-cross.sh $(RELEASE)/vgafractals aarch64

test-i686: build
	JOBS=$(JOBS) scripts/test-cross.sh $(RELEASE)/vgafractals i686

# Every stage, side by side where that is safe (scripts/test-stages.sh): the builds one after
# another, each on JOBS cores, and each build's tests beside the builds that follow it; each
# stage's output in build/logs, shown whole when it fails; the stages' times at the end.
test:
	@scripts/install-deps.sh test
	@scripts/install-deps.sh test-web || echo "test-web: the web page's packages could not be installed"
	@JOBS=$(JOBS) MAKE="$(MAKE)" scripts/test-stages.sh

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
	cmake --build $(RELEASE) -j $(JOBS)

bench: bench-build
	python3 bench/table.py $(RELEASE) $(if $(AGAINST),--against $(AGAINST)) $(BENCH_ARGS)

bench-raw: bench-build
	./$(RELEASE)/bench/vf_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

web:
	@scripts/install-deps.sh web
	scripts/web-sources.sh $(WEB_BUILD)/sources
	$(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVF_WEB_OUTPUT=$(CURDIR)/$(WEB) >/dev/null
	$(EMENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	$(EMENV) emcmake cmake -S . -B $(WEB_BUILD)-mt -DCMAKE_BUILD_TYPE=Release -DVF_WEB_THREADS=ON \
	  -DVF_WEB_SOURCES=$(CURDIR)/$(WEB_BUILD)/sources -DVF_WEB_OUTPUT=$(CURDIR)/$(WEB) >/dev/null
	$(EMENV) cmake --build $(WEB_BUILD)-mt -j $(JOBS) --target vf_page

# Skipped (exit 77 of the script) where emscripten or Chromium cannot be had.
test-web: build
	@scripts/install-deps.sh test-web || echo "test-web: the web page's packages could not be installed"
	@$(MAKE) --no-print-directory test-web-of NATIVE=$(RELEASE)/vgafractals
# The page against the native program NATIVE, already built (make test's release folder's).
test-web-of:
	@tests/web/page_test.sh $(NATIVE) $(WEB) || [ $$? -eq 77 ]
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
	cmake --build $(INSTALL_BUILD) -j $(JOBS)
	scripts/as-root-if-needed.sh "$(DESTDIR)$(PREFIX)" cmake --install $(INSTALL_BUILD)

uninstall:
	scripts/as-root-if-needed.sh "$(DESTDIR)$(PREFIX)" cmake --build $(INSTALL_BUILD) --target uninstall

package:
	@scripts/install-deps.sh package
	$(CONFIGURE) -B $(PACKAGE_BUILD) -DCMAKE_INSTALL_PREFIX=/usr \
	  -DVF_BUILD_TESTS=OFF -DVF_BUILD_BENCH=OFF -DVF_DATA=ON >/dev/null
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
