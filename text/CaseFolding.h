#pragma once

#include "Ascii.h"

#include <string>
#include <string_view>

// A UTF-8 text with the capitals of the Latin and Russian alphabets as small
// letters (Ё as ё); every other byte as it is. The one case folding of the
// program's words that people type: a title's "ВАРИАНТ 97", a roster's
// "ФАЙЛ" column. Names, which people type with ё or е ("Алёна", "Алена"),
// take both as е (yoAsYe).
inline std::string lowerCase(std::string_view text, bool yoAsYe = false)
{
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((c == 0xD0 && next == 0x81) || (c == 0xD1 && next == 0x91)) { // Ё, ё
            lower += yoAsYe ? "\xD0\xB5" : "\xD1\x91";
            ++i;
        } else if (c < 0x80) {
            lower += latinLower(static_cast<char>(c));
        } else if (c == 0xD0 && next >= 0x90 && next <= 0xAF) { // А..Я: а..п are D0 B0..BF, р..я D1 80..8F
            lower += next < 0xA0 ? '\xD0' : '\xD1';
            lower += static_cast<char>(next < 0xA0 ? next + 0x20 : next - 0x20);
            ++i;
        } else {
            lower += static_cast<char>(c);
        }
    }
    return lower;
}
