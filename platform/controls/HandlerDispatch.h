#pragma once
// The boundary between the toolkit's event loop and the window's handlers: an error raised in a
// handler ends that handler, is shown in an error box, and the program goes on. While an
// error box is open, further errors are dropped.

#include <functional>
#include <string>

#include "platform/controls/TObject.h"

// Runs the handler, if bound, with the sender. Nothing escapes into the toolkit's event loop.
void DispatchEvent(const TNotifyEvent& handler, TObject* sender);

// Reports the error being handled as DispatchEvent does; called inside a catch block of code
// that the toolkit calls (a window procedure), so that nothing unwinds through the toolkit.
void ReportCurrentError() noexcept;

// Shows the text of an error raised by a handler. The default is the toolkit's modal error box;
// tests put their own sink in place. Returns the sink that was in place.
using THandlerErrorSink = std::function<void(const std::string& text)>;
THandlerErrorSink SetHandlerErrorSink(THandlerErrorSink sink);
