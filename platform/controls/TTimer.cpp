#include "platform/controls/TTimer.h"

#include <utility>

#include "platform/controls/HandlerDispatch.h"

TTimer::TTimer()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { DispatchEvent(onTimer_, this); });
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    timer_.stop();
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer_ = std::move(handler);
    timer_.stop();
    Update();
}

void TTimer::Update()
{
    const bool counting = enabled_ && interval_ > 0 && onTimer_;
    if (counting && !timer_.isActive())
        timer_.start(interval_);
    else if (!counting)
        timer_.stop();
}
