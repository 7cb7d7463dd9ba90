#pragma once
// The part every Qt peer shares: the one widget that shows the control, owned by the peer
// alone (the form's widget is its Qt parent but never deletes it), and the bounds, font,
// colour and accessible name that every control has.

#include <QWidget>
#include <memory>

#include "platform/controls/Peers.h"

class TControl;
class TForm;

class TQtControlPeer : public TControlPeer {
public:
    ~TQtControlPeer() override;
    TQtControlPeer(const TQtControlPeer&) = delete;
    TQtControlPeer& operator=(const TQtControlPeer&) = delete;

    QWidget* Widget() const { return widget_.get(); }
    // Bounds, Font and AccessibleName; the derived peer handles the rest and passes these on.
    void Changed(TChange what) override;

protected:
    // Puts the widget on the control's form (or alone, without one) at the control's
    // bounds, in its font.
    TQtControlPeer(TControl& control, std::unique_ptr<QWidget> widget);

    TControl& control_;

private:
    std::unique_ptr<QWidget> widget_;
};

// The widget that shows the form or the control (null for a control without a Qt peer).
QWidget* WidgetOf(const TForm& form);
QWidget* WidgetOf(const TControl& control);
