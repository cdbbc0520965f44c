#include "Platform.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// MinGW-w64's start-up code expands the arguments' wildcards when this is
// set (the C runtime's own expansion, as Microsoft's setargv gives).
extern "C" {
int _dowildcard = -1;
}

std::vector<std::string> commandLineArguments(int argc, wchar_t **argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? size - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), size, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    return args;
}

bool unmatchedPatternsStay()
{
    return true;
}

void prepareConsole()
{
    SetConsoleOutputCP(CP_UTF8); // fails, and changes nothing, without a console
    // In text mode the C runtime writes to a console in the ANSI code page,
    // whatever the console's; the messages' line ends are LF, which a
    // console shows as line ends too.
    _setmode(_fileno(stderr), _O_BINARY);
    // Unbuffered, it would write a byte at a time, and a console takes the
    // bytes of one UTF-8 character apart; each message is flushed whole.
    std::setvbuf(stderr, nullptr, _IOFBF, 4096);
}

bool ownsItsConsole()
{
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

bool messagesInWindows1251()
{
    return false;
}

void prepareStandardOutput(bool windows1251)
{
    _setmode(_fileno(stdout), _O_BINARY);
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR)
        SetConsoleOutputCP(windows1251 ? 1251 : CP_UTF8);
}

std::FILE *openForReading(const std::string &name)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, nullptr, 0);
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name.c_str(), -1, wide.data(), size);
    return _wfopen(wide.c_str(), L"rb");
}

std::optional<std::uint64_t> regularFileSize(std::FILE *file)
{
    struct __stat64 status;
    const int descriptor = _fileno(file);
    if (descriptor < 0 || _fstat64(descriptor, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

#else

#include "text/Windows1251.h"

#include <optional>
#include <sys/stat.h>

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (localeIsWindows1251()) {
        for (std::string &arg : args) {
            if (std::optional<std::string> utf8 = fromWindows1251(arg))
                arg = std::move(*utf8);
        }
    }
    return args;
}

bool messagesInWindows1251()
{
    return localeIsWindows1251();
}

bool unmatchedPatternsStay()
{
    return false;
}

void prepareConsole()
{
}

bool ownsItsConsole()
{
    return false;
}

void prepareStandardOutput(bool)
{
}

std::FILE *openForReading(const std::string &name)
{
    if (localeIsWindows1251()) {
        if (const std::optional<std::string> bytes = toWindows1251(name))
            return std::fopen(bytes->c_str(), "rb");
    }
    return std::fopen(name.c_str(), "rb");
}

std::optional<std::uint64_t> regularFileSize(std::FILE *file)
{
    struct stat status;
    const int descriptor = fileno(file);
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

#endif

void waitForEnter()
{
    for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
    }
}
