/*
 * Keeps a control's bounds, font, tab order and accessible name and tells its peer of each change;
 * the parent form lists the control from its construction to its destruction and hears of tab
 * changes.
 */
#include "platform/controls/TControl.h"

#include "platform/controls/TForm.h"

TControl::TControl(TForm* parent, bool tabStop) : parent_(parent), tabStop_(tabStop)
{
    if (parent_ != nullptr) {
        // The form's font is copied once here; a later TForm::SetFont does not reach controls
        // already built.
        font_ = parent_->Font();
        parent_->Insert(this);
    }
}

TControl::~TControl()
{
    peer_.reset();
    if (parent_ != nullptr)
        parent_->Remove(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    const TRect bounds {left, top, width, height};
    // An unchanged rectangle returns early, so the peer hears only real moves.
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    Changed(TChange::Bounds);
}

void TControl::SetFont(const TFont& font)
{
    if (font == font_)
        return;
    font_ = font;
    Changed(TChange::Font);
}

void TControl::SetTabOrder(int order)
{
    // The form's peer is told, not the control's, since tab order is a property of the whole
    // window.
    tabOrder_ = order;
    if (parent_ != nullptr)
        parent_->TabOrderChanged();
}

void TControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    if (parent_ != nullptr)
        parent_->TabOrderChanged();
}

void TControl::SetAccessibleName(const std::string& name)
{
    if (name == accessibleName_)
        return;
    accessibleName_ = name;
    Changed(TChange::AccessibleName);
}

void TControl::Changed(TChange what) const
{
    // Until the derived constructor calls SetPeer there is no peer, and changes are only stored.
    if (peer_)
        peer_->Changed(what);
}
