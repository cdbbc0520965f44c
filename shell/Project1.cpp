#include "Unit1.h"
#include "pubkey/Generator.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>

namespace {

// Until the window system is up, Qt's messages are held back: a failure to
// start then gives one line and exit code 1 instead of Qt's abort.
QByteArray startupWarnings;

void startupMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QByteArray text = message.toLocal8Bit();
    if (type == QtFatalMsg) {
        const qsizetype end = text.indexOf('\n');
        std::fprintf(stderr, "Project1: cannot open the window: %s\n", text.left(end).constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    startupWarnings += text + '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    Generator generator;

    qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    std::fputs(startupWarnings.constData(), stderr);

    TForm1 form(generator);
    form.show();
    return app.exec();
}
