# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTBUILD := build/test
PLAYDIR := build/play
WEBBUILD := build/web-cmake
WEBDATA := build/web-data
WEBOUT := build/web
# Debian's emscripten finds its Node modules here.
EMENV := NODE_PATH=/usr/share/nodejs

.PHONY: play test deps build clean web serve-web

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(RELEASE) -j $(JOBS)

play: build
	mkdir -p $(PLAYDIR)
	$(RELEASE)/zeltox-forge $(PLAYDIR)
	cd $(PLAYDIR) && ../release/zeltox

test: deps web
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DZELTOX_WERROR=ON -DZELTOX_SANITIZE=ON \
	    -DZELTOX_WEB_DIR=$(abspath $(WEBOUT)) -DZELTOX_WEB_DATA=$(abspath $(WEBDATA))
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

# The page: the native forge makes the data set, emcc builds the game for
# the browser into build/web (index.html, zeltox.js, .wasm, .data).
web: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(RELEASE) -j $(JOBS) --target zeltox-forge
	mkdir -p $(WEBDATA)
	$(RELEASE)/zeltox-forge $(WEBDATA)
	$(EMENV) emcmake cmake -S . -B $(WEBBUILD) -DCMAKE_BUILD_TYPE=Release -DZELTOX_WERROR=ON -DZELTOX_TESTS=OFF \
	    -DZELTOX_WEB_DATA=$(abspath $(WEBDATA)) -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=$(abspath $(WEBOUT))
	$(EMENV) cmake --build $(WEBBUILD) -j $(JOBS)

serve-web:
	@echo "Zeltox at http://127.0.0.1:8000/"
	python3 -m http.server 8000 --bind 127.0.0.1 --directory $(WEBOUT)

clean:
	rm -rf build
