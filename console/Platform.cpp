#include "Platform.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

namespace {

// A standard stream as the program writes it: to a console, in characters;
// else its bytes through the C runtime.
struct Stream {
    HANDLE console = nullptr;   // when the stream is a console
    UINT codePage = CP_UTF8;    // of the bytes written to it
    std::string pending;        // the first bytes of a character not yet whole
};
Stream standardOutput, standardError;

Stream *streamOf(std::FILE *stream)
{
    return stream == stdout ? &standardOutput : stream == stderr ? &standardError : nullptr;
}

// The console behind a standard handle, or none for a file or a pipe.
HANDLE consoleBehind(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// How many bytes at the end of text begin a UTF-8 character they do not
// finish: 0 to 3.
std::size_t unfinishedTail(std::string_view text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

bool writeCharacters(Stream &stream, std::string_view bytes)
{
    std::string text;
    text.swap(stream.pending);
    text.append(bytes);
    if (stream.codePage == CP_UTF8) {
        const std::size_t tail = unfinishedTail(text);
        stream.pending.append(text.end() - static_cast<std::ptrdiff_t>(tail), text.end());
        text.resize(text.size() - tail);
    }
    if (text.empty())
        return true;
    const int size = MultiByteToWideChar(stream.codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(stream.codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(stream.console, wide.data() + done, piece, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// The console's output code page as the program found it, put back on the
// way out.
UINT foundCodePage = 0;

void putBackCodePage()
{
    if (foundCodePage != 0)
        SetConsoleOutputCP(foundCodePage);
}

BOOL WINAPI putBackOnSignal(DWORD)
{
    putBackCodePage();
    return FALSE; // and then end as the signal would
}

} // namespace

void prepareConsole()
{
    standardOutput.console = consoleBehind(STD_OUTPUT_HANDLE);
    standardError.console = consoleBehind(STD_ERROR_HANDLE);
    // The messages' line ends are LF, which a console shows as line ends
    // too; in text mode the C runtime would write in the ANSI code page.
    _setmode(_fileno(stderr), _O_BINARY);
    std::setvbuf(stderr, nullptr, _IOFBF, 4096);
    // What a console gets goes through WriteConsoleW and needs no code
    // page; a UTF-8 one is set all the same for anything written past
    // writeStream, and the one found put back at the end.
    foundCodePage = GetConsoleOutputCP(); // 0 without a console
    if (foundCodePage != 0 && foundCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(putBackCodePage);
        SetConsoleCtrlHandler(putBackOnSignal, TRUE);
    } else {
        foundCodePage = 0;
    }
}

bool writeStream(std::FILE *stream, std::string_view bytes)
{
    Stream *own = streamOf(stream);
    if (!own || !own->console)
        return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    std::fflush(stream); // what the C runtime holds goes first
    return writeCharacters(*own, bytes);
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
    standardOutput.codePage = windows1251 ? 1251 : CP_UTF8;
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

bool writeStream(std::FILE *stream, std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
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
