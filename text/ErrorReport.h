#pragma once

#include <string>
#include <string_view>

// The text of the error report for an error's message: the message with a
// full stop appended, unless it is empty or already ends in a full stop or in
// a character below it ('-', ',', a blank, ...).
inline std::string errorReportText(std::string_view message)
{
    std::string text(message);
    // Compared as a byte: the last byte of a multi-byte UTF-8 character is
    // above '.', like the character itself in any code page.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}
