#pragma once

#include "log/Log.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A C stream behind a buffer of its own (one fwrite for many short lines),
// which remembers why its first write failed. Being buffered, a failure may
// show only when the stream is flushed.
class Output {
public:
    explicit Output(std::FILE *stream) : stream_(stream), buffer_(capacity) {}

    // Writes bytes and then more, as one piece when they fit the buffer.
    void write(std::string_view bytes, std::string_view more = {});
    void flush();
    // Flushes the stream; the reason of the first failure, or 0.
    int finish();

private:
    void fail();

    static constexpr std::size_t capacity = std::size_t{256} * 1024;

    std::FILE *stream_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

// Keeps every line, converted and terminated as asked, as the bytes an
// Output would be given.
class BytesLog final : public Log {
public:
    BytesLog(bool windows1251, bool crlf) : windows1251_(windows1251), lineEnd_(crlf ? "\r\n" : "\n") {}
    std::string bytes;

private:
    void append(std::string_view line) override;

    bool windows1251_;
    std::string_view lineEnd_;
};

// Writes every line, converted and terminated as asked.
class StreamLog final : public Log {
public:
    StreamLog(Output &out, bool windows1251, bool crlf)
        : out_(out), windows1251_(windows1251), lineEnd_(crlf ? "\r\n" : "\n")
    {
    }

private:
    void append(std::string_view line) override;

    Output &out_;
    bool windows1251_;
    std::string_view lineEnd_;
};

