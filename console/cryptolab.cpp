#include "Console.h"
#include "Platform.h"
#include "commands/Commands.h"
#include "text/Translate.h"
#include "text/Windows1251.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

int run(const std::vector<std::string> &arguments)
{
    const ConsoleStreams streams{stdout,          stderr, messagesInWindows1251(), prepareStandardOutput,
                                 openForReading, unmatchedPatternsStay()};
    // Double-clicked in Explorer, the program has a console of its own that
    // closes as it ends: it shows its help instead of a usage error and keeps
    // the console open until Enter is pressed, so that it can be read.
    if (arguments.empty() && ownsItsConsole()) {
        const std::string_view help[] = {"--help"};
        const int status = runConsole(programCommands(), help, streams);
        const std::string prompt = "\n" + std::string(tr("Press Enter to close this window.")) + "\n";
        std::fputs(streams.messagesInWindows1251 ? toWindows1251(prompt).value_or(prompt).c_str() : prompt.c_str(),
                   stdout);
        std::fflush(stdout);
        waitForEnter();
        return status;
    }
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    return runConsole(programCommands(), args, streams);
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t **argv)
#else
int main(int argc, char **argv)
#endif
{
    initTranslations();
    prepareConsole();
    return run(commandLineArguments(argc, argv));
}
