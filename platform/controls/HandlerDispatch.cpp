#include "platform/controls/HandlerDispatch.h"

#include <exception>
#include <utility>

#include "platform/controls/Peers.h"

namespace {

THandlerErrorSink& Sink()
{
    static THandlerErrorSink sink = ShowErrorBox;
    return sink;
}

void Report(const std::string& text) noexcept
{
    try {
        Sink()(text);
    } catch (...) {
        // Reporting failed as well (memory still exhausted): the handler has ended anyway.
    }
}

}  // namespace

void DispatchEvent(const TNotifyEvent& handler, TObject* sender)
{
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (const std::exception& e) {
        Report(e.what());
    } catch (...) {
        Report("Unknown error");
    }
}

THandlerErrorSink SetHandlerErrorSink(THandlerErrorSink sink)
{
    return std::exchange(Sink(), sink ? std::move(sink) : THandlerErrorSink(ShowErrorBox));
}
