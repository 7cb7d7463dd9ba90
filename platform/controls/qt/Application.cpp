#include "platform/controls/TApplication.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controls/TForm.h"

namespace {

constexpr char kNoDisplay[] = "portulon: no display found (set DISPLAY, or run under xvfb-run)\n";

// What the platform plugin said while the application object was being built.
struct TStartupLog {
    bool displayUnreachable = false;
    QStringList messages;
};

TStartupLog& StartupLog()
{
    static TStartupLog log;
    return log;
}

bool IsDisplayUnreachable(const QString& message)
{
    return message.contains(QLatin1String("could not connect to display")) ||
        message.contains(QLatin1String("Failed to create wl_display"));
}

// Qt ends the process with a backtrace when its platform plugin cannot start; while the
// application object is built, that ends instead in one line and exit status 1: the missing
// display, or else what failed. The plugin's chatter is kept back until then, and so is a
// plugin's word that it could not reach its display, whatever its category (the Wayland
// plugin's has none): another plugin may yet start, and if none does, the one line says it.
void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    TStartupLog& log = StartupLog();
    const bool unreachable = IsDisplayUnreachable(message);
    const bool platform =
        unreachable || (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0);
    if (unreachable)
        log.displayUnreachable = true;
    if (type == QtFatalMsg) {
        if (log.displayUnreachable) {
            std::fputs(kNoDisplay, stderr);
        } else {
            // The plugin's reason where it gave one, else the first line of Qt's own.
            const QString reason = log.messages.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0)
                                                          : log.messages.join(QLatin1String("; "));
            std::fprintf(stderr, "portulon: cannot start: %s\n", qPrintable(reason));
        }
        std::_Exit(1);
    }
    if (platform) {
        log.messages.append(message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool NoDisplayNamed()
{
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

struct TApplication::Impl {
    // The program takes no command line: Qt sees the program's name alone.
    int argc = 1;
    char name[9] = "portulon";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

TApplication::TApplication() : impl_(std::make_unique<Impl>())
{
}

TApplication::~TApplication() = default;

void TApplication::Initialize(TDisplay display)
{
    if (impl_->application)
        return;
    if (display == TDisplay::Offscreen) {
        // A platform named by hand (to watch a test on a display) is the caller's choice.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (NoDisplayNamed()) {
        std::fputs(kNoDisplay, stderr);
        std::exit(1);
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessage);
    impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv);
    qInstallMessageHandler(previous);
    // Messages held back during a start that went well are the platform's routine chatter.
    StartupLog() = {};
}

int TApplication::Run(TForm& mainForm)
{
    mainForm.Show();
    return QApplication::exec();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}
