#pragma once

#include <string>
#include <string_view>

// A UTF-8 text with the capitals of the Latin and Russian alphabets as small
// letters (Ё as ё); every other byte as it is. The one case folding of the
// program's words that people type: a title's "ВАРИАНТ 97", a roster's
// "ФАЙЛ" column.
inline std::string lowerCase(std::string_view text)
{
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c >= 'A' && c <= 'Z') {
            lower += static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xD0 && next >= 0x90 && next <= 0xAF) { // А..Я: а..п are D0 B0..BF, р..я D1 80..8F
            lower += next < 0xA0 ? '\xD0' : '\xD1';
            lower += static_cast<char>(next < 0xA0 ? next + 0x20 : next - 0x20);
            ++i;
        } else if (c == 0xD0 && next == 0x81) { // Ё
            lower += "\xD1\x91";
            ++i;
        } else {
            lower += static_cast<char>(c);
        }
    }
    return lower;
}
