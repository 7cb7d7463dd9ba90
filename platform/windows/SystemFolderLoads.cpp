// The DLLs the program loads after start come from the system folder only, never from the
// program's own folder, where a download may have left a DLL of the same name.
// Linked into the program as an object (not from an archive), so that all of it takes effect.

#include <windows.h>

#include <delayimp.h>

#include "DelayLoadedDlls.h"  // kDelayLoadedDlls: the program's delay-loaded DLLs, made by CMake

namespace {

// Runs before the program's other constructors. Every DLL loaded by name from here on, by the
// program or by the system's libraries in it, is looked for in the system folder alone. The
// delay-loaded DLLs are loaded at once, from there: a system library that loads one of them
// by name later (Wine's ignore the default directories) then gets the module already loaded.
[[gnu::constructor(101)]] void LoadFromSystemFolderOnly()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    for (const wchar_t* dll : kDelayLoadedDlls) {
        LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
}

// The delay-load helper loads with that flag too, whatever runs first.
FARPROC WINAPI LoadDelayedFromSystemFolder(unsigned notice, PDelayLoadInfo info)
{
    if (notice == dliNotePreLoadLibrary) {
        return reinterpret_cast<FARPROC>(LoadLibraryExA(info->szDll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    return nullptr;
}

}  // namespace

// C linkage, as <delayimp.h> declares it; the C runtime's delay-load helper calls it.
PfnDliHook __pfnDliNotifyHook2 = LoadDelayedFromSystemFolder;
