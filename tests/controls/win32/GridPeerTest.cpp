// The virtual list view shows the grid's store: after a refresh its rows read back as the
// grid's cells, and a refresh of the same rows leaves the scroll position and selection.

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/win32/Clipboard.h"
#include "platform/controls/win32/Dpi.h"
#include "tests/controls/win32/PeerFixture.h"
#include "ui/GridColumns.h"

namespace {

std::string ItemText(HWND list, int row, int col)
{
    wchar_t buffer[256] = {};
    LVITEMW item {};
    item.iSubItem = col;
    item.pszText = buffer;
    item.cchTextMax = 256;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return Narrow(buffer);
}

class GridPeerTest : public PeerTest { };

TEST_F(GridPeerTest, ListShowsTheStoreRowsAfterEachRefresh)
{
    auto form = MakeForm();
    const HWND list = HandleOf(*form->sgConnHist);
    for (int count : {40, 3, 120}) {
        scripted::SetListeners(count);
        form->TimerTimer(form->Timer.get());
        Pump();
        const TStringGrid& grid = *form->sgConnHist;
        ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), grid.RowCount()) << count << " rows";
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int col = 0; col < kGridColumns; ++col)
                ASSERT_EQ(ItemText(list, row, col), grid.Cells(col, row)) << "row " << row << " col " << col;
        }
    }
}

TEST_F(GridPeerTest, RefreshOfTheSameRowsKeepsScrollPositionAndSelection)
{
    auto form = MakeForm();
    ShowWindow(HandleOf(*form), SW_SHOWNOACTIVATE);
    const HWND list = HandleOf(*form->sgConnHist);
    scripted::SetListeners(200);
    form->TimerTimer(form->Timer.get());
    Pump();
    SendMessageW(list, LVM_ENSUREVISIBLE, 150, FALSE);
    ListView_SetItemState(list, 120, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const int top = ListView_GetTopIndex(list);
    ASSERT_GT(top, 0);

    form->TimerTimer(form->Timer.get());
    Pump();
    EXPECT_EQ(ListView_GetTopIndex(list), top);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 120);
    EXPECT_EQ(ListView_GetNextItem(list, 120, LVNI_SELECTED), -1);
}

TEST_F(GridPeerTest, ColumnsAndRowsHaveTheLayoutSizes)
{
    auto form = MakeForm();
    const HWND list = HandleOf(*form->sgConnHist);
    const UINT dpi = DpiOfWindow(list);
    const int widths[kGridColumns] = {76, 79, 108, 105, 105, 100, 100};
    for (int col = 0; col < kGridColumns; ++col)
        EXPECT_EQ(ListView_GetColumnWidth(list, col), Scale(widths[col], dpi)) << "column " << col;
    RECT first {}, second {};
    ListView_GetItemRect(list, 0, &first, LVIR_BOUNDS);
    ListView_GetItemRect(list, 1, &second, LVIR_BOUNDS);
    // The row height of the layout, and one line between rows.
    EXPECT_EQ(second.top - first.top, Scale(16, dpi) + 1);
}

// As the grid shows its current cell, the list view shows a focus mark when it takes the
// focus with no row current: on the first row in view.
TEST_F(GridPeerTest, FocusedWithNoCurrentRowTheFirstRowInViewBecomesCurrent)
{
    auto form = MakeForm();
    form->Show();
    const HWND list = HandleOf(*form->sgConnHist);
    const HWND button = HandleOf(*form->Button1);
    scripted::SetListeners(200);
    form->TimerTimer(form->Timer.get());
    Pump();
    SendMessageW(list, LVM_ENSUREVISIBLE, 150, FALSE);
    const int top = ListView_GetTopIndex(list);
    ASSERT_GT(top, 0);
    SetFocus(button);
    ListView_SetItemState(list, -1, 0, LVIS_FOCUSED);

    SetFocus(list);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), top);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), -1);  // nothing is selected by it

    // A current row the user chose stays.
    ListView_SetItemState(list, top + 3, LVIS_FOCUSED, LVIS_FOCUSED);
    SetFocus(button);
    SetFocus(list);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), top + 3);
}

// The clipboard's text in a format, or nothing.
template <typename Char> std::basic_string<Char> ClipboardText(UINT format)
{
    std::basic_string<Char> text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(format)) {
        if (const auto* chars = static_cast<const Char*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void PutOnClipboard(const std::string& text)
{
    OpenClipboard(nullptr);
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

// Another thread that holds the clipboard open until told to let go.
class TClipboardHolder final {
public:
    TClipboardHolder()
        : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          released_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this] {
              const BOOL held = OpenClipboard(nullptr);
              SetEvent(opened_);
              WaitForSingleObject(release_, INFINITE);
              if (held)
                  CloseClipboard();
              SetEvent(released_);
          })
    {
        WaitForSingleObject(opened_, INFINITE);
    }
    ~TClipboardHolder()
    {
        Release();
        thread_.join();
        CloseHandle(opened_);
        CloseHandle(release_);
        CloseHandle(released_);
    }
    TClipboardHolder(const TClipboardHolder&) = delete;
    TClipboardHolder& operator=(const TClipboardHolder&) = delete;

    // Returns once the clipboard is let go.
    void Release()
    {
        SetEvent(release_);
        WaitForSingleObject(released_, INFINITE);
    }

private:
    HANDLE opened_, release_, released_;
    std::thread thread_;
};

TClipboardHolder* clipboardHolder = nullptr;  // the holder to let go at the copy's first pause

// The copy's pause after a try that found the clipboard held: the holder lets go here.
void LetGoOfTheClipboard(DWORD)
{
    if (clipboardHolder != nullptr)
        clipboardHolder->Release();
}

// A key pressed with Ctrl held (or not) in the focused window, taken by the message loop.
void PressKey(WORD key, bool control)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
    PostMessageW(GetFocus(), WM_KEYDOWN, key, 1);
    PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
    App().ProcessMessages();
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

TEST_F(GridPeerTest, CtrlCAndCtrlInsertCopyTheSelectedRowsAsShown)
{
    auto form = MakeForm();
    form->Show();
    SetForegroundWindow(HandleOf(*form));
    scripted::SetListeners(5);
    form->TimerTimer(form->Timer.get());
    Pump();
    const HWND list = HandleOf(*form->sgConnHist);
    const TStringGrid& grid = *form->sgConnHist;
    SetFocus(list);
    ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);  // the marker row: blanks kept
    ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    std::string rows;
    for (int row : {0, 3}) {
        for (int col = 0; col < kGridColumns; ++col)
            rows += (col > 0 ? "\t" : "") + grid.Cells(col, row);
        rows += "\r\n";
    }
    ASSERT_NE(rows.find("  ON"), std::string::npos);

    struct Case {
        const char* what;
        WORD key;
        bool control;
        bool copies;
    };
    const Case cases[] = {
        {"Ctrl+C", 'C', true, true},
        {"Ctrl+Insert", VK_INSERT, true, true},
        {"C alone", 'C', false, false},
        {"Insert alone", VK_INSERT, false, false},
    };
    for (const Case& c : cases) {
        PutOnClipboard("before");
        PressKey(c.key, c.control);
        EXPECT_EQ(ClipboardText<char>(CF_TEXT), c.copies ? rows : "before") << c.what;
        if (c.copies) {
            EXPECT_EQ(Narrow(ClipboardText<wchar_t>(CF_UNICODETEXT)), rows) << c.what;
        }
    }
    // A clipboard that another thread holds open: the copy tries again after a pause, and
    // gives up after its few tries, the clipboard keeping what it held; a clipboard let go
    // during the first pause takes the copy.
    for (const bool letGo : {false, true}) {
        PutOnClipboard("before");
        TClipboardHolder holder;
        clipboardHolder = letGo ? &holder : nullptr;
        SetClipboardPause(LetGoOfTheClipboard);
        PressKey('C', true);
        SetClipboardPause(nullptr);
        clipboardHolder = nullptr;
        holder.Release();
        EXPECT_EQ(ClipboardText<char>(CF_TEXT), letGo ? rows : "before") << "let go: " << letGo;
    }

    // Copying changes nothing the view shows.
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
    EXPECT_EQ(ListView_GetNextItem(list, 0, LVNI_SELECTED), 3);
    EXPECT_EQ(ListView_GetNextItem(list, 3, LVNI_SELECTED), -1);
}

// The tooltip over a row shows that row's hint; a row without one shows none.
TEST_F(GridPeerTest, TheTooltipOverARowShowsItsHint)
{
    auto form = MakeForm();
    form->Show();
    scripted::SetListeners(5);
    form->TimerTimer(form->Timer.get());
    Pump();
    TStringGrid& grid = *form->sgConnHist;
    grid.OnRowHint = [](int row) {
        return row == 2 ? std::string("C:\\Program Files\\caf\xc3\xa9.exe") : std::string();
    };
    const HWND list = HandleOf(*form->sgConnHist);
    const HWND ours = RowTipOf(list);
    ASSERT_NE(ours, nullptr);

    const auto tipText = [&](int row) {
        RECT rect {};
        ListView_GetItemRect(list, row, &rect, LVIR_BOUNDS);
        SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(rect.left + 40, (rect.top + rect.bottom) / 2));
        wchar_t text[256] = {};
        TOOLINFOW tool {};
        tool.cbSize = sizeof tool;
        tool.hwnd = list;
        tool.uId = reinterpret_cast<UINT_PTR>(list);
        tool.lpszText = text;
        SendMessageW(ours, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        return std::wstring(text);
    };
    EXPECT_EQ(tipText(2), L"C:\\Program Files\\caf\u00e9.exe");
    EXPECT_EQ(tipText(1), L"");
    EXPECT_EQ(tipText(2), L"C:\\Program Files\\caf\u00e9.exe");
}

}  // namespace
