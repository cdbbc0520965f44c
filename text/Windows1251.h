#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows-1251 is the code page of Russian Windows; the program's texts are
// UTF-8 and every one of them has a Windows-1251 form.

// The Windows-1251 bytes of a UTF-8 text; nothing when the text is not valid
// UTF-8 or holds a character that the code page lacks.
std::optional<std::string> toWindows1251(std::string_view utf8);

// The UTF-8 text of Windows-1251 bytes; nothing when they hold 0x98, the one
// byte the code page leaves unassigned.
std::optional<std::string> fromWindows1251(std::string_view bytes);

// Whether text is well-formed UTF-8: no stray, overlong or surrogate
// sequences.
bool isUtf8(std::string_view text);
