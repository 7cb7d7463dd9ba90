// An error raised inside one of our window procedures ends that message, is shown once, and
// the program goes on: nothing unwinds through the system's code.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/win32/Wnd.h"
#include "tests/controls/win32/PeerFixture.h"

namespace {

constexpr UINT kFail = WM_APP + 40;
constexpr UINT kAnswer = WM_APP + 41;

class TFailingWindow final : public TWnd {
public:
    TFailingWindow() { Create(0, RegisterOwnClass(L"PortulonTestFailing"), L"", 0, HWND_MESSAGE); }

protected:
    bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) override
    {
        if (msg == kFail)
            throw std::runtime_error("the handler failed");
        if (msg == kAnswer) {
            *result = 42;
            return true;
        }
        return false;
    }
};

TEST(WindowProcErrorTest, AnErrorInAWindowProcedureShowsOneBoxAndTheProgramGoesOn)
{
    App();
    TFailingWindow window;
    std::vector<std::string> shown;
    // The box's own loop meets the same fault again: no second box while the first is open.
    const THandlerErrorSink old = SetHandlerErrorSink([&](const std::string& text) {
        shown.push_back(text);
        SendMessageW(window.Handle(), kFail, 0, 0);
    });
    EXPECT_EQ(SendMessageW(window.Handle(), kFail, 0, 0), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "the handler failed");

    EXPECT_EQ(SendMessageW(window.Handle(), kAnswer, 0, 0), 42);
    SendMessageW(window.Handle(), kFail, 0, 0);  // a later fault is shown again
    EXPECT_EQ(shown.size(), 2u);
    SetHandlerErrorSink(old);
}

}  // namespace
