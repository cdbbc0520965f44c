#include "Contained.h"

#include "text/Translate.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define CRYPTOLAB_FORK 1
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <string>

namespace {

#ifdef CRYPTOLAB_FORK
// The child's answer on the pipe: the layout flag, then the text and the
// trouble, each after its length.
void writeAll(int fd, const void *data, std::size_t size)
{
    const char *at = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            _exit(3);
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void writeString(int fd, const std::string &text)
{
    const std::uint64_t size = text.size();
    writeAll(fd, &size, sizeof size);
    writeAll(fd, text.data(), text.size());
}

[[noreturn]] void readInChild(int fd, std::string_view bytes, DocumentFormat format, std::size_t largest)
{
    rlimit cpu{documentSeconds, documentSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A sanitizer's shadow memory is data too, and larger than any limit.
    rlimit data{documentMemory, documentMemory};
    setrlimit(RLIMIT_DATA, &data);
#endif
    DocumentText read;
    try {
        read = documentText(bytes, format, largest);
    } catch (const std::bad_alloc &) {
        read = {{}, tr("is too large for the memory a document may take"), false};
    }
    const char layout = read.pageLayout ? 1 : 0;
    writeAll(fd, &layout, 1);
    writeString(fd, read.text);
    writeString(fd, read.trouble);
    _exit(0);
}

// Reads the child's answer until it is whole or the wall-clock limit
// passes; whether it is whole.
bool readAnswer(int fd, std::string &answer)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2 * documentSeconds);
    char piece[64 * 1024];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        const ssize_t got = read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        answer.append(piece, static_cast<std::size_t>(got));
    }
}

// The answer taken apart; false when it is not whole.
bool parseAnswer(std::string_view answer, DocumentText &read)
{
    if (answer.empty())
        return false;
    read.pageLayout = answer[0] != 0;
    answer.remove_prefix(1);
    for (std::string *part : {&read.text, &read.trouble}) {
        std::uint64_t size = 0;
        if (answer.size() < sizeof size)
            return false;
        std::memcpy(&size, answer.data(), sizeof size);
        answer.remove_prefix(sizeof size);
        if (answer.size() < size)
            return false;
        part->assign(answer.substr(0, size));
        answer.remove_prefix(size);
    }
    return answer.empty();
}
#endif

} // namespace

namespace documentTrouble {

std::string tooSlow()
{
    return fill(tr("takes longer than {1} s to read: such a document is not checked"), {std::to_string(documentSeconds)});
}

std::string readerFailed()
{
    return tr("makes the reader of documents fail: a damaged document, or one made to do harm; it is not checked");
}

} // namespace documentTrouble

DocumentText containedDocumentText(std::string_view bytes, DocumentFormat format, std::size_t largest)
{
#ifdef CRYPTOLAB_FORK
    int fds[2];
    if (pipe(fds) != 0)
        return documentText(bytes, format, largest);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return documentText(bytes, format, largest);
    }
    if (child == 0) {
        close(fds[0]);
        readInChild(fds[1], bytes, format, largest);
    }
    close(fds[1]);
    std::string answer;
    const bool whole = readAnswer(fds[0], answer);
    close(fds[0]);
    if (!whole)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    DocumentText read;
    if (whole && WIFEXITED(status) && WEXITSTATUS(status) == 0 && parseAnswer(answer, read))
        return read;
    const bool slow = !whole || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL));
    return {{}, slow ? documentTrouble::tooSlow() : documentTrouble::readerFailed(), format == DocumentFormat::Pdf};
#else
    return documentText(bytes, format, largest);
#endif
}
