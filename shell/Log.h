#pragma once

#include <algorithm>
#include <array>
#include <charconv>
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
        // Built on the stack when it fits, as every line of the program does.
        constexpr std::size_t maxDigits = 20; // "-9223372036854775808"
        std::array<char, 256> small;
        std::string large;
        char *line = small.data();
        if (text.size() + maxDigits > small.size()) {
            large.resize(text.size() + maxDigits);
            line = large.data();
        }
        const char *end = std::to_chars(std::copy(text.begin(), text.end(), line), line + text.size() + maxDigits,
                                        number).ptr;
        append(std::string_view(line, static_cast<std::size_t>(end - line)));
    }

private:
    virtual void append(std::string_view line) = 0;
};
