# Set-up and everyday commands. `make run` and `make test` each install what
# they need on Debian, configure and build by themselves.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The test build (CI runs `make test`) treats warnings as errors.
TEST_FLAGS = -DTBX_WERROR=ON

.PHONY: deps configure build run test bench asan tsan clean

deps:
	@sh tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CONFIGURE_FLAGS) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/Tamborix

test: CONFIGURE_FLAGS = $(TEST_FLAGS)
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DTBX_ASAN=ON -DTBX_BUILD_BENCH=OFF"

tsan:
	$(MAKE) test BUILD=build-tsan CMAKE_FLAGS="-DTBX_TSAN=ON -DTBX_BUILD_BENCH=OFF"

clean:
	rm -rf build build-asan build-tsan
