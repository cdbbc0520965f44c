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

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>
#include <cstdint>
#include <optional>
#include <string>

namespace {

#ifdef CRYPTOLAB_FORK
// The documents are read by child processes, each forked when a document
// finds the others busy and kept for the run: a fork for each document
// would cost more than reading most of them. A child takes a document at a
// time over a socket and answers with its text; one that takes it past the
// time limit, or ends it (a crash, the memory limit), is that document's
// trouble, and the next document it would have read is read by a child
// forked anew.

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

// Reads size bytes into data before the deadline, if any (what has come
// by then is read even past it); false on the end of the stream, an error
// or the deadline.
using Clock = std::chrono::steady_clock;
bool receiveAll(int fd, void *data, std::size_t size, std::optional<Clock::time_point> deadline)
{
    char *at = static_cast<char *>(data);
    while (size > 0) {
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
            pollfd ready{fd, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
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

// One child and the document it reads, if any.
class Reader {
public:
    Reader() = default;
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    ~Reader() { stop(); }

    bool busy() const { return busy_; }

    // Gives the child a document, starting one if there is none; false when
    // no child could be started.
    bool give(std::string_view bytes, DocumentFormat format, std::size_t largest)
    {
        if (!running() && !start())
            return false;
        busy_ = true;
        pdf_ = format == DocumentFormat::Pdf;
        const char code = static_cast<char>(format);
        const std::uint64_t most = largest;
        sent_ = sendAll(fd_, &code, 1) && sendAll(fd_, &most, sizeof most) && sendString(fd_, bytes);
        // From the document given: the time it takes to read it.
        deadline_ = Clock::now() + std::chrono::seconds(documentSeconds);
        return true;
    }

    // The text of the document given, or why there is none.
    DocumentText take()
    {
        busy_ = false;
        DocumentText read;
        read.pageLayout = pdf_;
        if (!sent_) {
            stop();
            read.trouble = documentTrouble::readerFailed();
            return read;
        }
        // The first byte of the answer says the document is read; the rest
        // is its text on its way, however long the caller took to ask.
        char layout = 0;
        if (receiveAll(fd_, &layout, 1, deadline_) && receiveString(fd_, read.text, std::nullopt)
            && receiveString(fd_, read.trouble, std::nullopt)) {
            read.pageLayout = layout != 0;
            return read;
        }
        const bool slow = Clock::now() >= deadline_;
        stop();
        read.text.clear();
        read.trouble = slow ? documentTrouble::tooSlow() : documentTrouble::readerFailed();
        return read;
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
    bool busy_ = false;
    bool sent_ = false;
    bool pdf_ = false;
    Clock::time_point deadline_;
};

// As many children as the computer has cores, up to a few: a teacher's
// folder of PDFs is read side by side, each child's memory limited as one.
std::size_t readerCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 1, 4);
}
#else
class Reader;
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

struct ContainedReaders::Impl {
#ifdef CRYPTOLAB_FORK
    std::vector<std::unique_ptr<Reader>> readers;
#endif
    // The documents given and not yet taken, the oldest first: the reader
    // of each, or its text where it was read here.
    struct Given {
        Reader *reader = nullptr;
        DocumentText read;
    };
    std::deque<Given> given;
};

ContainedReaders::ContainedReaders() : impl_(std::make_unique<Impl>()) {}

ContainedReaders::~ContainedReaders() = default;

bool ContainedReaders::full() const
{
    const auto reading = std::count_if(impl_->given.begin(), impl_->given.end(),
                                       [](const Impl::Given &given) { return given.reader != nullptr; });
#ifdef CRYPTOLAB_FORK
    return static_cast<std::size_t>(reading) >= readerCount();
#else
    return reading > 0 || !impl_->given.empty();
#endif
}

void ContainedReaders::give(std::string_view bytes, DocumentFormat format, std::size_t largest)
{
#ifdef CRYPTOLAB_FORK
    // Readied before a child is forked, it inherits what every document
    // would set up again.
    prepareDocumentReading(format);
    std::vector<std::unique_ptr<Reader>> &readers = impl_->readers;
    if (readers.size() == readerCount() && full()) {
        // Every child busy: the oldest document's text is taken now, kept
        // for its turn, and its child reads this one.
        Impl::Given &oldest = *std::find_if(impl_->given.begin(), impl_->given.end(),
                                            [](const Impl::Given &given) { return given.reader != nullptr; });
        oldest.read = oldest.reader->take();
        oldest.reader = nullptr;
    }
    auto idle = std::find_if(readers.begin(), readers.end(), [](const auto &reader) { return !reader->busy(); });
    if (idle == readers.end() && readers.size() < readerCount())
        idle = readers.insert(readers.end(), std::make_unique<Reader>());
    if (idle != readers.end() && (*idle)->give(bytes, format, largest)) {
        impl_->given.push_back({idle->get(), {}});
        return;
    }
#endif
    impl_->given.push_back({nullptr, documentText(bytes, format, largest)});
}

DocumentText ContainedReaders::take()
{
    Impl::Given oldest = std::move(impl_->given.front());
    impl_->given.pop_front();
#ifdef CRYPTOLAB_FORK
    if (oldest.reader)
        return oldest.reader->take();
#endif
    return std::move(oldest.read);
}
