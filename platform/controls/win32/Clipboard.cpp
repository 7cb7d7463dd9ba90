#include "platform/controls/win32/Clipboard.h"

#include <cstring>
#include <string>

#include "platform/controls/win32/Wnd.h"

namespace {

// Memory for the clipboard: given to the system once it takes it, freed otherwise.
class TGlobalText final {
public:
    TGlobalText(const void* bytes, size_t size) : memory_(GlobalAlloc(GMEM_MOVEABLE, size))
    {
        if (memory_ == nullptr)
            return;
        if (void* locked = GlobalLock(memory_)) {
            std::memcpy(locked, bytes, size);
            GlobalUnlock(memory_);
        } else {
            GlobalFree(memory_);
            memory_ = nullptr;
        }
    }
    ~TGlobalText()
    {
        if (memory_ != nullptr)
            GlobalFree(memory_);
    }
    TGlobalText(const TGlobalText&) = delete;
    TGlobalText& operator=(const TGlobalText&) = delete;

    bool PutAs(UINT format)
    {
        if (memory_ == nullptr || SetClipboardData(format, memory_) == nullptr)
            return false;
        memory_ = nullptr;  // the system's now
        return true;
    }

private:
    HGLOBAL memory_;
};

// Another program (a clipboard manager, a remote desktop client) often holds the clipboard
// for a moment after each change: it is asked a few times, a short pause apart, before the
// copy gives up (at most about a tenth of a second on the window's thread).
constexpr int kOpenTries = 5;
constexpr DWORD kPauseBetweenTries = 20;  // ms

void Pause(DWORD milliseconds)
{
    Sleep(milliseconds);
}

TClipboardPause pauseBetweenTries = Pause;

bool OpenClipboardSoon(HWND owner)
{
    for (int tries = 1;; ++tries) {
        if (OpenClipboard(owner))
            return true;
        if (tries == kOpenTries)
            return false;
        pauseBetweenTries(kPauseBetweenTries);
    }
}

class TOpenClipboard final {
public:
    explicit TOpenClipboard(HWND owner) : open_(OpenClipboardSoon(owner)) { }
    ~TOpenClipboard()
    {
        if (open_)
            CloseClipboard();
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace

void SetClipboardPause(TClipboardPause pause)
{
    pauseBetweenTries = pause != nullptr ? pause : Pause;
}

bool PutTextOnClipboard(HWND owner, std::string_view text)
{
    const std::string bytes(text);
    const std::wstring wide = Widen(text);
    TGlobalText ansi(bytes.c_str(), bytes.size() + 1);
    TGlobalText unicode(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    const TOpenClipboard clipboard(owner);
    if (!clipboard.IsOpen() || !EmptyClipboard())
        return false;
    const bool unicodeSet = unicode.PutAs(CF_UNICODETEXT);
    const bool ansiSet = ansi.PutAs(CF_TEXT);
    return unicodeSet && ansiSet;
}
