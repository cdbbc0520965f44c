/*
 * Passes the program's commands and arguments to runConsole, whose result becomes the exit status.
 */
#include "Commands.h"
#include "Console.h"

#include <string_view>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return runConsole(programCommands(), args, stdout, stderr);
}
