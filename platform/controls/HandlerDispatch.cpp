#include "platform/controls/HandlerDispatch.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/controls/Dialogs.h"

namespace {

THandlerErrorSink& Sink()
{
    static THandlerErrorSink sink = ShowErrorBox;
    return sink;
}

// At most one error box at a time. The box runs a nested event loop, in which a lasting
// fault raises the same error again at every tick: those errors are dropped, or the boxes
// would stack one inside the other without end.
bool& Reporting()
{
    static bool reporting = false;
    return reporting;
}

void Report(const std::string& text) noexcept
{
    if (Reporting())
        return;
    Reporting() = true;
    try {
        Sink()(text);
    } catch (...) {
        // Reporting failed as well (memory still exhausted): the handler has ended anyway.
    }
    Reporting() = false;
}

}  // namespace

void DispatchEvent(const TNotifyEvent& handler, TObject* sender)
{
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (...) {
        ReportCurrentError();
    }
}

void ReportCurrentError() noexcept
{
    std::string text;
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
            text = "Unknown error";
        }
    } catch (...) {
        return;  // not even the text could be made (memory exhausted): the handler has ended anyway
    }
    Report(text);
}

THandlerErrorSink SetHandlerErrorSink(THandlerErrorSink sink)
{
    return std::exchange(Sink(), sink ? std::move(sink) : THandlerErrorSink(ShowErrorBox));
}
