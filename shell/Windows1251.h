#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Windows-1251 bytes of a UTF-8 text, the code page of Russian Windows;
// nothing when the text is not valid UTF-8 or holds a character that the code
// page lacks.
std::optional<std::string> toWindows1251(std::string_view utf8);
