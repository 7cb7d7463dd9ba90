#include "platform/controls/win32/Deferred.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/win32/Wnd.h"

namespace {

constexpr UINT kFlushMessage = WM_APP + 1;

std::vector<TDeferred*>& Queue()
{
    static std::vector<TDeferred*> queue;
    return queue;
}

// The message-only window that receives the posted flush.
class TFlushWindow final : public TWnd {
public:
    TFlushWindow() { Create(0, RegisterOwnClass(L"PortulonFlush"), L"", 0, HWND_MESSAGE); }
    void Post()
    {
        if (!posted_ && Handle() != nullptr)
            posted_ = PostMessageW(Handle(), kFlushMessage, 0, 0) != FALSE;
    }

protected:
    bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) override
    {
        if (msg != kFlushMessage)
            return false;
        posted_ = false;
        FlushDeferred();
        *result = 0;
        return true;
    }

private:
    bool posted_ = false;
};

TFlushWindow& FlushWindow()
{
    static TFlushWindow window;
    return window;
}

}  // namespace

TDeferred::~TDeferred()
{
    if (queued_)
        std::erase(Queue(), this);
}

void TDeferred::Defer()
{
    if (!queued_) {
        queued_ = true;
        Queue().push_back(this);
    }
    FlushWindow().Post();
}

void FlushDeferred()
{
    // A flush may queue again: those wait for the next turn.
    std::vector<TDeferred*> due;
    due.swap(Queue());
    for (TDeferred* peer : due)
        peer->queued_ = false;
    // One peer's failure (memory exhausted) leaves the others' changes to be shown.
    for (TDeferred* peer : due) {
        try {
            peer->Flush();
        } catch (...) {
            ReportCurrentError();
        }
    }
}
