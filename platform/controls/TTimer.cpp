/*
 * Keeps the timer's properties and, after each change, starts or stops the peer so that it counts
 * only while enabled, with a positive interval and a bound handler.
 */
#include "platform/controls/TTimer.h"

#include <utility>

#include "platform/controls/HandlerDispatch.h"

TTimer::TTimer() : peer_(CreatePeer(*this))
{
}

TTimer::~TTimer() = default;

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
    // Stopping first lets Update start a fresh count at the new length; an active peer would
    // otherwise run on with the old interval.
    peer_->Stop();
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer_ = std::move(handler);
    peer_->Stop();
    Update();
}

void TTimer::Tick()
{
    DispatchEvent(onTimer_, this);
}

void TTimer::Update()
{
    const bool counting = enabled_ && interval_ > 0 && onTimer_;
    if (counting && !peer_->Active())
        peer_->Start(interval_);
    else if (!counting)
        peer_->Stop();
}
