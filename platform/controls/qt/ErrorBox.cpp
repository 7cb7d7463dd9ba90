/*
 * Shows the text in a critical message box over the active window, titled with the application's
 * name.
 */
#include <QApplication>
#include <QMessageBox>

#include "platform/controls/Dialogs.h"
#include "platform/controls/qt/Texts.h"

void ShowErrorBox(const std::string& text)
{
    QMessageBox::critical(
        QApplication::activeWindow(), QApplication::applicationDisplayName(), ToQString(text));
}
