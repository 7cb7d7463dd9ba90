// The memo on a multi-line EDIT and the list box on a LISTBOX. Their lines reach the window
// once per turn of the message loop, whole; what the user types in the memo goes back to
// its Lines at once.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/TForm.h"
#include "platform/controls/TListBox.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/Deferred.h"
#include "platform/controls/win32/Dpi.h"

namespace {

// Lines split at CR LF, CR or LF; a break at the very end starts no further line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

HBRUSH WindowColours(HDC dc, TColor textColor)
{
    SetTextColor(dc, ColorRef(textColor));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

class TMemoPeer final : public TControlPeer, public TChildPeer, private TDeferred {
public:
    explicit TMemoPeer(TMemo& memo) : TChildPeer(memo), memo_(memo) { Build(); }

    void Changed(TChange what) override
    {
        if (ChangedCommon(what))
            return;
        if (what == TChange::Lines) {
            Defer();
        } else if (what == TChange::Appearance && memo_.ScrollBars() != shownScrollBars_) {
            // An edit control takes its scroll bars when it is made.
            Build();
            if (memo_.Parent() != nullptr && memo_.Parent()->Peer() != nullptr)
                memo_.Parent()->Peer()->Changed(TChange::TabOrder);
        }
    }

    void OnCommand(WORD code) override
    {
        if (code != EN_CHANGE || setting_)
            return;
        const int length = GetWindowTextLengthW(Handle());
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), length + 1)));
        memo_.TypedLines(SplitLines(Narrow(text)));
    }

    HBRUSH OnCtlColor(HDC dc) override { return WindowColours(dc, memo_.Font().Color); }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        if (msg != WM_GETDLGCODE || lp == 0)
            return false;
        // Tab and Shift+Tab leave the memo, and Escape does not close the window: the dialog
        // manager gets those keys; every other key stays with the memo.
        *result = DefaultProc(msg, wp, lp);
        const auto* keyMsg = reinterpret_cast<const MSG*>(lp);
        if ((keyMsg->message == WM_KEYDOWN || keyMsg->message == WM_CHAR) &&
            (keyMsg->wParam == VK_TAB || keyMsg->wParam == VK_ESCAPE))
            *result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        return true;
    }

private:
    void Build()
    {
        if (Handle() != nullptr)
            DestroyHandle();
        shownScrollBars_ = memo_.ScrollBars();
        DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL | WS_TABSTOP;
        if (shownScrollBars_ == ssVertical || shownScrollBars_ == ssBoth)
            style |= WS_VSCROLL;
        if (shownScrollBars_ == ssHorizontal || shownScrollBars_ == ssBoth)
            style |= WS_HSCROLL | ES_AUTOHSCROLL;
        CreateChild(WS_EX_CLIENTEDGE, L"EDIT", L"", style);
        Flush();
    }

    void Flush() override
    {
        std::string text;
        const TStringList& lines = memo_.Lines();
        for (int i = 0; i < lines.Count(); ++i) {
            if (i > 0)
                text += "\r\n";
            text += lines.Strings(i);
        }
        setting_ = true;
        SetWindowTextW(Handle(), Widen(text).c_str());
        setting_ = false;
    }

    TMemo& memo_;
    TScrollStyle shownScrollBars_ = ssNone;
    bool setting_ = false;
};

class TListBoxPeer final : public TControlPeer, public TChildPeer, private TDeferred {
public:
    explicit TListBoxPeer(TListBox& list) : TChildPeer(list), list_(list)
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
        TChildPeer::ApplyDpi();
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

std::unique_ptr<TControlPeer> CreatePeer(TMemo& memo)
{
    return std::make_unique<TMemoPeer>(memo);
}

std::unique_ptr<TControlPeer> CreatePeer(TListBox& list)
{
    return std::make_unique<TListBoxPeer>(list);
}
