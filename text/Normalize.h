#pragma once

#include <string>
#include <string_view>

// A UTF-8 text in Unicode's composed normal form (NFC): "ё" as one
// character, as Windows and Linux write it, whether it came so or as "е"
// and a combining diaeresis, as macOS keeps file names. By utf8proc, or in
// the page by the browser's String.normalize; a build without either (the
// Windows console, whose file names are composed already) keeps the text as
// it is, as it does bytes that are not UTF-8.
std::string composed(std::string_view utf8);
