/*
 * Lines gather in one buffer, which goes to writeStream when the next piece would not fit.
 * Failures are only noted on the way; finish reports them and must come last, as destruction
 * flushes nothing.
 */
#include "Output.h"

#include "Platform.h"

#include "text/Windows1251.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

void Output::write(std::string_view bytes, std::string_view more)
{
    // An exact fit stays: 262140 bytes held plus 3 and a line end of 1 make 262144, the initial
    // size.
    if (used_ + bytes.size() + more.size() > buffer_.size()) {
        flush();
        // Growing may move the buffer, so it comes before data() is taken below.
        if (bytes.size() + more.size() > buffer_.size())
            buffer_.resize(bytes.size() + more.size());
    }
    char *end = std::copy(bytes.begin(), bytes.end(), buffer_.data() + used_);
    used_ = static_cast<std::size_t>(std::copy(more.begin(), more.end(), end) - buffer_.data());
}

void Output::flush()
{
    if (used_ != 0 && !writeStream(stream_, std::string_view(buffer_.data(), used_)))
        fail();
    // Emptied even after a failed write, since write counts on the room.
    used_ = 0;
    if (std::fflush(stream_) != 0)
        fail();
}

int Output::finish()
{
    flush();
    if (std::ferror(stream_))
        fail();
    // errno may have been 0 at the failure; EIO keeps the result nonzero.
    return failed_ ? (error_ ? error_ : EIO) : 0;
}

void Output::fail()
{
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

void BytesLog::append(std::string_view line)
{
    const std::optional<std::string> converted = windows1251_ ? toWindows1251(line) : std::nullopt;
    bytes.append(converted ? std::string_view(*converted) : line).append(lineEnd_);
}

void StreamLog::append(std::string_view line)
{
    if (windows1251_) {
        // Every text of the program has a Windows-1251 form; a line without
        // one is written as it stands rather than lost.
        const std::optional<std::string> bytes = toWindows1251(line);
        out_.write(bytes ? std::string_view(*bytes) : line, lineEnd_);
    } else {
        out_.write(line, lineEnd_);
    }
}
