# Sourced by the checks that plant DLLs beside a Windows program, as a download folder may
# hold them, and see whether the program loads them:
# plant_dll CC DIR NAME.dll [EXPORT ...]   builds DIR/NAME.dll, which exports each EXPORT (a
#                        name, or #ORDINAL) as one harmless function and, when loaded, writes
#                        DIR/NAME.dll.loaded
# planted_loaded DIR     prints the planted DLLs of DIR that were loaded, one a line
# plant_overrides NAME.dll ...   the WINEDLLOVERRIDES entry that makes Wine look for those
#                        DLLs as Windows does (the program's folder first, then the system's)
#                        and not take its own builtin at once
plant_dll() {
  local cc="$1" dir="$2" name="$3"
  shift 3
  local src="$dir/.plant-${name%.*}"
  mkdir -p "$src"
  cat >"$src/plant.c" <<'C'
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
  "$cc" -shared -s -o "$dir/$name" "$src/plant.c" "$src/plant.def" || return 1
  rm -rf "$src"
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
