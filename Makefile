# make run   - install what is missing, build the release binary and start it (ARGS="..." passes options)
# make test  - install, build, and run every test: release build, sanitizer build, window test,
#              the web page in headless Chromium
# make bench - the benchmarks (BENCH_ARGS="--benchmark_filter=Cosh" picks some)
# make web   - the web page in build/web (serve it with any static file server)
# make test-web - the page in headless Chromium, compared with the native program's pictures
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
WEB := build/web
WEB_BUILD := build/web-build
# Debian's emscripten runs node with Debian's modules, and without the fetch that its node lacks.
EMENV := NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch

.PHONY: all build deps run test test-release test-asan bench web test-web format clean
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

test: test-release test-asan test-web

bench: build
	./$(RELEASE)/bench/vf_bench --benchmark_counters_tabular=true $(BENCH_ARGS)

web:
	@scripts/install-deps.sh web
	scripts/web-sources.sh $(WEB_BUILD)/sources
	$(EMENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DVF_WEB_OUTPUT=$(CURDIR)/$(WEB) >/dev/null
	$(EMENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Skipped (exit 77 of the script) where emscripten or Chromium cannot be had.
test-web: build
	@scripts/install-deps.sh web || echo "test-web: the web page's packages could not be installed"
	@tests/web/page_test.sh $(RELEASE)/vgafractals $(WEB) || [ $$? -eq 77 ]

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
