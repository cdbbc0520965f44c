#include "Console.h"
#include "Platform.h"
#include "commands/Commands.h"
#include "text/Translate.h"

#include <string>
#include <string_view>
#include <vector>

int main(int argc, char **argv)
{
    initTranslations();
    const std::vector<std::string> arguments = commandLineArguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    return runConsole(programCommands(), args,
                      {stdout, stderr, messagesInWindows1251(), prepareStandardOutput, openForReading});
}
