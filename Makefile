# Set-up and build entry points; every target installs what it needs first.
JOBS ?= $(shell nproc)
# ccache, when present, keeps compiled objects outside the build tree so a clean rebuild takes seconds.
CCACHE := $(shell command -v ccache 2>/dev/null)
# Paths below the checkout are hashed relative to it, so another clone of the tree reuses the cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
LAUNCHER = $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))
CMAKE_COMMON = -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc $(LAUNCHER)

.PHONY: deps test run run-second release tsan bench fuzz fuzz-run format format-check clean

deps:
	@bash scripts/install-deps.sh

# Sanitized build (AddressSanitizer + UndefinedBehaviorSanitizer) and the whole suite, run inside a
# private network namespace that has only loopback. deps installed every tool a test needs (Xvfb, ffmpeg,
# PulseAudio, ...): PALVEK_REQUIRE_TOOLS makes a test that finds one missing fail instead of skipping.
test: deps
	cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	    -DPALVEK_SANITIZE=address,undefined -DPALVEK_TESTS=ON
	cmake --build build/test -j $(JOBS)
	PALVEK_REQUIRE_TOOLS=1 bash scripts/in-private-net.sh bash scripts/run-ctest.sh build/test $(JOBS)

# The product: make run's tree without the test server and the test camera.
release: deps
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DPALVEK_TESTS=OFF -DPALVEK_TEST_SERVER=OFF
	cmake --build build/release -j $(JOBS) --target palvek palvek_translations

# The client installed into build/run against the loopback test servers; SERVER=none runs it alone.
# CAMERA=test offers the build's test camera. make run-second, in another terminal, runs one more
# client against the servers of the running make run. Each runs with a HOME (and secret store) of its
# own, build/run/home and build/run/second-home; RUN_HOME=<folder> gives it that one instead
# (RUN_HOME=$$HOME: the user's own settings and keyring).
SERVER ?=
CAMERA ?=
RUN_HOME ?=
run: deps
	cmake -S . -B build/release $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DPALVEK_TESTS=OFF -DPALVEK_TEST_SERVER=ON
	cmake --build build/release -j $(JOBS) --target palvek palvek_translations $(if $(filter none,$(SERVER)),,palvek_test_server)
	CAMERA=$(CAMERA) RUN_HOME=$(RUN_HOME) bash scripts/run-client.sh build/release $(SERVER)

run-second:
	CAMERA=$(CAMERA) RUN_HOME=$(RUN_HOME) bash scripts/run-client.sh --second build/release

# Every test executable whose code runs threads, with all of their tests, under ThreadSanitizer:
#   base: worker threads, timers, logger, sockets, the keychain thread, and the probe whose races of its
#     own through Qt and libpulse the suppressions must leave reported;
#   store: media statistics written from another thread;
#   protocol: the sessions' threads;
#   media: codec and audio threads;
#   engine: links, address watch, proxy discovery, the room link, the room engine and session with their
#     codec threads, two clients in the loopback room, and two client processes that save the UDP and
#     peer-link switches on the Connection page (a report in either process fails the test);
#   ui_foundation: the sounds' player;
#   ui_models: the manager model's session, and a second client in the loopback room;
#   ui_signon, ui_rooms, ui_presence: sessions with the loopback manager;
#   ui_chat: the speech thread, the panel's sounds;
#   ui_content: pictures scaled on Qt's threads;
#   ui_sharing: the capture thread;
#   ui_settings: the keychain thread behind the Connection page's proxy password;
#   ui_room: the room bridge's engine messages, the camera across the device test, a theme reaching an
#     open room;
#   app: the main window's session, whose threads post while the window is built and torn down, and the
#     Audio/Video page's devices (PulseAudio and the fake cameras) with a room open.
# Left out: the executables not built here (the benchmark programs' listings among them), the
# install-layout check and the journey, which need the application and its translations, and ui_invite
# and ui_sip, whose processes start no thread.
TSAN_TESTS = base_tests store_tests protocol_tests media_tests engine_tests ui_foundation_tests ui_models_tests \
	ui_signon_tests ui_chat_tests ui_content_tests ui_sharing_tests ui_rooms_tests ui_settings_tests \
	ui_presence_tests ui_room_tests app_tests
TSAN_SERIAL = ^QtAudio
TSAN_RUN = TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	    ALSA_CONFIG_PATH=$(CURDIR)/tests/tsan-alsa.conf \
	    QT_QPA_PLATFORM=offscreen bash scripts/in-private-net.sh ctest --test-dir build/tsan --output-on-failure \
	    --timeout 600
tsan: deps
	cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	    -DPALVEK_SANITIZE=thread -DPALVEK_TESTS=ON
	cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	$(TSAN_RUN) -j $(JOBS) -E '_NOT_BUILT$$|^fuzz_replay_|_bench_lists$$|^test_server_self_check$$|^install_layout$$|^journey$$|$(TSAN_SERIAL)'
	$(TSAN_RUN) -j 1 -R '$(TSAN_SERIAL)' --repeat until-pass:2

bench: deps
	cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DPALVEK_TESTS=OFF -DPALVEK_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash scripts/run-bench.sh build/bench

# libFuzzer targets (clang); run one with e.g. ./build/fuzz/fuzz/objMsg_fuzz fuzz/corpus/objMsg
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang $(LAUNCHER) \
	    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DPALVEK_SANITIZE=address,undefined \
	    -DPALVEK_FUZZ=ON -DPALVEK_TESTS=ON
	cmake --build build/fuzz -j $(JOBS)

# Every fuzz target (or those FUZZ_TARGETS names) for FUZZ_SECONDS each, FUZZ_JOBS at a time, each from a
# copy of its seeds; what a run found stays under build/fuzz/fuzz-runs/ (scripts/run-fuzzers.sh).
FUZZ_SECONDS ?= 300
FUZZ_JOBS ?= 4
FUZZ_TARGETS ?=
fuzz-run: fuzz
	bash scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails on any tracked C++ file that make format would change.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
