#pragma once

#include <algorithm>
#include <string_view>

// Whether a and b are the same text but for the case of Latin letters, as
// the console's names and options are compared.
inline bool equalIgnoringLatinCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}
