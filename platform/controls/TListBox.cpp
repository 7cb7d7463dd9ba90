/*
 * A list box whose item edits and item height reach its peer as a Lines change.
 */
#include "platform/controls/TListBox.h"

TListBox::TListBox(TForm* parent) : TControl(parent, true)
{
    items_.OnChange = [this] { Changed(TChange::Lines); };
    SetPeer(CreatePeer(*this));
}

void TListBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    Changed(TChange::Lines);
}
