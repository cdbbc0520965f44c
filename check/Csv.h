#pragma once

#include <string>
#include <string_view>

// Whether text is a number as the program writes one: an optional sign,
// decimal digits, maybe a fraction.
inline bool isWrittenNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "0" : text.substr(point + 1);
    return !whole.empty() && !fraction.empty() && whole.find_first_not_of("0123456789") == std::string_view::npos &&
           fraction.find_first_not_of("0123456789") == std::string_view::npos;
}

// A field of a CSV record as RFC 4180 writes it: in double quotes, doubled
// inside, when it holds a comma, a quote or a line break.
//
// Text from outside (a report's file name, a student's name) may begin as a
// spreadsheet formula does, "=HYPERLINK(...)" or "@SUM(...)", which Calc or
// Excel would run on opening the sheet. A field that begins with '=', '+',
// '-', '@', a tab or a carriage return and is not a number gets a leading
// apostrophe, as OWASP's advice on CSV injection has it, and is quoted: the
// spreadsheet shows it as text.
inline std::string csvField(std::string_view text)
{
    const bool formulaLike =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos && !isWrittenNumber(text);
    if (!formulaLike && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = formulaLike ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + "\"";
}
