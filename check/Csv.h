#pragma once

#include <string>
#include <string_view>

// A field of a CSV record as RFC 4180 writes it: in double quotes, doubled
// inside, when it holds a comma, a quote or a line break.
inline std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + "\"";
}
