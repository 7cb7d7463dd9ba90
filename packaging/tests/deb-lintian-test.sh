#!/usr/bin/env bash
# deb-lintian-test.sh BUILD_DIR WORK_DIR VERSION [HARDENED]: packages BUILD_DIR as a .deb in
# WORK_DIR and checks that lintian has nothing to say about it at its default level, that its
# AppStream metadata finds the desktop entry, and that the package, its changelog, manual page
# and metainfo carry VERSION. With HARDENED ON (a build with the hardening flags) the packaged
# program must carry them (hardening-check.sh).
set -euo pipefail

build=${1:?usage: deb-lintian-test.sh BUILD_DIR WORK_DIR VERSION [HARDENED]}
work=${2:?usage: deb-lintian-test.sh BUILD_DIR WORK_DIR VERSION [HARDENED]}
version=${3:?usage: deb-lintian-test.sh BUILD_DIR WORK_DIR VERSION [HARDENED]}
hardened=${4:-OFF}

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(find "$work" -maxdepth 1 -name 'portulon_*.deb')
[ -n "$deb" ] || { echo "FAIL no .deb made"; cat "$work/cpack.log"; exit 1; }
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

failures=0
# lintian speaks up about being run as root on stderr; that says nothing of the package.
report=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges is not recommended!$' || true)
if [ -n "$report" ]; then
  echo "FAIL lintian:"
  printf '%s\n' "$report"
  failures=$((failures + 1))
else
  echo "ok   lintian has nothing to report"
fi

check() {  # check NAME ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then
    echo "ok   $1: $2"
  else
    echo "FAIL $1: [$2], expected [$3]"
    failures=$((failures + 1))
  fi
}
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
check "package version" "$(dpkg-deb -f "$deb" Version)" "$version"
check "changelog version" "$(zcat "$tree/usr/share/doc/portulon/changelog.gz" | head -n1 | sed -n 's/^portulon (\(.*\)).*/\1/p')" "$version"
check "manual page version" "$(zcat "$tree/usr/share/man/man1/portulon.1.gz" | sed -n 's/^\.TH .*"Portulon \([^"]*\)".*/\1/p')" "$version"
check "metainfo release" "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$tree"/usr/share/metainfo/*.metainfo.xml)" "$version"
# The metainfo as installed: its launchable desktop entry and icon are in the package.
if appstreamcli validate-tree --no-net "$tree" >"$work/validate-tree.log" 2>&1; then
  echo "ok   appstreamcli validate-tree on the package's files"
else
  echo "FAIL appstreamcli validate-tree:"
  cat "$work/validate-tree.log"
  failures=$((failures + 1))
fi
check "licence in the copyright file" "$(grep -c 'Permission is hereby granted' "$tree/usr/share/doc/portulon/copyright")" 1
if [ "$hardened" = ON ]; then
  "$(dirname "$0")/hardening-check.sh" "$tree/usr/bin/portulon" || failures=$((failures + 1))
else
  echo "skip the hardening of usr/bin/portulon: this build has no hardening flags (sanitizers, no optimisation, or flags of the builder's own)"
fi

exit $((failures > 0))
