// The list box on a LISTBOX. Its items reach the window once per turn of the message loop,
// whole.

#include <algorithm>

#include "platform/controls/TListBox.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/Deferred.h"
#include "platform/controls/win32/Dpi.h"
#include "platform/controls/win32/Gdi.h"

namespace {

class TWin32ListBoxPeer final : public TControlPeer, public TWin32ControlPeer, private TDeferred {
public:
    explicit TWin32ListBoxPeer(TListBox& list) : TWin32ControlPeer(list), list_(list)
    {
        CreateChild(WS_EX_CLIENTEDGE, L"LISTBOX", L"", LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL);
        Flush();
    }

    void Changed(TChange what) override
    {
        if (ChangedCommon(what)) {
            if (what == TChange::Font)
                ApplyItemHeight();
            return;
        }
        if (what == TChange::Lines)
            Defer();
    }

    void ApplyDpi() override
    {
        TWin32ControlPeer::ApplyDpi();
        ApplyItemHeight();
    }

    HBRUSH OnCtlColor(HDC dc) override { return WindowColours(dc, list_.Font().Color); }

protected:
    bool WindowTextIsFree() const override { return true; }

private:
    // ItemHeight is the font's line height where the layout was made; where the face is
    // substituted by a taller one, the font's own height wins, so that no item is cut.
    void ApplyItemHeight()
    {
        if (list_.ItemHeight() <= 0)
            return;
        HDC dc = GetDC(Handle());
        HGDIOBJ old = SelectObject(dc, Font());
        TEXTMETRICW metrics {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(Handle(), dc);
        const int height = std::max<int>(Scale(list_.ItemHeight(), Dpi()), metrics.tmHeight);
        SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, height);
    }

    void Flush() override
    {
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
        SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
        const TStringList& items = list_.Items();
        for (int i = 0; i < items.Count(); ++i)
            SendMessageW(
                Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(items.Strings(i)).c_str()));
        ApplyItemHeight();
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        InvalidateRect(Handle(), nullptr, TRUE);
    }

    TListBox& list_;
};

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TListBox& list)
{
    return std::make_unique<TWin32ListBoxPeer>(list);
}
