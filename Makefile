# The two commands of the README: `make run` and `make test`.
.PHONY: run test build deps bench clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	@scripts/run-portulon build/release/ui/portulon

test: deps
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

bench: deps
	cmake --preset release
	cmake --build --preset release
	bench/run-benches build/release

clean:
	rm -rf build
