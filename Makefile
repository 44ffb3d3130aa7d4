# The two commands of the README: `make run` and `make check`.
BUILD    ?= build
GENERATOR = -G Ninja
JOBS     ?= $(shell nproc)

.PHONY: run check build configure deps sanitize fuzz bench screenshots interop realworld package clean

run: deps
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZNS_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) --target zns-word -j $(JOBS)
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session."; exit 1; fi
	@$(BUILD)/bin/zns-word

deps:
	@scripts/install-deps.sh run

check:
	@scripts/install-deps.sh check
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZNS_BUILD_TESTS=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/run-suite.sh $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	@scripts/install-deps.sh check
	@cmake -S . -B build-sanitize $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZNS_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 scripts/run-suite.sh build-sanitize --output-on-failure -j $(JOBS)

fuzz:
	@scripts/install-deps.sh check dev
	@CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZNS_BUILD_GUI=OFF \
	  -DZNS_BUILD_TESTS=OFF -DZNS_BUILD_FUZZERS=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

bench:
	@scripts/install-deps.sh check dev interop
	@cmake -S . -B build-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZNS_BUILD_BENCHMARKS=ON -DZNS_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bin/bench_*; do $$b; done

screenshots:
	@scripts/install-deps.sh check dev
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/screenshots.sh $(BUILD)/bin/zns-word docs

interop:
	@scripts/install-deps.sh check interop
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/interop.sh $(BUILD)

realworld:
	@scripts/install-deps.sh run
	@cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) --target rtfconv -j $(JOBS)
	@scripts/realworld.sh $(BUILD)

# A Debian package of the program for /usr, written to build-package/.
package:
	@scripts/install-deps.sh package
	@cmake -S . -B build-package $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DZNS_BUILD_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build build-package --target zns-word -j $(JOBS)
	@cd build-package && cpack -G DEB
	@ls build-package/*.deb

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz build-bench build-package
