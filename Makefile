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

# Every suite runs to its end, and each is reported (tests/run-suites).
test: deps
	tests/run-suites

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
