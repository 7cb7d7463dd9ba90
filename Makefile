# The two commands of the README: `make run` and `make test`.
.PHONY: run test build deps bench clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	build/release/ui/portulon

# The fuzz targets run briefly first, so that ctest's summary stays the last output.
test: deps
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzz_diag_reply fuzz_proc_net
	tests/fuzz/run-fuzzers build/fuzz
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

bench: deps
	cmake --preset release
	cmake --build --preset release
	bench/run-benches build/release

clean:
	rm -rf build
