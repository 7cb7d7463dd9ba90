#include "platform/controls/TForm.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/controls/HandlerDispatch.h"
#include "platform/controls/Texts.h"

TForm::TForm() : widget_(std::make_unique<QWidget>())
{
    // A fixed single frame: title, system menu, minimise and close, no resizing.
    widget_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

TForm::~TForm() = default;

std::string TForm::Caption() const
{
    return FromQString(widget_->windowTitle());
}

void TForm::SetCaption(const std::string& caption)
{
    widget_->setWindowTitle(ToQString(caption));
}

void TForm::SetClientSize(int width, int height)
{
    widget_->setFixedSize(width, height);
}

void TForm::Show()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = widget_->rect();
        frame.moveCenter(screen->availableGeometry().center());
        widget_->move(frame.topLeft());
    }
    widget_->show();
}

void TForm::DoCreate()
{
    DispatchEvent(OnCreate, this);
}
