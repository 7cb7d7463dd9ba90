/*
 * Backs a TTimer with a QTimer that calls its Tick on each timeout. Start, stop and the queries go
 * straight to the QTimer.
 */
#include <QTimer>

#include "platform/controls/TTimer.h"

namespace {

class TQtTimerPeer final : public TTimerPeer {
public:
    explicit TQtTimerPeer(TTimer& timer)
    {
        QObject::connect(&timer_, &QTimer::timeout, [&timer] { timer.Tick(); });
    }

    void Start(int milliseconds) override { timer_.start(milliseconds); }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }
    // Returns -1 when stopped and 0 when overdue.
    int RemainingTime() const override { return timer_.remainingTime(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<TTimerPeer> CreatePeer(TTimer& timer)
{
    return std::make_unique<TQtTimerPeer>(timer);
}
