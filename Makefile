# The two commands of the README: `make run` and `make test`.
.PHONY: run run-windows test build deps bench package clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

# The window alone: its own target, not the tests and benches of the release tree.
run: deps
	cmake --preset release
	cmake --build --preset release --target portulon
	build/release/ui/portulon

# The Windows program under Wine, in a prefix of its own (build/windows/wine-prefix). It needs
# a display: without one, start it as `xvfb-run -a make run-windows`.
run-windows: deps
	cmake --preset windows
	cmake --build --preset windows --target portulon
	bash -c '. tests/wine/wine-env.sh && wine_make_prefix "$(CURDIR)/build/windows/wine-prefix" && \
	  exec "$$WINE" build/windows/ui/portulon.exe'

# The fuzz targets, the ThreadSanitizer build (the backend's threads test alone) and the
# Windows half (cross-built, its tests under Wine) run first, so that the Linux ctest summary
# stays the last output.
test: deps
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzz_diag_reply fuzz_proc_net
	tests/fuzz/run-fuzzers build/fuzz
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan
	cmake --preset windows
	cmake --build --preset windows
	tests/wine/run-tests build/windows --output-on-failure --no-tests=error --timeout 600
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

bench: deps
	cmake --preset release
	cmake --build --preset release
	bench/run-benches build/release

# The .deb from the release build; the ZIP and the installer from the Windows cross build.
package: build
	cd build/release && cpack -G DEB
	cmake --preset windows
	cmake --build --preset windows
	cd build/windows && cpack

clean:
	rm -rf build
