#pragma once

#include "Ascii.h"

#include <string>
#include <string_view>

// What a page's running header or footer is made of, told apart from a
// protocol's lines: the same on every page but for its numbers (the page's,
// a date, a time, "1/3"), and words.

// The line with each run of digits as one '#'.
inline std::string withoutNumbers(std::string_view text)
{
    std::string masked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = isAsciiDigit(text[i]);
        if (!digit)
            masked += text[i];
        else if (i == 0 || !isAsciiDigit(text[i - 1]))
            masked += '#';
    }
    return masked;
}

// Whether a line has words, as a header or footer has (a date and a title,
// an address and the page's count): letters, and a blank between them,
// where a row of bits has no letter and a protocol's number line no blank.
inline bool hasWords(std::string_view text)
{
    std::size_t letters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            ++letters;
        else if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size())
            ++letters, ++i; // a Cyrillic letter's two bytes
    }
    const std::size_t first = text.find_first_not_of(' ');
    return letters >= 2 && first != std::string_view::npos && text.find(' ', first) != std::string_view::npos;
}
