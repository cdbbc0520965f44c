#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The few things the console does differently from one system to another.
// Everything else goes through the C++ standard library.

// The arguments after the program name, as UTF-8 on every system. On Windows
// they come as UTF-16 (the program starts at wmain), since the ANSI code page
// may not hold "Эль-Гаммаля", with the wildcards in them expanded by the
// start-up code as the console programs of Windows do: cmd and PowerShell
// pass "reports\*.txt" on as typed. Elsewhere the shell has expanded them,
// and the arguments are recoded from the locale's character set when that is
// Windows-1251.
#ifdef _WIN32
std::vector<std::string> commandLineArguments(int argc, wchar_t **argv);
#else
std::vector<std::string> commandLineArguments(int argc, char **argv);
#endif

// Whether a file name that still holds '*' or '?' is a pattern that matched
// no file: on Windows, where no file name can hold them and the start-up code
// leaves a pattern that matches nothing as it was.
bool unmatchedPatternsStay();

// Whether the program has a console of its own, which closes when it ends:
// on Windows, when it was started from Explorer rather than from cmd,
// PowerShell or a script, whose console it would share.
bool ownsItsConsole();

// Waits until the user presses Enter (or standard input ends).
void waitForEnter();

// Makes a console take the program's messages as they are written, UTF-8.
// On Windows a console shows bytes in its own code page (866 on a Russian
// system) and takes a character's bytes apart when they come one at a time:
// what goes to a console is written as its characters (writeStream), and
// the console's code page is put back as it was when the program ends, on
// every way out (a return, exit(), Ctrl+C or the window closed). Nothing to
// do elsewhere.
void prepareConsole();

// Writes bytes to a stream, as fwrite does; whether all were written. On
// Windows a console gets them as characters, whatever its code page: UTF-8,
// or Windows-1251 on standard output when that was asked for, a character
// whose bytes are split between two writes kept whole.
bool writeStream(std::FILE *stream, std::string_view bytes);

// Whether messages for the user's terminal go out in Windows-1251: when the
// locale's character set is that code page. Call after commandLineArguments.
bool messagesInWindows1251();

// Makes standard output take the program's bytes as they are: on Windows
// binary mode (no second CR before LF) and, on a console, the encoding of
// the bytes written (UTF-8, or Windows-1251), which writeStream reads them
// in. Nothing to do elsewhere.
void prepareStandardOutput(bool windows1251);

// Opens a file named in UTF-8, as commandLineArguments gives it, for reading
// bytes: through its UTF-16 name on Windows, in the locale's character set
// elsewhere.
std::FILE *openForReading(const std::string &name);

// The size of the regular file a stream reads, asked of the system rather
// than found by seeking to its end; nothing for a pipe, a device or a
// stream of no file.
std::optional<std::uint64_t> regularFileSize(std::FILE *file);
