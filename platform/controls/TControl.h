#pragma once
// A control on a form: its bounds, font and tab order, and the peer that shows it.

#include <memory>
#include <string>

#include "platform/controls/Graphics.h"
#include "platform/controls/Peers.h"
#include "platform/controls/TObject.h"

class TForm;

class TControl : public TObject {
public:
    ~TControl() override;

    // Null for a control that stands alone, or whose form has gone.
    TForm* Parent() const { return parent_; }
    const TRect& BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    // The parent's font at construction, until a font of its own is set.
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    // Tab walks the controls whose TabStop is on, by rising TabOrder.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);

    // The name a screen reader speaks for the control; empty where its caption names it.
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const std::string& name);

    TControlPeer* Peer() const { return peer_.get(); }

protected:
    // parent may be null: the control then stands alone (tests).
    TControl(TForm* parent, bool tabStop);
    // The derived control calls this as the last step of its construction.
    void SetPeer(std::unique_ptr<TControlPeer> peer) { peer_ = std::move(peer); }
    void Changed(TChange what) const;

private:
    friend class TForm;  // a form that goes first detaches its controls

    TForm* parent_;
    TRect bounds_;
    TFont font_;
    int tabOrder_ = -1;
    bool tabStop_;
    std::string accessibleName_;
    std::unique_ptr<TControlPeer> peer_;
};
