/*
 * Supplies the Windows and non-Windows versions of argument reading and output setup, one pair
 * chosen at compile time.
 */
#include "Platform.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

std::vector<std::string> commandLineArguments(int, char **)
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        // With length -1 the size counts the closing zero: "Эль" gives 7, so the string holds 6
        // bytes.
        std::string arg(size > 0 ? size - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
}

void prepareStandardOutput(bool windows1251)
{
    _setmode(_fileno(stdout), _O_BINARY);
    // Files and pipes have no code page to set.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR)
        SetConsoleOutputCP(windows1251 ? 1251 : CP_UTF8);
}

#else

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    // argc must be at least 1, or the range runs backwards.
    return std::vector<std::string>(argv + 1, argv + argc);
}

void prepareStandardOutput(bool)
{
}

#endif
