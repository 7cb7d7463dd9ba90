#include "platform/controls/qt/WarningBox.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "platform/controls/Dialogs.h"
#include "platform/controls/qt/ControlPeer.h"
#include "platform/controls/qt/Texts.h"

namespace {

// QMessageBox answers its close box with its escape button, which here is OK as well;
// the close box is told apart by the close event it receives.
class WarningBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByCloseBox = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closedByCloseBox = true;
        QDialog::closeEvent(event);
    }
};

}  // namespace

TModalResult TQtWarningBox::ShowWarning(const std::string& text)
{
    QString shown = ToQString(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    WarningBox box(QMessageBox::Warning, QStringLiteral("Warning"), shown, QMessageBox::NoButton, parent_);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return !box.closedByCloseBox && box.clickedButton() == ok ? mrOk : mrCancel;
}

std::unique_ptr<TMessageBox> CreateWarningBox(TForm& owner)
{
    return std::make_unique<TQtWarningBox>(WidgetOf(owner));
}
