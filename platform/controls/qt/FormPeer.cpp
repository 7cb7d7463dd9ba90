#include "platform/controls/qt/FormPeer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>

#include "platform/controls/TControl.h"
#include "platform/controls/TForm.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Fonts.h"
#include "platform/controls/qt/Texts.h"

namespace {

// A form's widget is a plain top-level QWidget, which Qt presents as a client area ("filler"
// over AT-SPI); a screen reader is to see it as the frame it is.
QAccessibleInterface* FormAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

}  // namespace

TQtFormPeer::TQtFormPeer(TForm& form) : form_(form), widget_(std::make_unique<QWidget>())
{
    [[maybe_unused]] static const bool factoryInstalled = [] {
        QAccessible::installFactory(FormAccessible);
        return true;
    }();
    // A fixed single frame: title, system menu, minimise and close, no resizing.
    widget_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

TQtFormPeer::~TQtFormPeer()
{
    // The controls' widgets belong to their peers: a control that outlives its form keeps
    // its widget, and the form's widget must not delete it on the way out.
    for (const TControl* control : form_.Controls()) {
        if (QWidget* widget = WidgetOf(*control))
            widget->setParent(nullptr);
    }
}

void TQtFormPeer::Changed(TChange what)
{
    switch (what) {
    case TChange::Caption:
        widget_->setWindowTitle(ToQString(form_.Caption()));
        break;
    case TChange::Bounds:
        widget_->setFixedSize(form_.ClientWidth(), form_.ClientHeight());
        break;
    case TChange::Font:
        widget_->setFont(QtFontOf(form_.Font()));
        break;
    case TChange::Appearance:
        // The form's colour is the button face, which is the palette's window colour.
        widget_->setWindowIcon(form_.Icon().empty() ? QIcon() : QIcon(ToQString(form_.Icon())));
        break;
    case TChange::TabOrder:
        // Told once per control while the layout is built: chained once, when next needed.
        if (!tabOrderQueued_) {
            tabOrderQueued_ = true;
            QMetaObject::invokeMethod(
                widget_.get(), [this] { ChainTabOrder(); }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
}

void TQtFormPeer::Show()
{
    ChainTabOrder();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = widget_->rect();
        frame.moveCenter(screen->availableGeometry().center());
        widget_->move(frame.topLeft());
    }
    widget_->show();
}

// Tab walks the controls of the form's tab order and nothing else.
void TQtFormPeer::ChainTabOrder()
{
    tabOrderQueued_ = false;
    const std::vector<TControl*> order = form_.TabOrderList();
    for (const TControl* control : form_.Controls()) {
        QWidget* widget = WidgetOf(*control);
        if (widget == nullptr)
            continue;
        const bool inOrder = std::find(order.begin(), order.end(), control) != order.end();
        const int policy = widget->focusPolicy();
        widget->setFocusPolicy(
            static_cast<Qt::FocusPolicy>(inOrder ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
    }
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget* first = WidgetOf(*order[i - 1]);
        QWidget* second = WidgetOf(*order[i]);
        if (first != nullptr && second != nullptr)
            QWidget::setTabOrder(first, second);
    }
}

std::unique_ptr<TFormPeer> CreatePeer(TForm& form)
{
    return std::make_unique<TQtFormPeer>(form);
}
