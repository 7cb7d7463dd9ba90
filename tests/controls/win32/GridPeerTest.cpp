// The virtual list view shows the grid's store: after a refresh its rows read back as the
// grid's cells, and a refresh of the same rows leaves the scroll position and selection.

#include <windows.h>

#include <commctrl.h>

#include <vector>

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

}  // namespace
