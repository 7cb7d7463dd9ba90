// Bounds and fonts scale with the screen's DPI. The DPI is the prefix's LogPixels, read when
// a program starts: the test sets it, runs itself as a child that checks its window at that
// DPI, and puts the old value back.

#include <cstdlib>
#include <string>

#include "platform/controls/win32/Dpi.h"
#include "tests/controls/win32/PeerFixture.h"

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr char kChildDpi[] = "PORTULON_TEST_DPI";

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
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false;
};

DWORD RunChild(UINT dpi)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=DpiTest.ChildLayoutAtTheGivenDpi";
    SetEnvironmentVariableA(kChildDpi, std::to_string(dpi).c_str());
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    const BOOL started = CreateProcessW(
        nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(kChildDpi, nullptr);
    if (!started)
        return 99;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 98;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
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

TEST_F(DpiTest, LayoutAndFontsScaleAt144And192Dpi)
{
    if (std::getenv(kChildDpi) != nullptr)
        GTEST_SKIP() << "in the child";
    for (UINT dpi : {144u, 192u}) {
        const TLogPixels logPixels(dpi);
        EXPECT_EQ(RunChild(dpi), 0u) << dpi << " dpi";
    }
}

TEST_F(DpiTest, ChildLayoutAtTheGivenDpi)
{
    const char* given = std::getenv(kChildDpi);
    if (given == nullptr)
        GTEST_SKIP() << "run by LayoutAndFontsScaleAt144And192Dpi";
    const UINT dpi = static_cast<UINT>(std::atoi(given));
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
}

TEST_F(DpiTest, MovedToAScreenOfAnotherDpiTheWindowLaysOutAndFontsAnew)
{
    if (std::getenv(kChildDpi) != nullptr)
        GTEST_SKIP() << "in the child";
    auto form = MakeForm();
    const HWND window = HandleOf(*form);
    const UINT dpi = DpiOfWindow(window) * 3 / 2;
    RECT suggested {10, 20, 10 + 900, 20 + 800};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    RECT frame {}, client {};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 20);
    EXPECT_EQ(client.right, Scale(715, dpi));
    EXPECT_EQ(client.bottom, Scale(628, dpi));
    const TControl& grid = *form->sgConnHist;
    const RECT shown = ClientRectIn(HandleOf(grid), window);
    EXPECT_EQ(shown.left, Scale(grid.BoundsRect().Left, dpi));
    EXPECT_EQ(shown.bottom - shown.top, Scale(grid.BoundsRect().Height, dpi));
    LOGFONTW lf {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(HandleOf(grid), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -Scale(grid.Font().Height, dpi));
}

}  // namespace
