#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
        std::string line(text);
        line += std::to_string(number);
        append(line);
    }

private:
    virtual void append(std::string_view line) = 0;
};
