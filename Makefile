# make run   - install what is missing, build the release binary and start it (ARGS="..." passes options)
# make test  - install, build, and run every test: release build, sanitizer build, window test,
#              and the window's two threads under ThreadSanitizer
# make bench - the benchmarks (BENCH_ARGS="--benchmark_filter=Cosh" picks some)
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
TSAN := build/tsan

.PHONY: all build deps run test test-release test-asan test-tsan bench format clean
all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	./$(RELEASE)/vgafractals $(ARGS)

test-release: build
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DVF_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

# The window's threads (the program's and the main one) under ThreadSanitizer: the handovers
# between them, and the window test's runs of the whole program.
test-tsan: deps
	cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DVF_TSAN=ON -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
	cmake --build $(TSAN) -j $(JOBS) --target vgafractals window_handover_test
	TSAN_OPTIONS="suppressions=$(CURDIR)/tests/window/tsan.supp halt_on_error=1" \
	  sh -c './$(TSAN)/tests/window_handover_test && bash tests/window_test.sh $(TSAN)/vgafractals'

test: test-release test-asan test-tsan

# Without a display the window's benchmarks run in an X server of their own (Xvfb).
bench: build
	$(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1600x1200x24") \
	  ./$(RELEASE)/bench/vf_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
