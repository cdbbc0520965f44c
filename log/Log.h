#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One protocol line put together from pieces: texts, numbers in plain
// decimal, and room for a caller to fill (the cells of a row).
//
// The line lives in a buffer on the stack while it fits, which every line of
// the program does (the longest, a row with its label, is 56 bytes); only a
// longer one moves to the heap, so that a DES click's 109 lines allocate
// nothing (bench/core_bench times a click).
class LineBuilder {
public:
    LineBuilder() = default;
    LineBuilder(const LineBuilder &) = delete;
    LineBuilder &operator=(const LineBuilder &) = delete;

    LineBuilder &append(std::string_view text)
    {
        std::copy(text.begin(), text.end(), extend(text.size()));
        return *this;
    }

    LineBuilder &append(std::integral auto number)
    {
        constexpr std::size_t maxDigits = 20; // "-9223372036854775808", "18446744073709551615"
        char *start = extend(maxDigits);
        const char *end = std::to_chars(start, start + maxDigits, number).ptr;
        size_ -= maxDigits - static_cast<std::size_t>(end - start);
        return *this;
    }

    // Makes the line size characters longer and returns where they start, for
    // the caller to write. One byte of scratch follows them, so that a writer
    // may store whole words whose last byte the next write overwrites.
    char *extend(std::size_t size)
    {
        if (size_ + size + 1 > capacity_) [[unlikely]]
            moveToHeap(size_ + size + 1);
        char *start = data_ + size_;
        size_ += size;
        return start;
    }

    std::string_view text() const { return {data_, size_}; }

private:
    [[gnu::noinline]] void moveToHeap(std::size_t needed)
    {
        const std::size_t capacity = std::max(needed, 2 * capacity_);
        // Left uninitialised, as make_unique_for_overwrite would, which the
        // C++ library of the page's compiler lacks.
        std::unique_ptr<char[]> heap(new char[capacity]);
        std::copy_n(data_, size_, heap.get());
        heap_ = std::move(heap);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    std::array<char, 128> stack_;
    std::unique_ptr<char[]> heap_;
    char *data_ = stack_.data();
    std::size_t size_ = 0;
    std::size_t capacity_ = stack_.size();
};

// The protocol sink every demonstration writes to: an ordered list of lines
// that only grows at its end. A line is UTF-8 text without a line break; it
// may be empty. The window shows the lines in its memo, the console prints
// them, and tests keep them in a vector.
class Log {
public:
    virtual ~Log() = default;

    // Appends one line; it is in the log when add() returns.
    void add(std::string_view line) { append(line); }

    // Appends a fixed text followed directly by a number in plain decimal,
    // the form of most protocol lines ("M1=104").
    void add(std::string_view text, std::int64_t number)
    {
        LineBuilder line;
        append(line.append(text).append(number).text());
    }

private:
    virtual void append(std::string_view line) = 0;
};
