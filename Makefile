# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTBUILD := build/test
PREFIX ?= /usr/local

.PHONY: play test deps deps-play build install deb clean

deps:
	@scripts/install-deps.sh

deps-play:
	@scripts/install-deps.sh play

# The game, the forge and the data set only: no tests, no test packages.
build: deps-play
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTOX_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

# The player's files live in the user directory (zeltox --print-paths),
# never in build/, so `make clean` cannot take them.
play: build
	$(RELEASE)/zeltox

test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DZELTOX_WERROR=ON -DZELTOX_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

# make install PREFIX=/usr DESTDIR=/tmp/stage
install: build
	DESTDIR=$(DESTDIR) cmake --install $(RELEASE) --prefix $(PREFIX)

deb: build
	cd $(RELEASE) && cpack -G DEB
	cp $(RELEASE)/zeltox_*.deb build/

clean:
	rm -rf build
