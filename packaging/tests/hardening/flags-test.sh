#!/usr/bin/env bash
# flags-test.sh WORK_DIR: configures and builds the small program beside this script as a
# Release build with no flags of the builder's, and checks that it carries Debian's hardening
# (hardening-check.sh). The sanitizer builds of the tests themselves go without it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work=${1:?usage: flags-test.sh WORK_DIR}
rm -rf "$work"
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake -S "$here" -B "$work" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DPORTULON_SOURCE_DIR="$here/../../.." >"$work.log" 2>&1 ||
  { cat "$work.log"; exit 1; }
cmake --build "$work" >>"$work.log" 2>&1 || { cat "$work.log"; exit 1; }
"$here/../hardening-check.sh" "$work/hardened"
