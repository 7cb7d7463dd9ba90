# Sourced by the checks that plant DLLs beside a Windows program, as a download folder may
# hold them, and see whether the program loads them:
# plant_dll CC DIR NAME.dll [EXPORT ...]   builds DIR/NAME.dll, which exports each EXPORT (a
#                        name, or #ORDINAL) as one harmless function and, when loaded, writes
#                        DIR/NAME.dll.loaded. With plant_objects set to a folder, the DLL's
#                        code is compiled once, into that folder, and linked for each name
# planted_loaded DIR     prints the planted DLLs of DIR that were loaded, one a line
# plant_overrides NAME.dll ...   the WINEDLLOVERRIDES entry that makes Wine look for those
#                        DLLs as Windows does (the program's folder first, then the system's)
#                        and not take its own builtin at once
plant_dll() {
  local cc="$1" dir="$2" name="$3"
  shift 3
  local src="$dir/.plant-${name%.*}"
  mkdir -p "$src"
  local object="${plant_objects:-$src}/plant.o"
  if [ ! -f "$object" ]; then
    mkdir -p "$(dirname "$object")"
    plant_source >"$src/plant.c"
    "$cc" -c -o "$object.part" "$src/plant.c" && mv "$object.part" "$object" || return 1
  fi
  {
    echo "LIBRARY $name"
    echo "EXPORTS"
    local f
    for f in "$@"; do
      case $f in
        '#'*) echo "  ordinal${f#\#} = planted @${f#\#} NONAME" ;;
        *) echo "  $f = planted" ;;
      esac
    done
  } >"$src/plant.def"
  "$cc" -shared -s -o "$dir/$name" "$object" "$src/plant.def" || return 1
  rm -rf "$src"
}

plant_source() {
  cat <<'C'
#include <windows.h>
BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH + 8];
        DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH) {
            lstrcatW(path, L".loaded");
            CloseHandle(CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        }
    }
    return TRUE;
}
__declspec(dllexport) INT_PTR planted(void) { return 0; }
C
}

planted_loaded() {
  local f
  for f in "$1"/*.loaded; do
    [ -e "$f" ] && basename "${f%.loaded}"
  done
  return 0
}

plant_overrides() {
  local names=() n
  for n in "$@"; do names+=("${n%.*}"); done
  (IFS=,; echo "${names[*]}=n,b")
}

# wine_own_dlls PROGRAM.exe: the DLLs (lower case) that Wine's own DLLs may load in PROGRAM
# with the program's folder first in the path, whatever the program does: the import tables of
# PROGRAM and, through Wine's builtin DLLs, theirs, and the builtins' delay-loaded DLLs (Wine
# resolves those ignoring SetDefaultDllDirectories). Wine's builtins import DLLs that Windows'
# do not (its user32 imports version.dll); a planted DLL of such a name shows Wine's make, not
# the program's.
wine_own_dlls() {
  local builtins=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  local seen="" next files="" all="" d
  next=$("$here/pe-imports" --static "$1" | cut -f1 | tr 'A-Z' 'a-z' | sort -u)
  while [ -n "$next" ]; do
    seen=$(printf '%s\n' $seen $next | sort -u)
    files=""
    for d in $next; do
      [ ! -f "$builtins/$d" ] || files="$files $builtins/$d"
    done
    [ -n "$files" ] || break
    all="$all $files"
    next=$("$here/pe-imports" --static $files | cut -f1 | tr 'A-Z' 'a-z' | sort -u | grep -vxF -f <(printf '%s\n' $seen) || true)
  done
  [ -z "$all" ] || seen="$seen $("$here/pe-imports" $all | cut -f1 | tr 'A-Z' 'a-z')"
  printf '%s\n' $seen | sort -u
}
