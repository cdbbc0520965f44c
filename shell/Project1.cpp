#include "Unit1.h"
#include "pubkey/Generator.h"

#include <QApplication>
#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

// Until the window is on the screen, Qt's messages are held back, so that a
// failure to open it gives one line naming the reason and exit code 1 instead
// of Qt's abort. The reason is the fatal message, except that when no
// platform plugin could start, the fatal message only says so, and the
// plugin's own warning ("could not connect to display") says why.
struct HeldMessage {
    QByteArray category;
    QByteArray text;
};
QList<HeldMessage> startupMessages;

QByteArray firstLine(const QByteArray &text)
{
    const qsizetype end = text.indexOf('\n');
    return (end < 0 ? text : text.left(end)).trimmed();
}

QByteArray failureReason(const QByteArray &fatal)
{
    if (fatal.contains("no Qt platform plugin could be initialized")) {
        for (const HeldMessage &message : std::as_const(startupMessages))
            if (message.category.startsWith("qt.qpa") && !message.text.isEmpty())
                return message.text;
    }
    const QByteArray reason = firstLine(fatal);
    return reason.isEmpty() ? QByteArrayLiteral("the platform plugin gave no reason") : reason;
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text = message.toLocal8Bit();
    if (type != QtFatalMsg) {
        startupMessages.append({QByteArray(context.category), firstLine(text)});
        return;
    }
    std::fprintf(stderr, "Project1: cannot open the window: %s\n", failureReason(text).constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    Generator generator;

    qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("cryptolab"));
    TForm1 form(generator);
    form.show();
    qInstallMessageHandler(nullptr);
    for (const HeldMessage &message : std::as_const(startupMessages))
        std::fprintf(stderr, "%s\n", message.text.constData());
    startupMessages.clear();
    return app.exec();
}
