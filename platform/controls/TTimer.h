#pragma once
// A periodic timer. It ticks while Enabled, with a positive Interval and a bound OnTimer.
// Assigning a property the value it already has changes nothing; switching it on starts a
// full new interval.

#include <QTimer>

#include "platform/controls/TObject.h"

class TTimer final : public TObject {
public:
    TTimer();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    void SetOnTimer(TNotifyEvent handler);

    // Whether ticks are being counted, and the milliseconds left until the next one.
    bool Counting() const { return timer_.isActive(); }
    int RemainingTime() const { return timer_.remainingTime(); }

private:
    void Update();

    QTimer timer_;
    bool enabled_ = true;
    int interval_ = 1000;
    TNotifyEvent onTimer_;
};
