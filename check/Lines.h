#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// Lines as the checker compares them. A line's numbers are its runs of
// digits, each with the minus sign that stands before it as a sign (after a
// blank, '=', '(', ',', ':' or at the start, not after a digit or a letter),
// counted by value (0601 is 601, 117617.0 is 117617); its shape
// is the line with every number replaced by '#' and blanks and tabs left
// out. Two lines of one shape with other numbers are the same line with a
// wrong number; two lines with the same numbers and a slightly other shape
// are the same line in other words.

// Blanks, as the checker skips them: spaces and tabs.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The base of the checker's polynomial hashes: 2^64 over the golden ratio,
// odd, so that each character or number spreads over the whole word.
inline constexpr std::uint64_t hashBase = 0x9E3779B97F4A7C15u;

// Hashes of a line's shape and numbers, as polynomials, so that the hash of
// two lines read as one (a line broken in two by an editor) follows from
// theirs. Every line of a report has one, so it is kept to 32 bytes.
struct LineShape {
    std::uint64_t shape = 0;
    std::uint64_t numbers = 0;
    std::uint32_t shapeLength = 0; // bytes
    std::uint32_t numberCount = 0; // characters of the numbers, and one before each
    std::uint32_t words = 0;       // runs of other than blanks
    // Where in the shape its words begin, hashed: what tells two lines of
    // one shape apart whose words break elsewhere, for their words' likeness
    // alone, never their numbers.
    std::uint32_t breaks = 0;

    bool blank() const { return shapeLength == 0 && numberCount == 0; }
};
static_assert(sizeof(LineShape) == 32);

LineShape shapeOf(std::string_view line);

// Whether two lines hold the same numbers in the same order.
inline bool sameNumbers(const LineShape &a, const LineShape &b)
{
    return a.numbers == b.numbers && a.numberCount == b.numberCount;
}

// The shape itself, for the rare comparison that the hashes cannot settle.
std::string shapeText(std::string_view line);

// Whether the numbers themselves, as they stand (by value, as the hashes
// take them), are the same in line as in the lines parts, one after the
// other: what the hashes stand for, compared where a verdict rests on their
// agreeing, so that no line with a wrong number can pass for right by
// hashing like the right one.
bool sameNumberValues(std::string_view line, std::initializer_list<std::string_view> parts);

// The shape and numbers of two lines read one after the other as one.
LineShape joined(const LineShape &first, const LineShape &second);

// Lines of a protocol, or of a stretch of a report, with their shapes.
struct Lines {
    std::span<const std::string_view> text;
    std::span<const LineShape> shapes;

    std::size_t size() const { return text.size(); }
};
