/*
 * Builds the widget that every Qt peer shares and keeps its bounds, font, text colour and
 * accessible name in step with the control. WidgetOf finds the widget behind a form or control
 * through the Qt type of its peer.
 */
#include "platform/controls/qt/ControlPeer.h"

#include "platform/controls/TControl.h"
#include "platform/controls/TForm.h"
#include "platform/controls/qt/Fonts.h"
#include "platform/controls/qt/FormPeer.h"
#include "platform/controls/qt/Texts.h"

TQtControlPeer::TQtControlPeer(TControl& control, std::unique_ptr<QWidget> widget)
    : control_(control),
      widget_(std::move(widget))
{
    // A control without a form keeps a top-level widget and is never shown here.
    if (control_.Parent() != nullptr)
        widget_->setParent(WidgetOf(*control_.Parent()));
    Changed(TChange::Bounds);
    Changed(TChange::Font);
    // Shown only once its bounds and font are set, so it first appears in place and in its own
    // font.
    if (control_.Parent() != nullptr)
        widget_->show();  // shown with its form
}

TQtControlPeer::~TQtControlPeer()
{
    // The control's own state is gone already: a signal of the dying widget reaches no slot.
    QObject::disconnect(widget_.get(), nullptr, nullptr, nullptr);
}

void TQtControlPeer::Changed(TChange what)
{
    switch (what) {
    case TChange::Bounds: {
        const TRect& r = control_.BoundsRect();
        widget_->setGeometry(r.Left, r.Top, r.Width, r.Height);
        break;
    }
    case TChange::Font:
        widget_->setFont(QtFontOf(control_.Font()));
        widget_->setPalette(TextPalette(control_.Font().Color));
        break;
    case TChange::AccessibleName:
        widget_->setAccessibleName(ToQString(control_.AccessibleName()));
        break;
    default:
        break;
    }
}

QWidget* WidgetOf(const TForm& form)
{
    // Null when the form has no Qt form peer, so a control's widget is then left without a Qt
    // parent.
    const auto* peer = dynamic_cast<const TQtFormPeer*>(form.Peer());
    return peer != nullptr ? peer->Widget() : nullptr;
}

QWidget* WidgetOf(const TControl& control)
{
    const auto* peer = dynamic_cast<const TQtControlPeer*>(control.Peer());
    return peer != nullptr ? peer->Widget() : nullptr;
}
