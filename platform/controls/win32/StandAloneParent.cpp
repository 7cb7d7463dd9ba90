/*
 * A hidden top-level window, made once on first use, whose messages go only through Reflect so
 * that children's notifications reach their peers.
 */
#include "platform/controls/win32/StandAloneParent.h"

#include "platform/controls/win32/Wnd.h"

namespace {

class TStandAloneParent final : public TWnd {
public:
    TStandAloneParent() { Create(0, RegisterOwnClass(L"PortulonStandAlone"), L"", WS_OVERLAPPED, nullptr); }

protected:
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override
    {
        return Reflect(msg, wp, lp, result);
    }
};

}  // namespace

HWND StandAloneParent()
{
    // Made on the first call and kept until the process exits.
    static TStandAloneParent parent;
    return parent.Handle();
}
