// The memo on a multi-line EDIT. Its lines reach the window once per turn of the message
// loop, whole; what the user types goes back to its Lines at once.

#include <string>
#include <vector>

#include "platform/controls/TForm.h"
#include "platform/controls/TMemo.h"
#include "platform/controls/win32/ControlPeer.h"
#include "platform/controls/win32/Deferred.h"
#include "platform/controls/win32/Gdi.h"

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

class TWin32MemoPeer final : public TControlPeer, public TWin32ControlPeer, private TDeferred {
public:
    explicit TWin32MemoPeer(TMemo& memo) : TWin32ControlPeer(memo), memo_(memo) { Build(); }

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

}  // namespace

std::unique_ptr<TControlPeer> CreatePeer(TMemo& memo)
{
    return std::make_unique<TWin32MemoPeer>(memo);
}
