// The timer on SetTimer: WM_TIMER of a message-only window of its own, so that ticks arrive
// in every message loop of the thread, a modal box's included.

#include "platform/controls/TTimer.h"
#include "platform/controls/win32/Wnd.h"

namespace {

constexpr UINT_PTR kTimerId = 1;

class TWin32TimerPeer final : public TTimerPeer, public TWnd {
public:
    explicit TWin32TimerPeer(TTimer& timer) : timer_(timer)
    {
        Create(0, RegisterOwnClass(L"PortulonTimer"), L"", 0, HWND_MESSAGE);
    }

    // SetTimer on a running id replaces it: the interval starts anew.
    void Start(int milliseconds) override
    {
        interval_ = milliseconds > 0 ? static_cast<ULONGLONG>(milliseconds) : 1;
        active_ = SetTimer(Handle(), kTimerId, static_cast<UINT>(interval_), nullptr) != 0;
        due_ = GetTickCount64() + interval_;
    }

    void Stop() override
    {
        if (active_)
            KillTimer(Handle(), kTimerId);
        active_ = false;
    }

    bool Active() const override { return active_; }

    int RemainingTime() const override
    {
        if (!active_)
            return -1;
        const ULONGLONG now = GetTickCount64();
        return now >= due_ ? 0 : static_cast<int>(due_ - now);
    }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT* result) override
    {
        if (msg != WM_TIMER || wp != kTimerId)
            return false;
        *result = 0;
        if (!active_)
            return true;  // stopped after this tick was generated
        due_ = GetTickCount64() + interval_;
        timer_.Tick();
        return true;
    }

private:
    TTimer& timer_;
    ULONGLONG interval_ = 1000;
    ULONGLONG due_ = 0;
    bool active_ = false;
};

}  // namespace

std::unique_ptr<TTimerPeer> CreatePeer(TTimer& timer)
{
    return std::make_unique<TWin32TimerPeer>(timer);
}
