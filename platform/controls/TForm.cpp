/*
 * Keeps a top-level window's caption, size, font, colour and icon for its peer, and the list of
 * controls that each TControl adds itself to and removes itself from. Tab order is worked out on
 * request from the controls' TabOrder and TabStop.
 */
#include "platform/controls/TForm.h"

#include <algorithm>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/TControl.h"

TForm::TForm() : peer_(CreatePeer(*this))
{
}

TForm::~TForm()
{
    // Controls that outlive the form stand alone from here on.
    peer_.reset();
    for (TControl* control : controls_)
        control->parent_ = nullptr;
}

void TForm::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    Changed(TChange::Caption);
}

void TForm::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    Changed(TChange::Bounds);
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    Changed(TChange::Font);
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    Changed(TChange::Appearance);
}

void TForm::SetIcon(const TPictureName& icon)
{
    icon_ = icon;
    Changed(TChange::Appearance);
}

void TForm::Show()
{
    if (peer_)
        peer_->Show();
}

std::vector<TControl*> TForm::TabOrderList() const
{
    std::vector<TControl*> list;
    for (TControl* control : controls_) {
        // A control whose TabOrder is still the initial -1 is left out even with TabStop on.
        if (control->TabStop() && control->TabOrder() >= 0)
            list.push_back(control);
    }
    // Stable, so equal orders keep build order: controls A, B, C with orders 2, 0, 2 give B, A, C.
    std::stable_sort(list.begin(), list.end(),
        [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return list;
}

void TForm::DoCreate()
{
    DispatchEvent(OnCreate, this);
}

void TForm::Insert(TControl* control)
{
    controls_.push_back(control);
}

void TForm::Remove(TControl* control)
{
    // Called from a control's destructor, so the form never keeps a pointer to a destroyed
    // control.
    std::erase(controls_, control);
}

void TForm::TabOrderChanged() const
{
    Changed(TChange::TabOrder);
}

void TForm::Changed(TChange what) const
{
    if (peer_)
        peer_->Changed(what);
}
