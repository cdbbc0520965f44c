#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The few things the console does differently from one system to another.
// Everything else goes through the C++ standard library.

// The arguments after the program name, as UTF-8 on every system. On Windows
// they are read again as UTF-16 from the command line, since argv holds them
// in the ANSI code page, where "Эль-Гаммаля" may not survive; elsewhere they
// are recoded from the locale's character set when that is Windows-1251.
std::vector<std::string> commandLineArguments(int argc, char **argv);

// Whether messages for the user's terminal go out in Windows-1251: when the
// locale's character set is that code page. Call after commandLineArguments.
bool messagesInWindows1251();

// Makes standard output take the program's bytes as they are: on Windows
// binary mode (no second CR before LF) and, on a console, the code page of
// the bytes written (UTF-8, or 1251). Nothing to do elsewhere.
void prepareStandardOutput(bool windows1251);

// Opens a file named in UTF-8, as commandLineArguments gives it, for reading
// bytes: through its UTF-16 name on Windows, in the locale's character set
// elsewhere.
std::FILE *openForReading(const std::string &name);
