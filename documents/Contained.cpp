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
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace {

#ifdef CRYPTOLAB_FORK
// The documents are read by one child process, forked at the first one and
// kept for the run: a fork for each document would cost more than reading
// most of them. The child takes a document at a time over a socket and
// answers with its text; one that takes it past the time limit, or ends it
// (a crash, the memory limit), is that document's trouble, and the next
// document is read by a child forked anew.

// Writes all of data; false when the other end is gone.
bool sendAll(int fd, const void *data, std::size_t size)
{
    const char *at = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t sent = send(fd, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        at += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool sendString(int fd, std::string_view text)
{
    const std::uint64_t size = text.size();
    return sendAll(fd, &size, sizeof size) && sendAll(fd, text.data(), text.size());
}

// Reads size bytes into data before the deadline, if any; false on the
// end of the stream, an error or the deadline.
using Clock = std::chrono::steady_clock;
bool receiveAll(int fd, void *data, std::size_t size, std::optional<Clock::time_point> deadline)
{
    char *at = static_cast<char *>(data);
    while (size > 0) {
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd ready{fd, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled <= 0)
                return false;
        }
        const ssize_t got = recv(fd, at, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool receiveString(int fd, std::string &text, std::optional<Clock::time_point> deadline)
{
    std::uint64_t size = 0;
    if (!receiveAll(fd, &size, sizeof size, deadline))
        return false;
    text.resize(size);
    return receiveAll(fd, text.data(), text.size(), deadline);
}

// The child: a document at a time, its format and the largest size first,
// then its bytes; the answer, its layout flag, text and trouble.
[[noreturn]] void serve(int fd)
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A sanitizer's shadow memory is data too, and larger than any limit.
    rlimit data{documentMemory, documentMemory};
    setrlimit(RLIMIT_DATA, &data);
#endif
    for (;;) {
        char format = 0;
        std::uint64_t largest = 0;
        std::string bytes;
        if (!receiveAll(fd, &format, 1, std::nullopt) || !receiveAll(fd, &largest, sizeof largest, std::nullopt)
            || !receiveString(fd, bytes, std::nullopt))
            _exit(0);
        DocumentText read;
        try {
            read = documentText(bytes, static_cast<DocumentFormat>(format), largest);
        } catch (const std::bad_alloc &) {
            read = {{}, tr("is too large for the memory a document may take"), false};
        }
        bytes = {};
        const char layout = read.pageLayout ? 1 : 0;
        if (!sendAll(fd, &layout, 1) || !sendString(fd, read.text) || !sendString(fd, read.trouble))
            _exit(0);
    }
}

class Reader {
public:
    ~Reader() { stop(); }

    // The document's text, or why there is none; nothing when no child
    // could be started.
    std::optional<DocumentText> read(std::string_view bytes, DocumentFormat format, std::size_t largest)
    {
        if (!running() && !start())
            return std::nullopt;
        const char code = static_cast<char>(format);
        const std::uint64_t most = largest;
        if (!sendAll(fd_, &code, 1) || !sendAll(fd_, &most, sizeof most) || !sendString(fd_, bytes)) {
            stop();
            return DocumentText{{}, documentTrouble::readerFailed(), format == DocumentFormat::Pdf};
        }
        // From the document given: the time it takes to read it.
        const auto deadline = Clock::now() + std::chrono::seconds(documentSeconds);
        DocumentText read;
        char layout = 0;
        if (receiveAll(fd_, &layout, 1, deadline) && receiveString(fd_, read.text, deadline)
            && receiveString(fd_, read.trouble, deadline)) {
            read.pageLayout = layout != 0;
            return read;
        }
        const bool slow = Clock::now() >= deadline;
        stop();
        return DocumentText{{}, slow ? documentTrouble::tooSlow() : documentTrouble::readerFailed(),
                            format == DocumentFormat::Pdf};
    }

private:
    bool running() const { return child_ > 0; }

    bool start()
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return false;
        const pid_t child = fork();
        if (child < 0) {
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (child == 0) {
            close(fds[0]);
            serve(fds[1]);
        }
        close(fds[1]);
        fd_ = fds[0];
        child_ = child;
        return true;
    }

    void stop()
    {
        if (!running())
            return;
        close(fd_);
        kill(child_, SIGKILL);
        while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
        }
        fd_ = -1;
        child_ = 0;
    }

    int fd_ = -1;
    pid_t child_ = 0;
};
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
    // Readied before the child is forked, it inherits what every document
    // would set up again.
    prepareDocumentReading(format);
    static Reader reader;
    if (std::optional<DocumentText> read = reader.read(bytes, format, largest))
        return *std::move(read);
#endif
    return documentText(bytes, format, largest);
}
