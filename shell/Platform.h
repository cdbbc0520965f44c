#pragma once

#include <string>
#include <vector>

// The few things the console does differently from one system to another.
// Everything else goes through the C++ standard library.

// The arguments after the program name, as UTF-8 on every system: on
// Windows they are read again as UTF-16 from the command line, since argv
// holds them in the ANSI code page, where "Эль-Гаммаля" may not survive.
std::vector<std::string> commandLineArguments(int argc, char **argv);

// Makes standard output take the program's bytes as they are: on Windows
// binary mode (no second CR before LF) and, on a console, the code page of
// the bytes written (UTF-8, or 1251). Nothing to do elsewhere.
void prepareStandardOutput(bool windows1251);
