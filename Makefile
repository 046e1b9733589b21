# Set-up and build entry points; every target installs what it needs first.
JOBS ?= $(shell nproc)
# ccache, when present, keeps compiled objects outside the build tree so a clean rebuild takes seconds.
CCACHE := $(shell command -v ccache 2>/dev/null)
LAUNCHER = $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))
CMAKE_COMMON = -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc $(LAUNCHER)

.PHONY: deps test run release tsan bench fuzz format clean

deps:
	@bash scripts/install-deps.sh

# Sanitized build (AddressSanitizer + UndefinedBehaviorSanitizer) and the whole suite, run inside a
# private network namespace that has only loopback.
test: deps
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	    -DPALVEK_SANITIZE=address,undefined -DPALVEK_TESTS=ON
	cmake --build build/test -j $(JOBS)
	bash scripts/in-private-net.sh bash scripts/run-ctest.sh build/test $(JOBS)

release: deps
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DPALVEK_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target palvek

run: release
	./build/release/bin/palvek

# The thread tests under ThreadSanitizer.
tsan: deps
	cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DPALVEK_SANITIZE=thread -DPALVEK_TESTS=ON
	cmake --build build/tsan -j $(JOBS) --target base_tests engine_tests media_tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	    bash scripts/in-private-net.sh ctest --test-dir build/tsan -j $(JOBS) --output-on-failure -R '^(VThread|VQthread|TimerThread|ThreadLock|RecursiveLock|NotifyEvent|SessionTest|SignOnTest|MgrThreadTest|ProxyTest|ProxyLoopbackTest|RoomLink|AudioThreadRunning|AudioSessionTest|EngineTest|RoomSessionTest|TwoClientRoomTest)'

bench: deps
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DPALVEK_TESTS=OFF -DPALVEK_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@set -e; for b in build/bench/bench/*_bench; do echo "== $$b"; $$b; done

# libFuzzer targets (clang); run one with e.g. ./build/fuzz/fuzz/objMsg_fuzz fuzz/corpus/objMsg
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang $(LAUNCHER) \
	    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DPALVEK_SANITIZE=address,undefined \
	    -DPALVEK_FUZZ=ON -DPALVEK_TESTS=ON
	cmake --build build/fuzz -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
