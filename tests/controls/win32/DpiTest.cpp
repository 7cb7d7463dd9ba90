// Bounds and fonts scale with the screen's DPI. The DPI is the prefix's LogPixels, read when
// a program starts: the test sets it, runs itself as a child that checks its window at that
// DPI, and puts the old value back (a run killed before that leaves nothing for the next:
// PrefixSettings.h). The child also writes down the font each control draws
// with (face, character height, pitch), for the parent to compare across DPIs.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/RegionalSettings.h"
#include "platform/controls/win32/Dpi.h"
#include "tests/controls/win32/PeerFixture.h"
#include "tests/controls/win32/PrefixSettings.h"

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr char kChildDpi[] = "PORTULON_TEST_DPI";
constexpr char kFontsFile[] = "PORTULON_TEST_FONTS";
constexpr char kNextRun[] = "PORTULON_TEST_NEXT_RUN";
// The tests a child runs (childTestsRegistered), as its parent names them in the child's filter.
constexpr char kChildSuite[] = "DpiChild";
constexpr char kChildLayout[] = "LayoutAtTheGivenDpi";
constexpr char kChildOfTheNextRun[] = "OfTheNextRunStartsAtThePrefixsOwnSettings";

// The font a window actually draws with: what the font mapper made of the one it was given.
struct TDrawnFont {
    std::string face;
    int height = 0;  // character height: cell height less internal leading
    bool fixedPitch = false;
    bool scalable = false;  // TrueType or vector: not a raster face's fixed sizes
    int cellHeight = 0;
    int averageWidth = 0;
};

TDrawnFont DrawnFont(HWND hwnd)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // TMPF_FIXED_PITCH set means a variable pitch (the name is the opposite of its meaning).
    return {Narrow(face), static_cast<int>(metrics.tmHeight - metrics.tmInternalLeading),
        (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0,
        (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0, static_cast<int>(metrics.tmHeight),
        static_cast<int>(metrics.tmAveCharWidth)};
}

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const std::string& face)
{
    LOGFONTW lf {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, Widen(face).c_str(), LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &lf, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The TrueType face that stands in above 96 dpi for a raster face of the layout; empty for a
// face that scales already.
std::string ScalableStandIn(const std::string& face)
{
    if (face == "Terminal")
        return "Lucida Console";
    if (face == "MS Sans Serif" || face == "Small Fonts")
        return "Microsoft Sans Serif";
    return {};
}

std::string FontsFile(UINT dpi)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return Narrow(folder) + "portulon-fonts-" + std::to_string(GetCurrentProcessId()) + "-" +
        std::to_string(dpi) + ".txt";
}

// Per control (by its place in the window's build order): the character height its child
// wrote down at that DPI.
std::map<int, int> ReadHeights(const std::string& path)
{
    std::map<int, int> heights;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int index = 0, height = 0;
        if (fields >> index >> height)
            heights[index] = height;
    }
    return heights;
}

class TLogPixels final {
public:
    explicit TLogPixels(DWORD dpi)
    {
        RegCreateKeyExW(
            HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        DWORD size = sizeof old_;
        had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_),
                   &size) == ERROR_SUCCESS;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    ~TLogPixels()
    {
        if (had_)
            RegSetValueExW(
                key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
        else
            RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }
    TLogPixels(const TLogPixels&) = delete;
    TLogPixels& operator=(const TLogPixels&) = delete;

private:
    const TChangedSettings changed_;  // first made, last gone: it covers the whole change
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
};

// This program again, running the child's one test; its exit code.
DWORD RunSelf(const char* test)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --gtest_filter=" + Widen(kChildSuite) + L"." + Widen(test);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(
            nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 99;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 98;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

DWORD RunChild(UINT dpi, const std::string& fontsFile = "")
{
    SetEnvironmentVariableA(kChildDpi, std::to_string(dpi).c_str());
    SetEnvironmentVariableA(kFontsFile, fontsFile.empty() ? nullptr : fontsFile.c_str());
    const DWORD code = RunSelf(kChildLayout);
    SetEnvironmentVariableA(kChildDpi, nullptr);
    SetEnvironmentVariableA(kFontsFile, nullptr);
    return code;
}

RECT ClientRectIn(HWND child, HWND parent)
{
    RECT rect {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class DpiTest : public PeerTest { };

// The awareness calls, scripted: each writes down its call; the Windows 8.1 one answers as told.
std::vector<std::string> awarenessCalls;
HRESULT awarenessAnswer = S_OK;

BOOL WINAPI ScriptedSetContext(DPI_AWARENESS_CONTEXT)
{
    awarenessCalls.push_back("context");
    return TRUE;
}

HRESULT WINAPI ScriptedSetAwareness(int level)
{
    awarenessCalls.push_back("awareness " + std::to_string(level));
    return awarenessAnswer;
}

BOOL WINAPI ScriptedSetAware()
{
    awarenessCalls.push_back("aware");
    return TRUE;
}

// Each system gets its newest call, and an older one only when that fails: an awareness the
// manifest set already (E_ACCESSDENIED) stays per monitor.
TEST(DpiAwareness, TheNewestCallTheSystemHasAndAnOlderOnlyWhenItFails)
{
    struct Case {
        const char* what;
        bool context;
        bool awareness;
        HRESULT answer;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"Windows 10", true, true, S_OK, {"context"}},
        {"Windows 8.1", false, true, S_OK, {"awareness 2"}},
        {"Windows 8.1, aware by the manifest", false, true, E_ACCESSDENIED, {"awareness 2"}},
        {"Windows 8.1, refused", false, true, E_INVALIDARG, {"awareness 2", "aware"}},
        {"Windows 7", false, false, S_OK, {"aware"}},
    };
    for (const Case& c : cases) {
        awarenessCalls.clear();
        awarenessAnswer = c.answer;
        EnablePerMonitorDpi({c.context ? ScriptedSetContext : nullptr,
            c.awareness ? ScriptedSetAwareness : nullptr, ScriptedSetAware});
        EXPECT_EQ(awarenessCalls, c.calls) << c.what;
    }
}

TEST_F(DpiTest, LayoutAndFontsScaleAt144And192Dpi)
{
    for (UINT dpi : {144u, 192u}) {
        const TLogPixels logPixels(dpi);
        EXPECT_EQ(RunChild(dpi), 0u) << dpi << " dpi";
    }
}

// Raster faces do not grow: at 192 dpi every control's text is drawn at least half as high
// again as at 96.
TEST_F(DpiTest, EveryControlsTextGrowsFrom96To192Dpi)
{
    std::map<UINT, std::map<int, int>> heights;
    for (UINT dpi : {96u, 192u}) {
        const TLogPixels logPixels(dpi);
        const std::string file = FontsFile(dpi);
        ASSERT_EQ(RunChild(dpi, file), 0u) << dpi << " dpi";
        heights[dpi] = ReadHeights(file);
        DeleteFileW(Widen(file).c_str());
    }
    ASSERT_FALSE(heights[96].empty());
    ASSERT_EQ(heights[96].size(), heights[192].size());
    for (const auto& [control, height] : heights[96])
        EXPECT_GE(heights[192][control] * 2, height * 3)
            << "control " << control << ": " << height << " px at 96 dpi, " << heights[192][control]
            << " px at 192 dpi";
}

// The child's half of the two tests above, in a process started at the DPI it checks: no test
// of its own, registered only in that child (childTestsRegistered).
class DpiChildLayout final : public DpiTest {
    void TestBody() override;
};

void DpiChildLayout::TestBody()
{
    const UINT dpi = static_cast<UINT>(std::atoi(std::getenv(kChildDpi)));
    auto form = MakeForm();
    const HWND window = HandleOf(*form);
    ASSERT_EQ(DpiOfWindow(window), dpi);

    RECT client {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Scale(715, dpi));
    EXPECT_EQ(client.bottom, Scale(628, dpi));

    for (TControl* control : form->Controls()) {
        const HWND hwnd = HandleOf(*control);
        const TRect& r = control->BoundsRect();
        const RECT shown = ClientRectIn(hwnd, window);
        EXPECT_EQ(shown.left, Scale(r.Left, dpi)) << WindowText(hwnd);
        EXPECT_EQ(shown.top, Scale(r.Top, dpi)) << WindowText(hwnd);
        if (control != form->Label1.get()) {  // the label takes the size of its text
            EXPECT_EQ(shown.right - shown.left, Scale(r.Width, dpi)) << WindowText(hwnd);
            EXPECT_EQ(shown.bottom - shown.top, Scale(r.Height, dpi)) << WindowText(hwnd);
        }
        auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        LOGFONTW lf {};
        ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0) << WindowText(hwnd);
        EXPECT_EQ(lf.lfHeight, -Scale(control->Font().Height, dpi)) << WindowText(hwnd);
    }

    // The grid, its heading and the start line are drawn in a fixed-pitch face, the Part's
    // or one of its kind where it is missing.
    for (const TControl* control : {static_cast<const TControl*>(form->sgConnHist.get()),
             static_cast<const TControl*>(form->StaticText1.get()),
             static_cast<const TControl*>(form->stStart.get())}) {
        const TDrawnFont drawn = DrawnFont(HandleOf(*control));
        EXPECT_TRUE(drawn.fixedPitch) << control->Font().Name << " drawn as " << drawn.face;
    }
    // The screen's DPI, asked per screen where the system can (Windows 8.1 on), is the window's.
    if (const UINT monitorDpi = MonitorDpiOfWindow(window); monitorDpi != 0) {
        EXPECT_EQ(monitorDpi, dpi);
    }

    // Above 96 dpi the raster faces give way to scalable ones, in the font mapper's choice as
    // well as in the request: the stand-in itself where it is installed (Windows), else a
    // scalable face of its kind.
    if (dpi > kLayoutDpi) {
        for (const TControl* control : form->Controls()) {
            const std::string standIn = ScalableStandIn(control->Font().Name);
            if (standIn.empty())
                continue;
            const TDrawnFont drawn = DrawnFont(HandleOf(*control));
            EXPECT_TRUE(drawn.scalable) << control->Font().Name << " drawn as " << drawn.face;
            if (FaceInstalled(standIn)) {
                EXPECT_EQ(drawn.face, standIn) << control->Font().Name;
            }
        }
    }
    if (const char* file = std::getenv(kFontsFile)) {
        std::ofstream out(file);
        const std::vector<TControl*>& controls = form->Controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            const TDrawnFont drawn = DrawnFont(HandleOf(*controls[i]));
            out << i << ' ' << drawn.height << '\n';
            std::printf(
                "%u dpi, control %zu: %s %d px asked, %s drawn: %d px high (cell %d), %s, %d px wide\n", dpi,
                i, controls[i]->Font().Name.c_str(), Scale(controls[i]->Font().Height, dpi),
                drawn.face.c_str(), drawn.height, drawn.cellHeight, drawn.fixedPitch ? "fixed" : "variable",
                drawn.averageWidth);
        }
    }
}

TEST_F(DpiTest, MovedToAScreenOfAnotherDpiTheWindowLaysOutAndFontsAnew)
{
    auto form = MakeForm();
    const HWND window = HandleOf(*form);
    const UINT dpi = DpiOfWindow(window) * 3 / 2;
    // Asked first, the window names its size at the new DPI, its client area's and a frame's;
    // the system's suggestion is kept for the place only.
    SIZE scaled {};
    EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&scaled)));
    RECT suggested {10, 20, 10 + 900, 20 + 800};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    RECT frame {}, client {};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 20);
    // The size it named is its client area's with the system's frame at the new DPI for its
    // style. (The frame it then has is the system's at the DPI the window is really on: under
    // Wine, not the one the message told, so only the client area is compared after.)
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjustForDpi = reinterpret_cast<AdjustFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    ASSERT_NE(adjustForDpi, nullptr);
    RECT expected {0, 0, Scale(715, dpi), Scale(628, dpi)};
    ASSERT_TRUE(adjustForDpi(&expected, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
        static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), dpi));
    ASSERT_GT(expected.bottom - expected.top, Scale(628, dpi));  // a caption at least
    EXPECT_EQ(scaled.cx, expected.right - expected.left);
    EXPECT_EQ(scaled.cy, expected.bottom - expected.top);
    EXPECT_EQ(client.right, Scale(715, dpi));
    EXPECT_EQ(client.bottom, Scale(628, dpi));
    const TControl& grid = *form->sgConnHist;
    const RECT shown = ClientRectIn(HandleOf(grid), window);
    EXPECT_EQ(shown.left, Scale(grid.BoundsRect().Left, dpi));
    EXPECT_EQ(shown.bottom - shown.top, Scale(grid.BoundsRect().Height, dpi));
    LOGFONTW lf {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(HandleOf(grid), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -Scale(grid.Font().Height, dpi));
    // Long row hints break at a width of the new DPI.
    const HWND tip = RowTipOf(HandleOf(grid));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), Scale(600, dpi));
}

// Minimised on one screen and restored on another of another DPI, the window comes back at
// the new DPI's size, as its fonts and controls are.
TEST_F(DpiTest, AWindowMinimisedWhileItsDpiChangesIsRestoredAtTheNewSize)
{
    auto form = MakeForm();
    form->Show();
    const HWND window = HandleOf(*form);
    ShowWindow(window, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(IsIconic(window));
    const UINT dpi = DpiOfWindow(window) * 3 / 2;
    RECT minimised {};
    GetWindowRect(window, &minimised);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&minimised));
    ShowWindow(window, SW_RESTORE);
    Pump();

    RECT client {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Scale(715, dpi));
    EXPECT_EQ(client.bottom, Scale(628, dpi));
}

constexpr wchar_t kMarkers[] = L"Software\\Portulon\\Tests\\Changed settings";

bool UserValueThere(const wchar_t* key, const wchar_t* name)
{
    return RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// What a run killed while it had the DPI and a regional marker changed leaves in the prefix,
// taken away however the test ends.
class TKilledRunsLeftovers final {
public:
    TKilledRunsLeftovers()
    {
        // Its marker names a process gone: one started and ended here.
        wchar_t command[] = L"cmd.exe /c exit";
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process {};
        if (!CreateProcessW(
                nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return;
        WaitForSingleObject(process.hProcess, 60000);
        FILETIME created {}, exited {}, kernel {}, user {};
        GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        const uint64_t start = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        marker_ = std::to_wstring(process.dwProcessId);
        const DWORD dpi = 192;
        planted_ = RegSetKeyValueW(HKEY_CURRENT_USER, kMarkers, marker_.c_str(), REG_QWORD, &start,
                       sizeof start) == ERROR_SUCCESS &&
            RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi) ==
                ERROR_SUCCESS &&
            SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S1159, L"\uC624\uC804");
    }
    ~TKilledRunsLeftovers()
    {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kMarkers, marker_.c_str());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"s1159");
    }
    TKilledRunsLeftovers(const TKilledRunsLeftovers&) = delete;
    TKilledRunsLeftovers& operator=(const TKilledRunsLeftovers&) = delete;

    bool Planted() const { return planted_; }
    const std::wstring& Marker() const { return marker_; }

private:
    std::wstring marker_;
    bool planted_ = false;
};

// ctest ends a test that outlives its time with SIGKILL: no destructor puts the prefix's
// settings back. The next start of this program does, before its tests run at them.
TEST_F(DpiTest, SettingsAKilledRunLeftArePutBackAtTheNextStart)
{
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr)
        GTEST_SKIP() << "on Windows the settings are the user's own";
    const TKilledRunsLeftovers leftovers;
    ASSERT_TRUE(leftovers.Planted());
    SetEnvironmentVariableA(kNextRun, "1");
    EXPECT_EQ(RunSelf(kChildOfTheNextRun), 0u);
    SetEnvironmentVariableA(kNextRun, nullptr);
    EXPECT_FALSE(UserValueThere(kDesktopKey, L"LogPixels"));
    EXPECT_FALSE(UserValueThere(L"Control Panel\\International", L"s1159"));
    EXPECT_FALSE(UserValueThere(kMarkers, leftovers.Marker().c_str()));
}

// The child's half of the test above: the next run, at the prefix's own settings. Registered
// only in that child.
class DpiChildOfTheNextRun final : public DpiTest {
    void TestBody() override
    {
        auto form = MakeForm();
        EXPECT_EQ(DpiOfWindow(HandleOf(*form)), kLayoutDpi);
        EXPECT_EQ(ReadSystemRegionalSettings().TimeAMString, "AM");
    }
};

// The children's tests exist only in a child that a test above started (its variable set),
// which runs the one it names: in any other run they are no tests at all.
[[maybe_unused]] const bool childTestsRegistered = [] {
    if (std::getenv(kChildDpi) != nullptr)
        testing::RegisterTest(kChildSuite, kChildLayout, nullptr, nullptr, __FILE__, __LINE__,
            []() -> DpiTest* { return new DpiChildLayout; });
    if (std::getenv(kNextRun) != nullptr)
        testing::RegisterTest(kChildSuite, kChildOfTheNextRun, nullptr, nullptr, __FILE__, __LINE__,
            []() -> DpiTest* { return new DpiChildOfTheNextRun; });
    return true;
}();

}  // namespace
