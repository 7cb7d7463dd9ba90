#pragma once
// The real warning box: a modal Qt message box whose nested event loop keeps delivering
// timer ticks and other events while it is open.

#include <QPointer>
#include <QWidget>

#include "platform/controls/MessageBox.h"

class TQtWarningBox final : public TMessageBox {
public:
    explicit TQtWarningBox(QWidget* parent) : parent_(parent) { }
    TModalResult ShowWarning(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};
