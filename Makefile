# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
DEBBUILD := build/deb
TESTBUILD := build/test
TSANBUILD := build/tsan
PREFIX ?= /usr/local
WEBBUILD := build/web-cmake
WEBOUT := build/web
# Debian's emscripten finds its Node modules here.
EMENV := NODE_PATH=/usr/share/nodejs

.PHONY: play test check werror tsan deps deps-play deps-deb deps-web build install deb clean web serve-web fuzz soak bench deps-check

FUZZ_SECONDS ?= 60
SOAK_EVENTS ?= 1000000

deps:
	@scripts/install-deps.sh

deps-play:
	@scripts/install-deps.sh play

deps-deb:
	@scripts/install-deps.sh deb

deps-web:
	@scripts/install-deps.sh web

deps-check:
	@scripts/install-deps.sh check

# What a player gets installed: the game, the runner, the level tools, the
# forge and the data set; no tests, no benchmarks, no test packages.
PLAYER_TARGETS := zeltox zeltox-headless zeltox-levels zeltox-forge zeltox_data
build: deps-play
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTOX_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target $(PLAYER_TARGETS)

# The player's files live in the user directory (zeltox --print-paths),
# never in build/, so `make clean` cannot take them.
play: build
	$(RELEASE)/zeltox

# The browser test plays the page of `make web` against zeltox-headless.
test: deps web
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DZELTOX_WERROR=ON -DZELTOX_SANITIZE=ON \
	    -DZELTOX_WEB_DIR=$(abspath $(WEBOUT)) -DZELTOX_WEB_DATA=$(abspath $(RELEASE)/data) \
	    -DZELTOX_WASM_RUNNER=$(abspath $(WEBBUILD))/runner/zeltox-headless.js
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

# The native tests only (no page, no browser): the loop of someone changing
# the game. Same build tree as make test, so either warms the other.
check: deps-check
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DZELTOX_WERROR=ON -DZELTOX_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) -LE page

# Coverage-guided fuzzing (clang + libFuzzer): every target FUZZ_SECONDS.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

# The long random-input soak under the sanitizers (make test runs 10^4).
soak: deps
	JOBS=$(JOBS) bench/soak $(SOAK_EVENTS)

# The speed and memory figures as a table (release build; needs no test).
bench: deps
	JOBS=$(JOBS) bench/run.sh

# Every build type with warnings as errors: GCC's optimised builds warn
# where the Debug build of `make test` does not.
werror: deps
	for t in Release RelWithDebInfo Debug; do \
	    cmake -S . -B build/werror-$$t -DCMAKE_BUILD_TYPE=$$t -DZELTOX_WERROR=ON && \
	    cmake --build build/werror-$$t -j $(JOBS) || exit 1; \
	done

# The sound driver stand-ins under ThreadSanitizer: the audio thread
# rendering while the game thread calls the drivers and reads their status.
tsan: deps
	cmake -S . -B $(TSANBUILD) -DCMAKE_BUILD_TYPE=Debug -DZELTOX_WERROR=ON -DZELTOX_TSAN=ON -DZELTOX_SDL=OFF
	cmake --build $(TSANBUILD) -j $(JOBS) --target zeltox_audio_tests
	cd $(TSANBUILD) && ./tests/zeltox_audio_tests

# make install PREFIX=/usr DESTDIR=/tmp/stage
install: build
	DESTDIR=$(DESTDIR) cmake --install $(RELEASE) --prefix $(PREFIX)

# The Debian package, built apart with the distribution's hardening flags
# (dpkg-buildflags: fortify, stack protector, PIE, relro and bind-now) and
# no flags of CMake's own; stripped, its debug symbols in zeltox-dbgsym
# (made a .deb from CPack's .ddeb by scripts/dbgsym-deb.sh).
deb: deps-deb
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && \
	cmake -S . -B $(DEBBUILD) -DCMAKE_BUILD_TYPE=None -DZELTOX_TESTS=OFF \
	    -DCMAKE_C_FLAGS="$$(dpkg-buildflags --get CFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(DEBBUILD) -j $(JOBS)
	rm -f $(DEBBUILD)/zeltox*.deb $(DEBBUILD)/zeltox*.ddeb
	cd $(DEBBUILD) && cpack -G DEB
	cp $(DEBBUILD)/zeltox_*.deb build/
	for f in $(DEBBUILD)/zeltox-dbgsym_*.ddeb; do scripts/dbgsym-deb.sh $$f build/$$(basename $${f%.ddeb}).deb; done

# The page: the native forge makes the data set (build/release/data), emcc
# builds the game for the browser into build/web (index.html, zeltox.js,
# .wasm, .data named by their content, the offline worker, the manifest,
# icons, and .gz/.br copies), and the headless runner for Node into
# build/web-cmake/runner. The OPL emulator comes from Debian's adplug
# source package, unpacked into build/adplug-src.
web: deps-web
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTOX_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target zeltox_data
	scripts/adplug-source.sh build/adplug-src
	$(EMENV) emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release -DZELTOX_WERROR=ON -DZELTOX_TESTS=OFF \
	    -DZELTOX_WEB_DATA=$(abspath $(RELEASE)/data) -DZELTOX_WEB_OUT=$(abspath $(WEBOUT)) \
	    -DZELTOX_WEB_ADPLUG_SRC=$(abspath build/adplug-src)
	$(EMENV) cmake --build $(WEBBUILD) -j $(JOBS)

# As a host should serve it: the compressed copies, wasm's MIME type, and
# a long cache for the content-named files.
serve-web:
	node scripts/web-server.mjs $(WEBOUT) 8000

clean:
	rm -rf build
