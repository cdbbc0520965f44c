#include "Translation.h"
#include "Unit1.h"
#include "WindowArguments.h"
#include "pubkey/Generator.h"
#include "text/Translate.h"
#include "text/Windows1251.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

// A UTF-8 text for the terminal: in Windows-1251 when that is the locale's
// character set, as it is for a Russian locale of that code page.
std::string forTerminal(const std::string &text)
{
    if (localeIsWindows1251()) {
        if (std::optional<std::string> bytes = toWindows1251(text))
            return *bytes;
    }
    return text;
}

// Writes "Project1: " and the message to stderr, as one line.
void sayError(const std::string &message)
{
    const std::string line = forTerminal(std::string(windowProgramName) + ": " + message + "\n");
    std::fputs(line.c_str(), stderr);
}

// Until the window is on the screen, Qt's messages are held back, so that a
// failure to open it gives one line naming the reason and exit code 1 instead
// of Qt's abort. The reason is the fatal message, except that when no
// platform plugin could start, the fatal message only says so, and the
// plugin's own warning ("could not connect to display") says why.
struct HeldMessage {
    QtMsgType type;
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
    return reason.isEmpty() ? QByteArray(tr("the platform plugin gave no reason")) : reason;
}

// Qt's reason as the user reads it: the commonest, no display to connect
// to, said in the user's language with Qt's English words beside it; in
// English Qt's words say it alone.
std::string shownReason(const QByteArray &reason)
{
    constexpr const char *noDisplay = N_("no access to a display ({1})");
    if (reason.startsWith("could not connect to display") && std::string_view(tr(noDisplay)) != noDisplay)
        return fill(tr(noDisplay), {reason.constData()});
    return reason.toStdString();
}

[[noreturn]] void failToOpen(const QByteArray &reason)
{
    sayError(fill(tr("cannot open the window: {1}. Without a window the console prints the protocols: {2}"),
                  {shownReason(reason), "cryptolab des rsa elgamal"}));
    std::fflush(stderr);
    std::_Exit(1);
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // UTF-8, as every message of the program is until it is written out.
    const QByteArray text = message.toUtf8();
    if (type != QtFatalMsg) {
        startupMessages.append({type, QByteArray(context.category), firstLine(text)});
        return;
    }
    failToOpen(failureReason(text));
}

// Makes the window's native handle. A platform plugin that cannot make the
// window asked for says so with a warning as it makes it (vkkhrdisplay, which
// paints only Vulkan surfaces, makes one nothing is ever drawn on); the window
// would never appear while the program waited for input. Any warning the
// plugin gives here is therefore the reason the window cannot open.
void createNativeWindow(QWidget &form)
{
    const qsizetype before = startupMessages.size();
    static_cast<void>(form.winId()); // made on first asking
    for (qsizetype at = before; at < startupMessages.size(); ++at)
        if (startupMessages[at].type != QtDebugMsg && startupMessages[at].type != QtInfoMsg &&
            !startupMessages[at].text.isEmpty())
            failToOpen(startupMessages[at].text);
    if (!form.windowHandle() || !form.windowHandle()->handle())
        failToOpen(QByteArray(tr("the platform plugin made no native window")));
}

// Prints --help or --version; exit code 1 when stdout cannot take it.
int printText(const std::string &text)
{
    if (std::fputs(forTerminal(text).c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        sayError(fill(tr("write error: {1}"), {systemText(std::strerror(errno))}));
        return 1;
    }
    return 0;
}

// Reads the command line, then opens the window and runs it until it closes;
// the exit code.
int runWindow(int argc, char *argv[])
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = parseWindowArguments(args);
    if (const auto *error = std::get_if<UsageError>(&parsed)) {
        sayError(error->message);
        return 2;
    }
    const WindowRequest &request = std::get<WindowRequest>(parsed);
    if (request.action == WindowRequest::Action::Help)
        return printText(windowHelpText(programCommands()));
    if (request.action == WindowRequest::Action::Version)
        return printText(windowVersionText());

    // Qt reads its own options; ours are not shown to it.
    std::vector<char *> qtArgv{argv[0]};
    for (const std::size_t at : request.qtArguments)
        qtArgv.push_back(argv[at + 1]);
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);

    Generator generator;

    qInstallMessageHandler(startupMessageHandler);
    QApplication app(qtArgc, qtArgv.data());
    QGuiApplication::setDesktopFileName(QStringLiteral("cryptolab"));
    installQtTranslation();
    TForm1 form(generator);
    if (request.variant)
        form.setVariant(*request.variant);
    createNativeWindow(form);
    form.show();
    qInstallMessageHandler(nullptr);
    for (const HeldMessage &message : std::as_const(startupMessages))
        std::fprintf(stderr, "%s\n", message.text.constData());
    startupMessages.clear();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Only running out of memory throws here; no exception crosses the
    // event loop, where every click's errors are caught.
    try {
        initTranslations();
        return runWindow(argc, argv);
    } catch (const std::exception &error) {
        sayError(error.what());
        return 1;
    }
}
