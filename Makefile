# make run       - install what is missing, build the program alone and start it (ARGS="..." passes options)
# make test      - install, build, and run every test: release build, sanitizer build, window test,
#                  and the window's two threads under ThreadSanitizer
# make bench     - the benchmarks (BENCH_ARGS="--benchmark_filter=Cosh" picks some)
# make install   - the program, its manual page, icons, desktop entry, metainfo and licences
#                  under PREFIX (default /usr/local; DESTDIR is honoured); make uninstall
# make package   - a Debian package of the same files, in build/package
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

.PHONY: all deps build run test test-release test-asan test-tsan bench install uninstall package \
  format clean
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

test-release:
	@scripts/install-deps.sh test
	$(CONFIGURE) -B $(RELEASE) -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=ON -DVF_DATA=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

# The benchmarks are not built here: they are never run under the sanitizers.
test-asan:
	@scripts/install-deps.sh test
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVF_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=OFF -DVF_DATA=OFF >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

# The window's threads (the program's and the main one) under ThreadSanitizer: the handovers
# between them, and the window test's runs of the whole program.
test-tsan:
	@scripts/install-deps.sh test
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DVF_TSAN=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DVF_BUILD_TESTS=ON -DVF_BUILD_BENCH=OFF -DVF_DATA=OFF >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target vgafractals window_handover_test
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/window/tsan.supp halt_on_error=1" \
	  sh -c './$(TSAN)/tests/window_handover_test && bash tests/window_test.sh $(TSAN)/vgafractals'

test: test-release test-asan test-tsan

# Without a display the window's benchmarks run in an X server of their own (Xvfb).
bench:
	@scripts/install-deps.sh bench
	$(CONFIGURE) -B $(RELEASE) -DVF_BUILD_BENCH=ON >/dev/null
	cmake --build $(RELEASE) -j $(JOBS) --target vf_bench
	$(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1600x1200x24") \
	  ./$(RELEASE)/bench/vf_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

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
