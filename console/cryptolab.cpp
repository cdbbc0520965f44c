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

// What a double click in Explorer shows: what the program is and how it is
// run, short enough for the console that opens, then a wait for Enter.
constexpr const char *doubleClickScreen =
    N_("cryptolab prints the step-by-step protocols of the cryptography lab's\n"
       "worked examples, DES, RSA and ElGamal, for a student's variant, and\n"
       "checks students' reports.\n"
       "\n"
       "It runs from a command line: open its folder in Explorer, type cmd in\n"
       "the address bar and press Enter, then type, for instance,\n"
       "    cryptolab --variant 105 des rsa elgamal\n"
       "and for all it does\n"
       "    cryptolab --help\n"
       "\n"
       "The program's window, with its buttons, is the page cryptolab.html\n"
       "beside it: open it with a double click.\n");

int run(const std::vector<std::string> &arguments)
{
    const ConsoleStreams streams{stdout,          stderr, messagesInWindows1251(), prepareStandardOutput,
                                 openForReading, unmatchedPatternsStay()};
    // Double-clicked in Explorer, the program has a console of its own that
    // closes as it ends: it says what it is and how it is run instead of a
    // usage error, and keeps the console open until Enter is pressed, so
    // that it can be read.
    if (arguments.empty() && ownsItsConsole()) {
        prepareStandardOutput(false);
        const std::string screen =
            std::string(tr(doubleClickScreen)) + "\n" + std::string(tr("Press Enter to close this window.")) + "\n";
        writeStream(stdout, streams.messagesInWindows1251 ? toWindows1251(screen).value_or(screen) : screen);
        std::fflush(stdout);
        waitForEnter();
        return 0;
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
