#pragma once

#include <algorithm>
#include <string_view>

// The ASCII characters of the program's own words, numbers and options, as
// people type them: digits, and Latin letters in either case.

constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the text is digits and nothing else, and some.
inline bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

constexpr char latinLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a and b are the same text but for the case of Latin letters, as
// the console's names and options are compared.
inline bool equalIgnoringLatinCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return latinLower(x) == latinLower(y); });
}
