/*
 * Converts text between UTF-8 and Windows-1251, by arithmetic for ASCII and the main Cyrillic
 * block and by one table for the bytes between. Both directions are all or nothing: a single
 * character or byte without a counterpart yields no text. On top of them stand the decoding of
 * input in a stated or detected encoding, the conversion of system messages, and the making of a
 * file's bytes, which on failure comes with a message naming the first character that does not
 * fit.
 */
#include "Windows1251.h"

#include "Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <clocale>
#include <langinfo.h>
#endif

namespace {

// Code points of the bytes 0x80 to 0xBF; 0 marks the one unassigned byte.
// 0xC0 to 0xFF are А to я, U+0410 to U+044F, in order.
constexpr std::array<char32_t, 64> upperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

std::optional<char> byteOf(char32_t c)
{
    // Returning here for ASCII also keeps U+0000 from matching the table's 0, which marks an
    // unassigned byte.
    if (c < 0x80)
        return static_cast<char>(c);
    if (c >= 0x0410 && c <= 0x044F)
        return static_cast<char>(0xC0 + (c - 0x0410));
    const auto it = std::find(upperHalf.begin(), upperHalf.end(), c);
    if (it == upperHalf.end())
        return std::nullopt;
    // The position in the table gives the byte: Ё, U+0401, is entry 40, so 0x80 + 40 is 0xA8.
    return static_cast<char>(0x80 + (it - upperHalf.begin()));
}


} // namespace

std::optional<std::string> toWindows1251(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> c = decodeUtf8(utf8, pos);
        const std::optional<char> byte = c ? byteOf(*c) : std::nullopt;
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

std::optional<std::string> fromWindows1251(std::string_view bytes)
{
    std::string utf8;
    utf8.reserve(2 * bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char32_t c = b < 0x80 ? b : b >= 0xC0 ? 0x0410 + (b - 0xC0) : upperHalf[b - 0x80];
        // Besides the unassigned byte 0x98, a zero byte in the input ends up here too, so text
        // holding one is refused.
        if (c == 0)
            return std::nullopt;
        appendUtf8(utf8, c);
    }
    return utf8;
}


DecodedText decodeText(std::string_view bytes, TextEncoding encoding)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    DecodedText decoded;
    decoded.marked = bytes.starts_with(mark);
    const std::string_view unmarked = decoded.marked ? bytes.substr(mark.size()) : bytes;
    // UTF-8 is tried first because its rules reject most other text, while Windows-1251 accepts
    // nearly any bytes and would hide the difference.
    if (encoding != TextEncoding::Windows1251 && isUtf8(unmarked)) {
        decoded.decoded = true;
        decoded.utf8 = unmarked;
    } else if (encoding != TextEncoding::Utf8) {
        // The whole input is converted, mark included: in this encoding those three bytes are the
        // ordinary characters п»ї.
        if (std::optional<std::string> text = fromWindows1251(bytes)) {
            decoded.decoded = decoded.windows1251 = true;
            decoded.converted = std::move(*text);
        }
    }
    return decoded;
}

std::string unencodableCharacter(std::string_view utf8)
{
    std::size_t line = 1;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> code = decodeUtf8(utf8, at);
        const std::string_view character = utf8.substr(start, at - start);
        // Malformed bytes have no code point to name, so they are passed over; if nothing else
        // fails, the general message at the end is returned.
        if (code && !toWindows1251(character)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(*code));
            return "символ «" + std::string(character) + "» (U+" + hex + ") в строке " + std::to_string(line)
                   + " нельзя записать в кодировке Windows-1251";
        }
        if (code == U'\n')
            ++line;
    }
    return "текст нельзя записать в кодировке Windows-1251";
}

bool localeIsWindows1251()
{
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    return false;
#else
    // Worked out once, on the first call, and kept. setlocale must come first, since nl_langinfo
    // describes the locale in force, and it changes the character type locale of the whole
    // process.
    static const bool windows1251 = [] {
        std::setlocale(LC_CTYPE, "");
        const std::string_view codeset = nl_langinfo(CODESET);
        return codeset == "CP1251" || codeset == "WINDOWS-1251" || codeset == "MS-CYRL";
    }();
    return windows1251;
#endif
}

std::string systemText(const char *text)
{
    if (localeIsWindows1251()) {
        // If the conversion fails, the bytes are returned as they came.
        if (std::optional<std::string> utf8 = fromWindows1251(text))
            return std::move(*utf8);
    }
    return text;
}

std::string withCrlf(std::string_view text)
{
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

WindowsFile windowsFile(std::string_view utf8)
{
    if (std::optional<std::string> bytes = toWindows1251(withCrlf(utf8)))
        return {std::move(bytes), {}};
    // The message is made from the text before carriage returns were added; they always encode, so
    // neither the character nor its line number differs.
    return {std::nullopt, unencodableCharacter(utf8)};
}
