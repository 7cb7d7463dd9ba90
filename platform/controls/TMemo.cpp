/*
 * A memo whose program-set lines and scroll-bar style reach its peer.
 */
#include "platform/controls/TMemo.h"

#include <utility>

TMemo::TMemo(TForm* parent) : TControl(parent, true)
{
    lines_.OnChange = [this] { Changed(TChange::Lines); };
    SetPeer(CreatePeer(*this));
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    scrollBars_ = scrollBars;
    Changed(TChange::Appearance);
}

void TMemo::TypedLines(std::vector<std::string> lines)
{
    // With OnChange unhooked, storing the typed lines sends no Lines change to the peer, which
    // already shows them; the handler is put back afterwards.
    auto onChange = std::exchange(lines_.OnChange, nullptr);
    lines_.Assign(std::move(lines));
    lines_.OnChange = std::move(onChange);
}
