# The two commands a newcomer needs: `make play` and `make test`.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
TESTBUILD := build/test
PLAYDIR := build/play

.PHONY: play test deps build clean fuzz soak bench

FUZZ_SECONDS ?= 60
SOAK_EVENTS ?= 1000000

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(RELEASE) -j $(JOBS)

play: build
	mkdir -p $(PLAYDIR)
	$(RELEASE)/zeltox-forge $(PLAYDIR)
	cd $(PLAYDIR) && ../release/zeltox

test: deps
	cmake -S . -B $(TESTBUILD) -DCMAKE_BUILD_TYPE=Debug -DZELTOX_WERROR=ON -DZELTOX_SANITIZE=ON
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

# Coverage-guided fuzzing (clang + libFuzzer): every target FUZZ_SECONDS.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

# The long random-input soak under the sanitizers (make test runs 10^4).
soak: deps
	JOBS=$(JOBS) bench/soak $(SOAK_EVENTS)

# The speed and memory figures as a table (release build; needs no test).
bench: deps
	JOBS=$(JOBS) bench/run.sh

clean:
	rm -rf build
