#include "Unit1.h"
#include "pubkey/Generator.h"

#include <QApplication>
#include <QByteArray>
#include <QByteArrayList>

#include <cstdio>
#include <cstdlib>

namespace {

// Until the window system is up, Qt's messages are held back: a failure to
// start then gives one line and exit code 1 instead of Qt's abort. The first
// warning says why ("could not connect to display"); the fatal message only
// that no platform plugin could be started.
QByteArrayList startupMessages;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QByteArray text = message.toLocal8Bit().trimmed();
    if (type != QtFatalMsg) {
        startupMessages += text;
        return;
    }
    const QByteArray reason = startupMessages.isEmpty() ? text.left(text.indexOf('\n')) : startupMessages.first();
    std::fprintf(stderr, "Project1: cannot open the window: %s\n", reason.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    Generator generator;

    qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    QGuiApplication::setDesktopFileName(QStringLiteral("cryptolab"));
    for (const QByteArray &message : startupMessages)
        std::fprintf(stderr, "%s\n", message.constData());

    TForm1 form(generator);
    form.show();
    return app.exec();
}
