#pragma once
// A bare form to put controls on, shown on the offscreen screen, and the Qt widget of a
// control as the type its peer shows it with.

#include <QTest>
#include <QWidget>

#include "platform/controls/TForm.h"
#include "platform/controls/qt/ControlPeer.h"

class TTestForm final : public TForm {
public:
    TTestForm() { SetClientSize(400, 300); }
};

template <class TWidget> TWidget* QtWidget(const TControl& control)
{
    return qobject_cast<TWidget*>(WidgetOf(control));
}

inline bool ShowForm(TForm& form)
{
    form.Show();
    return QTest::qWaitForWindowExposed(WidgetOf(form));
}
