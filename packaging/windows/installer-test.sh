#!/usr/bin/env bash
# installer-test.sh BUILD_DIR WORK_DIR VERSION CC: makes the ZIP and the NSIS installer of
# BUILD_DIR in WORK_DIR, checks what the ZIP holds, and tries the installer under Wine in a
# prefix of its own there: a silent install puts the program, its Start-menu entry and its
# uninstall key in place, the installed portulon.exe starts and keeps running, and a silent
# uninstall takes all of them away again. Neither the installer nor the uninstaller loads a DLL
# planted beside it (built with the mingw-w64 compiler CC), nor does portulon.exe as unpacked
# from the ZIP (tests/wine/planted-dlls-check).
set -uo pipefail

build=${1:?usage: installer-test.sh BUILD_DIR WORK_DIR VERSION CC}
work=${2:?usage: installer-test.sh BUILD_DIR WORK_DIR VERSION CC}
version=${3:?usage: installer-test.sh BUILD_DIR WORK_DIR VERSION CC}
cc=${4:?usage: installer-test.sh BUILD_DIR WORK_DIR VERSION CC}
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The project's Wine settings: quiet, no Mono or Gecko prompts, no debugger, and no menu
# entries written into the user's home.
. "$(dirname "$0")/../../tests/wine/wine-env.sh"
# The prefix of the build's test run (tests/wine/run-tests), if there is one: the test's own
# prefix starts as a copy of it rather than from wineboot.
shared_prefix=${WINEPREFIX:-$build/wine-prefix}
export WINEPREFIX="$work/prefix"
trap 'wine_stop_server; wine_end_display' EXIT
# A virtual screen of our own for the window.
wine_virtual_display 1700x1500x24

failures=0
pass() { echo "ok   $1"; }
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
settle() { "$WINESERVER" -w; }  # waits for every process of the prefix, the uninstaller's copy too

# The installer and the ZIP, made afresh from this build.
mkdir -p "$work"
rm -rf "$work/package"
if ! cpack -G "ZIP;NSIS" --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
installer="$work/package/portulon-$version-win64.exe"
[ -f "$installer" ] || { echo "FAIL no $(basename "$installer")"; ls "$work/package"; exit 1; }
echo "installer: $(basename "$installer") ($(stat -c %s "$installer") bytes)"
case $(file -b "$installer") in
  PE32+*x86-64*) pass "the installer is a 64-bit program" ;;
  *) fail "the installer is not a 64-bit program: $(file -b "$installer")" ;;
esac

zip="$work/package/portulon-$version-win64.zip"
listing=$(cmake -E tar tf "$zip" 2>/dev/null | sort | tr '\n' ' ')
expected="portulon-$version-win64/LICENSE.txt portulon-$version-win64/README.md portulon-$version-win64/portulon.exe "
if [ "$listing" = "$expected" ]; then pass "$(basename "$zip") holds portulon.exe, README.md, LICENSE.txt"; else
  fail "$(basename "$zip") holds [$listing]"
fi

# The prefix is made once and kept; a run that stopped half-way may have left Portulon installed.
program_files="$WINEPREFIX/drive_c/Program Files"
if [ -e "$program_files/Portulon" ]; then
  rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wine_private_prefix "$shared_prefix" "$WINEPREFIX"
else
  wine_make_prefix "$WINEPREFIX"
fi

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Portulon'
# Prints the key's values; fails (reg saying so on stdout) when there is no such key.
query_key() {
  local out
  out=$("$WINE" reg query "$key" 2>/dev/null) || return 1
  printf '%s\n' "$out" | tr -d '\r'
}
shortcuts() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Portulon/Portulon.lnk' 2>/dev/null; }

# DLLs that a DLL hijack commonly uses, planted beside the installer as it would sit in a
# download folder, and beside the uninstaller; Wine looks for them as Windows does (the
# program's folder first) instead of taking its own at once.
. "$(dirname "$0")/../../tests/wine/plant.sh"
hijacked="version.dll userenv.dll profapi.dll cryptbase.dll cryptsp.dll uxtheme.dll dwmapi.dll shfolder.dll
  setupapi.dll wininet.dll winmm.dll secur32.dll sspicli.dll propsys.dll ntmarta.dll apphelp.dll dbghelp.dll
  msimg32.dll oleacc.dll riched20.dll textshaping.dll"
# Wine's own DLLs load some of those names with the program's folder first, where Windows'
# do not; those show nothing of the installer's and are not planted (wine_own_dlls).
wine_own=$(wine_own_dlls "$installer")
unchecked=$(printf '%s\n' $hijacked | grep -xF -f <(printf '%s\n' $wine_own) | tr '\n' ' ' || true)
[ -z "$unchecked" ] || echo "not checked under Wine (Wine's own DLLs load them from the program's folder): $unchecked"
plant_all() {
  local d
  for d in $hijacked; do
    grep -qxF "$d" <<<"$wine_own" || plant_dll "$cc" "$1" "$d" || return 1
  done
}
no_planted_loaded() {  # no_planted_loaded WHAT DIR
  local loaded
  loaded=$(planted_loaded "$2")
  if [ -z "$loaded" ]; then pass "$1 loads none of the DLLs planted beside it"; else
    fail "$1 loads from its folder: $(echo $loaded)"
  fi
}
# The planted DLLs' code, compiled once for every name.
plant_objects="$work/plant-objects"
rm -rf "$plant_objects"
downloads="$work/downloads"
rm -rf "$downloads"
mkdir -p "$downloads"
cp "$installer" "$downloads/"
plant_all "$downloads" || { echo "FAIL planting DLLs"; exit 1; }
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$(plant_overrides $hijacked)"

# Silent install, from the download folder.
(cd "$downloads" && "$WINE" "./$(basename "$installer")" /S)
settle
no_planted_loaded "the installer" "$downloads"
instdir="$program_files/Portulon"
for f in portulon.exe README.md LICENSE.txt Uninstall.exe; do
  if [ -f "$instdir/$f" ]; then pass "installed: Program Files/Portulon/$f"; else fail "not installed: $f"; fi
done
if wrestool -l --type=14 "$instdir/portulon.exe" 2>/dev/null | grep -q .; then
  pass "portulon.exe carries an icon for its Start-menu entry"
else
  fail "portulon.exe carries no icon"
fi
lnk=$(shortcuts)
if [ -n "$lnk" ]; then pass "Start-menu entry: ${lnk#"$WINEPREFIX/drive_c/"}"; else fail "no Start-menu entry"; fi
entry=$(query_key)
printf '%s\n' "$entry" | sed -n 's/^ *\(DisplayName\|DisplayVersion\|UninstallString\|DisplayIcon\) .*/  &/p'
printf '%s\n' "$entry" | grep -Eq '^ *DisplayName +REG_SZ +Portulon$' && pass "uninstall key: DisplayName" || fail "uninstall key: no DisplayName Portulon"
printf '%s\n' "$entry" | grep -Eq "^ *DisplayVersion +REG_SZ +$version\$" && pass "uninstall key: DisplayVersion $version" || fail "uninstall key: no DisplayVersion $version"
printf '%s\n' "$entry" | grep -Eiq '^ *UninstallString +REG_SZ +.*\\Portulon\\Uninstall\.exe' && pass "uninstall key: UninstallString" || fail "uninstall key: no UninstallString"

# The installed program starts and is still running once its window is up (or after a bound
# that only keeps a fault from hanging: a busy machine may take well over a minute to show a
# window under Wine); then the prefix is ended.
"$WINE" 'C:\Program Files\Portulon\portulon.exe' >"$work/portulon.log" 2>&1 &
program=$!
shown_by=$((SECONDS + 150))
until xdotool search --name '^ Portulon ' >/dev/null 2>&1 || ! kill -0 "$program" 2>/dev/null ||
  [ "$SECONDS" -ge "$shown_by" ]; do
  sleep 0.2
done
if kill -0 "$program" 2>/dev/null; then pass "the installed portulon.exe starts and keeps running"; else
  wait "$program"
  fail "the installed portulon.exe ended at once (exit status $?)"
  cat "$work/portulon.log"
fi
"$WINESERVER" -k
wait "$program" 2>/dev/null
settle

# Silent uninstall, beside planted DLLs (it runs a copy of itself from the temporary folder).
plant_all "$instdir" || { echo "FAIL planting DLLs"; exit 1; }
"$WINE" 'C:\Program Files\Portulon\Uninstall.exe' /S
settle
no_planted_loaded "the uninstaller" "$instdir"
if [ -e "$instdir/portulon.exe" ]; then fail "portulon.exe left after the uninstall"; else pass "uninstalled: portulon.exe"; fi
# The planted files are not the uninstaller's to remove; nothing else may be left.
left=$(ls -A "$instdir" 2>/dev/null | grep -Ev '\.(dll|loaded)$' | tr '\n' ' ')
if [ -n "$left" ]; then fail "left after the uninstall: $left"; else pass "uninstalled: Program Files/Portulon holds nothing of Portulon's"; fi
rm -rf "$instdir"
if [ -n "$(shortcuts)" ]; then fail "Start-menu entry left after the uninstall"; else pass "uninstalled: Start-menu entry"; fi
if query_key >/dev/null; then fail "uninstall key left after the uninstall"; else pass "uninstalled: uninstall key"; fi

# portulon.exe as unpacked from the ZIP, beside DLLs named as those it imports.
rm -rf "$work/zip"
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
if bash "$(dirname "$0")/../../tests/wine/planted-dlls-check" "$cc" "$work/zip/portulon-$version-win64/portulon.exe" "$work/zip-planted"; then
  pass "portulon.exe from the ZIP loads no DLL from its folder"
else
  fail "portulon.exe from the ZIP loads a DLL from its folder, or shows no window"
fi

exit $((failures > 0))
