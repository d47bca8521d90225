# Two commands on a fresh Debian 12 machine:
#   make demo   installs what is missing, builds both targets, runs the demo
#   make test   installs, builds, runs every test of every build tree
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
QEMU := qemu-arm -L /usr/arm-linux-gnueabi

.PHONY: all deps host host-asan arm build demo test test-host test-host-asan test-arm fuzz-smoke clean

all: build

deps:
	@scripts/install-deps

build/host/CMakeCache.txt: | deps
	cmake -S . -B build/host $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_DISPATCH=goto

build/host-asan/CMakeCache.txt: | deps
	cmake -S . -B build/host-asan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DQOR_ASAN=ON -DQOR_DEBUG=ON -DQOR_DISPATCH=switch

build/arm/CMakeCache.txt: | deps
	cmake -S . -B build/arm $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_DISPATCH=goto \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake

host: deps build/host/CMakeCache.txt
	cmake --build build/host -j $(JOBS)
host-asan: deps build/host-asan/CMakeCache.txt
	cmake --build build/host-asan -j $(JOBS)
arm: deps build/arm/CMakeCache.txt
	cmake --build build/arm -j $(JOBS)

build: host host-asan arm

demo: host arm
	@scripts/demo

test-host: host
	cd build/host && ctest --output-on-failure -j $(JOBS)
test-host-asan: host-asan
	cd build/host-asan && ctest --output-on-failure -j $(JOBS)
test-arm: arm
	cd build/arm && ctest --output-on-failure -j $(JOBS)

fuzz-smoke: deps
	@scripts/fuzz-smoke 60

test: build
	@scripts/test-all
	@scripts/fuzz-smoke 60

clean:
	rm -rf build/host build/host-asan build/arm
