#pragma once
// A periodic timer. It ticks while Enabled, with a positive Interval and a bound OnTimer.
// Assigning a property the value it already has changes nothing; switching it on starts a
// full new interval.

#include <memory>

#include "platform/controls/Peers.h"
#include "platform/controls/TObject.h"

class TTimer final : public TObject {
public:
    TTimer();
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    void SetOnTimer(TNotifyEvent handler);

    // Whether ticks are being counted, and the milliseconds left until the next one.
    bool Counting() const { return peer_->Active(); }
    int RemainingTime() const { return peer_->RemainingTime(); }

    // Called by the peer when an interval has elapsed: raises OnTimer.
    void Tick();

private:
    void Update();

    bool enabled_ = true;
    int interval_ = 1000;
    TNotifyEvent onTimer_;
    std::unique_ptr<TTimerPeer> peer_;
};
