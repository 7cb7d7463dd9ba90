#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/TForm1.h"

namespace {

constexpr char kNoDisplay[] = "portulon: no display found (set DISPLAY, or run under xvfb-run)\n";

// Qt's platform plugin ends the process with a backtrace when it cannot reach the display;
// while the application object is built, that ends instead in one line and exit code 1.
void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::_Exit(1);
    }
    if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);

    TForm1 Form1;
    Form1.Show();
    return QApplication::exec();
}
