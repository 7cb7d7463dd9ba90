#include "tests/controls/win32/PrefixSettings.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kMarkerKey[] = L"Software\\Portulon\\Tests\\Changed settings";
constexpr wchar_t kInternationalKey[] = L"Control Panel\\International";
constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
// Every format RegionalSettingsTest sets: without them the formats are the locale's own.
constexpr const wchar_t* kFormatValues[] = {L"s1159", L"s2359", L"sShortDate", L"sDate"};

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

uint64_t StartOf(HANDLE process)
{
    FILETIME created {}, exited {}, kernel {}, user {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A marker: the process's id as its name, its start as its value (the id alone may be a
// later process's).
std::wstring MarkerName(DWORD pid)
{
    return std::to_wstring(pid);
}

bool Running(DWORD pid, uint64_t start)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return false;
    DWORD code = 0;
    const bool running =
        GetExitCodeProcess(process, &code) && code == STILL_ACTIVE && StartOf(process) == start;
    CloseHandle(process);
    return running;
}

void DeleteUserValue(const wchar_t* key, const wchar_t* name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(opened, name);
    RegCloseKey(opened);
}

// Whether a killed run left its changes: markers there are, and each of a process gone (those
// are then removed). While a process that changed them runs, nothing is touched: a run of
// tests at once leaves its changes to it.
bool LeftByARunKilled()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kMarkerKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    std::vector<std::wstring> gone;
    bool running = false;
    for (DWORD i = 0;; ++i) {
        wchar_t name[32];
        DWORD length = 32, type = 0, size = sizeof(uint64_t);
        uint64_t start = 0;
        const LSTATUS status =
            RegEnumValueW(key, i, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&start), &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            continue;
        if (Running(static_cast<DWORD>(std::wcstoul(name, nullptr, 10)), start))
            running = true;
        else
            gone.emplace_back(name);
    }
    if (!running) {
        for (const std::wstring& name : gone)
            RegDeleteValueW(key, name.c_str());
    }
    RegCloseKey(key);
    return !running && !gone.empty();
}

// This program again, now at the prefix's DPI (read when a program starts); its exit code.
[[noreturn]] void RunAgain()
{
    std::wstring command = GetCommandLineW();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(
            nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        std::exit(99);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 98;
    GetExitCodeProcess(process.hProcess, &code);
    std::exit(static_cast<int>(code));
}

[[maybe_unused]] const bool putBack = [] {
    // A child the DPI test starts runs at the DPI it was given.
    if (!UnderWine() || std::getenv("PORTULON_TEST_DPI") != nullptr || !LeftByARunKilled())
        return false;
    for (const wchar_t* value : kFormatValues)
        DeleteUserValue(kInternationalKey, value);
    DeleteUserValue(kDesktopKey, L"LogPixels");  // 96 dpi
    RunAgain();
}();

}  // namespace

TChangedSettings::TChangedSettings()
{
    if (!UnderWine())
        return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kMarkerKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
            nullptr) != ERROR_SUCCESS)
        return;
    const uint64_t start = StartOf(GetCurrentProcess());
    RegSetValueExW(key, MarkerName(GetCurrentProcessId()).c_str(), 0, REG_QWORD,
        reinterpret_cast<const BYTE*>(&start), sizeof start);
    RegCloseKey(key);
}

TChangedSettings::~TChangedSettings()
{
    if (UnderWine())
        DeleteUserValue(kMarkerKey, MarkerName(GetCurrentProcessId()).c_str());
}
