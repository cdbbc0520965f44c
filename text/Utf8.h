#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8, the program's own encoding of text, in one place: what is well
// formed, a character decoded or appended, and how many characters a text
// has (what a terminal's column or a finding's length counts).

// Whether text is well-formed UTF-8: no stray, overlong or surrogate
// sequences.
bool isUtf8(std::string_view text);

// Decodes the character at text[pos] and moves pos past it; nothing on a
// malformed, overlong or surrogate sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t &pos);

// A code point appended in UTF-8.
void appendUtf8(std::string &out, char32_t c);

// Whether the byte continues a character rather than begins one.
constexpr bool continuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The characters of a UTF-8 text: its bytes that begin one.
std::size_t characterCount(std::string_view text);
