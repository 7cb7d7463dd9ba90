// A change of the system's colours reaches the grid without a restart: the form passes
// WM_SYSCOLORCHANGE on to the list view, and the grid's text colour is read when it paints.

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <vector>

#include "tests/controls/win32/PeerFixture.h"

namespace {

// The system colours the test changes, put back however it ends.
class TSystemColors final {
public:
    TSystemColors(std::vector<int> indexes, const std::vector<COLORREF>& colors)
        : indexes_(std::move(indexes))
    {
        for (int index : indexes_)
            old_.push_back(GetSysColor(index));
        SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), colors.data());
    }
    ~TSystemColors() { SetSysColors(static_cast<int>(indexes_.size()), indexes_.data(), old_.data()); }
    TSystemColors(const TSystemColors&) = delete;
    TSystemColors& operator=(const TSystemColors&) = delete;

private:
    std::vector<int> indexes_;
    std::vector<COLORREF> old_;
};

// The colours of the window's client area as it paints itself (rows only: the list view
// paints no background into a WM_PRINTCLIENT), with the number of pixels of each.
std::map<COLORREF, int> PaintedColors(HWND hwnd)
{
    RECT client {};
    GetClientRect(hwnd, &client);
    HDC screen = GetDC(hwnd);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    std::map<COLORREF, int> colors;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x)
            ++colors[GetPixel(dc, x, y)];
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(hwnd, screen);
    return colors;
}

// Pixels of text drawn in pure blue, smoothed or not: blue well above red and green.
int BluePixels(const std::map<COLORREF, int>& colors)
{
    int count = 0;
    for (const auto& [color, pixels] : colors) {
        if (GetBValue(color) > GetRValue(color) + 60 && GetBValue(color) > GetGValue(color) + 60)
            count += pixels;
    }
    return count;
}

class SystemColorsTest : public PeerTest { };

TEST_F(SystemColorsTest, TheGridPaintsInTheNewSystemColours)
{
    auto form = MakeForm();
    form->Show();
    Pump();
    const HWND list = HandleOf(*form->sgConnHist);
    const COLORREF oldWindow = GetSysColor(COLOR_WINDOW);
    const COLORREF window = RGB(250, 240, 200);
    ASSERT_EQ(PaintedColors(list).count(window), 0u);
    ASSERT_EQ(BluePixels(PaintedColors(list)), 0);
    {
        // SetSysColors tells the top-level windows; the form passes it on to the list view.
        const TSystemColors colors({COLOR_WINDOW, COLOR_WINDOWTEXT}, {window, RGB(0, 0, 255)});
        Pump();
        const std::map<COLORREF, int> painted = PaintedColors(list);
        EXPECT_GT(painted.count(window), 0u) << "the rows' background";
        EXPECT_EQ(painted.count(oldWindow), 0u) << "the rows' background";
        EXPECT_GT(BluePixels(painted), 0) << "the marker row's text";
    }
    Pump();
    EXPECT_EQ(BluePixels(PaintedColors(list)), 0) << "the colours put back";
}

}  // namespace
