#include "Utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// Decodes the character at text[pos] and moves pos past it; nothing on a
// malformed, overlong or surrogate sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t &pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int length;
    char32_t c;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i, ++pos) {
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
            return std::nullopt;
        c = c << 6 | (static_cast<unsigned char>(text[pos]) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return c;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// Whether a character of two bytes stands at pos: from C2 up, never overlong.
inline bool twoBytes(std::string_view text, std::size_t pos)
{
    if (pos + 1 >= text.size())
        return false;
    const auto lead = static_cast<unsigned char>(text[pos]);
    return lead >= 0xC2 && lead <= 0xDF && continuesCharacter(text[pos + 1]);
}

} // namespace

bool isUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        // The common case, ASCII, eight bytes at a time without decoding; in
        // a word that also holds others, those before the first of them.
        std::uint64_t word = 0;
        if (pos + sizeof word <= text.size()
            && (std::memcpy(&word, text.data() + pos, sizeof word), (word & 0x8080808080808080u) == 0)) {
            pos += sizeof word;
        } else if (static_cast<unsigned char>(text[pos]) < 0x80) {
            if constexpr (std::endian::native == std::endian::little)
                pos += pos + sizeof word <= text.size()
                           ? static_cast<std::size_t>(std::countr_zero(word & 0x8080808080808080u)) / 8
                           : 1;
            else
                ++pos;
        } else if (twoBytes(text, pos)) {
            // Cyrillic, most of a Russian report's text, a word of it at once.
            do
                pos += 2;
            while (twoBytes(text, pos));
        } else if (!decodeUtf8(text, pos)) {
            return false;
        }
    }
    return true;
}

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return !continuesCharacter(byte); }));
}
