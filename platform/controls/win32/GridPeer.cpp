// The grid on a virtual report list view: the view asks for the texts of the rows it draws
// (LVN_GETDISPINFO) from the grid's own store, so a refresh of any size costs it the rows
// on screen. It selects whole rows, where the grid of the layout selects ranges of cells.
// A row's hint shows in a tooltip over the row, and Ctrl+C or Ctrl+Insert copies the selected
// rows as the view shows them.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/controls/TStringGrid.h"
#include "platform/controls/win32/Clipboard.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/Deferred.h"
#include "platform/controls/win32/Dpi.h"

namespace {

struct TImageListDeleter {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
using TImageListHandle = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, TImageListDeleter>;

// A hint is UTF-8 (it may hold a file path of any language).
std::wstring WidenUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The tooltip of the view: one tool, the whole view, whose text is asked for when it shows.
// Long hints break into lines at the maximum width, set at the view's DPI (and again when it
// changes).
class TRowTip final : public TWnd {
public:
    static constexpr int kMaxWidth = 600;  // at 96 dpi

    void Make(HWND view, UINT dpi)
    {
        Create(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, view);
        if (Handle() == nullptr)
            return;
        TOOLINFOW tool {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = view;
        tool.uId = reinterpret_cast<UINT_PTR>(view);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(Handle(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        ApplyDpi(dpi);
    }

    void ApplyDpi(UINT dpi) const
    {
        if (Handle() != nullptr)
            SendMessageW(Handle(), TTM_SETMAXTIPWIDTH, 0, Scale(kMaxWidth, dpi));
    }
};

class TWin32GridPeer final : public TStringGridPeer, public TWin32ControlPeer, private TDeferred {
public:
    explicit TWin32GridPeer(TStringGrid& grid) : TWin32ControlPeer(grid), grid_(grid)
    {
        CreateChild(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
            LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                WS_HSCROLL | WS_VSCROLL);
        ListView_SetExtendedListViewStyle(
            Handle(), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        for (int col = 0; col < grid_.ColCount(); ++col) {
            LVCOLUMNW column {};
            column.mask = LVCF_FMT | LVCF_SUBITEM;
            column.fmt = LVCFMT_LEFT;
            column.iSubItem = col;
            ListView_InsertColumn(Handle(), col, &column);
        }
        ApplyColumns();
        ApplyColumnTitles();
        rowTip_.Make(Handle(), Dpi());
        shownCount_ = -1;
        Flush();
    }

    // The view goes before the image list that sets its row height.
    ~TWin32GridPeer() override { DestroyChild(); }

    void Changed(TChange what) override
    {
        if (ChangedCommon(what)) {
            if (what == TChange::Font)
                ApplyColumns();
            else if (what == TChange::AccessibleName)
                ApplyColumnTitles();
            return;
        }
        if (what == TChange::ColWidths)
            ApplyColumns();
        else if (what == TChange::RowCount)
            Defer();
    }

    void RowsWritten(int first, int last) override
    {
        dirtyFirst_ = std::min(dirtyFirst_, first);
        dirtyLast_ = std::max(dirtyLast_, last);
        Defer();
    }

    void ApplyDpi() override
    {
        TWin32ControlPeer::ApplyDpi();
        ApplyColumns();
        rowTip_.ApplyDpi(Dpi());
    }

    bool OnNotify(NMHDR* header, LRESULT* result) override
    {
        switch (header->code) {
        case LVN_GETDISPINFOW: {
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
            if ((item.mask & LVIF_TEXT) != 0)
                WidenInto(grid_.Cells(item.iSubItem, item.iItem), item.pszText, item.cchTextMax);
            *result = 0;
            return true;
        }
        case LVN_ODFINDITEMW:
            *result = -1;  // no type-ahead search: the grid has none
            return true;
        case NM_CUSTOMDRAW:
            *result = CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
            return true;
        case NM_SETFOCUS:
            ShowCurrentRow();
            return false;
        default:
            return false;
        }
    }

protected:
    bool WindowTextIsFree() const override { return true; }

    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        switch (msg) {
        case WM_MOUSEMOVE:
            HoverAt(lp);
            return false;
        case WM_KEYDOWN:
            if ((wp == 'C' || wp == VK_INSERT) && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
                CopySelectedRows();
                *result = 0;
                return true;
            }
            return false;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lp);
            if (header->hwndFrom != rowTip_.Handle() || header->code != TTN_GETDISPINFOW)
                return false;
            // The hint of the row under the mouse; an empty one shows no tooltip.
            tipText_ = WidenUtf8(grid_.RowHint(tipRow_));
            reinterpret_cast<NMTTDISPINFOW*>(header)->lpszText = tipText_.data();
            *result = 0;
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The text colour is read from the system at each paint, so that it follows a change of
    // the system's colours; rows above FixedRows are drawn as headings, on the button face.
    LRESULT CustomDraw(NMLVCUSTOMDRAW* draw) const
    {
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            if (static_cast<int>(draw->nmcd.dwItemSpec) < grid_.FixedRows()) {
                draw->clrTextBk = GetSysColor(COLOR_BTNFACE);
                draw->clrText = GetSysColor(COLOR_BTNTEXT);
            } else {
                draw->clrText = ColorRef(grid_.Font().Color);
            }
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
        }
    }

    // Focused with no current row, the first row under the fixed ones in view becomes the
    // current one and shows the focus mark, as the grid's current cell does.
    void ShowCurrentRow() const
    {
        if (ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED) >= 0)
            return;
        const int row = std::max(ListView_GetTopIndex(Handle()), grid_.FixedRows());
        if (row < ListView_GetItemCount(Handle()))
            ListView_SetItemState(Handle(), row, LVIS_FOCUSED, LVIS_FOCUSED);
    }

    // A new row under the mouse takes the shown tooltip away: the next one is that row's.
    void HoverAt(LPARAM lp)
    {
        LVHITTESTINFO hit {};
        hit.pt = POINT {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        const int row = ListView_HitTest(Handle(), &hit);
        if (row != tipRow_) {
            tipRow_ = row;
            SendMessageW(rowTip_.Handle(), TTM_POP, 0, 0);
        }
    }

    // Each selected row as one line: its cells as shown, joined by tabs, ending in CR LF.
    void CopySelectedRows() const
    {
        std::string text;
        for (int row = ListView_GetNextItem(Handle(), -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(Handle(), row, LVNI_SELECTED)) {
            for (int col = 0; col < grid_.ColCount(); ++col) {
                if (col > 0)
                    text += '\t';
                text += grid_.Cells(col, row);
            }
            text += "\r\n";
        }
        if (!text.empty())
            PutTextOnClipboard(Handle(), text);
    }

    // The header stays hidden; its columns carry the names a screen reader speaks.
    void ApplyColumnTitles()
    {
        for (int col = 0; col < grid_.ColCount(); ++col) {
            std::wstring title = Widen(grid_.ColumnTitle(col));
            LVCOLUMNW column {};
            column.mask = LVCF_TEXT;
            column.pszText = title.data();
            ListView_SetColumn(Handle(), col, &column);
        }
    }

    void ApplyColumns()
    {
        const UINT dpi = Dpi();
        for (int col = 0; col < grid_.ColCount(); ++col)
            ListView_SetColumnWidth(Handle(), col, Scale(grid_.ColWidth(col), dpi));
        // A report view's rows are as high as its small images, when they are higher than the
        // font: a one pixel wide image list sets the row height. The view shares the list
        // (LVS_SHAREIMAGELISTS): the peer alone destroys it.
        const int rowHeight = Scale(grid_.DefaultRowHeight(), dpi);
        if (rowImages_ && rowHeight == shownRowHeight_)
            return;
        TImageListHandle images(ImageList_Create(1, rowHeight, ILC_COLOR, 0, 0));
        ListView_SetImageList(Handle(), images.get(), LVSIL_SMALL);
        rowImages_ = std::move(images);
        shownRowHeight_ = rowHeight;
    }

    // The changes since the last turn of the loop: a new row count keeps the scroll position
    // and the selection, and the visible part is repainted once if any of its rows changed.
    void Flush() override
    {
        if (Handle() == nullptr)
            return;
        if (grid_.RowCount() != shownCount_) {
            shownCount_ = grid_.RowCount();
            ListView_SetItemCountEx(Handle(), shownCount_, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
        }
        if (dirtyFirst_ <= dirtyLast_) {
            const int top = ListView_GetTopIndex(Handle());
            const int bottom = top + ListView_GetCountPerPage(Handle());
            if (dirtyFirst_ <= bottom && dirtyLast_ >= top)
                InvalidateRect(Handle(), nullptr, FALSE);
        }
        dirtyFirst_ = INT_MAX;
        dirtyLast_ = -1;
    }

    TStringGrid& grid_;
    TRowTip rowTip_;
    int tipRow_ = -1;
    std::wstring tipText_;
    TImageListHandle rowImages_;
    int shownRowHeight_ = 0;
    int shownCount_ = -1;
    int dirtyFirst_ = INT_MAX;
    int dirtyLast_ = -1;
};

}  // namespace

std::unique_ptr<TStringGridPeer> CreatePeer(TStringGrid& grid)
{
    return std::make_unique<TWin32GridPeer>(grid);
}
