# make run   - install what is missing, build the release binary and start it (ARGS="..." passes options)
# make test  - install, build, and run every test: release build, sanitizer build, window test
# make bench - the benchmarks in one table (AGAINST=build/other adds a second build's column,
#              BENCH_ARGS=--quick fewer runs); make bench-raw BENCH_ARGS="--benchmark_filter=Cosh"
#              runs Google Benchmark's own report
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan

.PHONY: all build deps run test test-release test-asan bench bench-raw format clean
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

test: test-release test-asan

bench: build
	python3 bench/table.py $(RELEASE) $(if $(AGAINST),--against $(AGAINST)) $(BENCH_ARGS)

bench-raw: build
	./$(RELEASE)/bench/vf_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
