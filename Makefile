# make run   - install what is missing, build the release binary and start it (ARGS="..." passes options)
# make test  - install, build, and run every test: release build, sanitizer build, window test;
#              then the tests that need no X server built with clang, over libstdc++ and libc++
# make test-cross - the headless program and its tests for 64-bit ARM under qemu-user, and its
#              screens compared with the native program's (not part of `make test`)
# make bench - the benchmarks (BENCH_ARGS="--benchmark_filter=Cosh" picks some)
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
CLANG := build/clang
LIBCXX := build/libcxx
GTEST_LIBCXX := build/googletest-libcxx
# The builds with other compilers leave out the benchmarks and the window test.
OTHER := -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
NO_WINDOW_TEST := -E '^window_test$$'

.PHONY: all build deps run test test-release test-asan test-clang test-libcxx test-cross bench \
	format clean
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

test-clang: deps
	cmake -S . -B $(CLANG) -DCMAKE_CXX_COMPILER=clang++ $(OTHER) >/dev/null
	cmake --build $(CLANG) -j $(JOBS)
	ctest --test-dir $(CLANG) --output-on-failure -j $(JOBS) $(NO_WINDOW_TEST)

# GoogleTest built with libc++ (the system's is built with libstdc++).
$(GTEST_LIBCXX)/lib/libgtest.a: | deps
	scripts/googletest.sh cmake/toolchains/clang-libcxx.cmake $(GTEST_LIBCXX)

test-libcxx: deps $(GTEST_LIBCXX)/lib/libgtest.a
	cmake -S . -B $(LIBCXX) --toolchain $(CURDIR)/cmake/toolchains/clang-libcxx.cmake \
	  -DCMAKE_PREFIX_PATH=$(CURDIR)/$(GTEST_LIBCXX) $(OTHER) >/dev/null
	cmake --build $(LIBCXX) -j $(JOBS)
	ctest --test-dir $(LIBCXX) --output-on-failure -j $(JOBS) $(NO_WINDOW_TEST)

test: test-release test-asan test-clang test-libcxx

test-cross: build
	JOBS=$(JOBS) scripts/test-cross.sh $(RELEASE)/vgafractals

bench: build
	./$(RELEASE)/bench/vf_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
