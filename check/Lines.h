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

// The shapes of a line's words, a blank between each two: what tells two
// lines of one shape apart when their words break in other places.
std::string wordShapes(std::string_view line);

// Whether the numbers themselves, as they stand (by value, as the hashes
// take them), are the same in line as in the lines parts, one after the
// other: what the hashes stand for, compared where a verdict rests on their
// agreeing, so that no line with a wrong number can pass for right by
// hashing like the right one.
bool sameNumberValues(std::string_view line, std::initializer_list<std::string_view> parts);

// The shape and numbers of two lines read one after the other as one.
LineShape joined(const LineShape &first, const LineShape &second);

// Whether two shapes are near enough to be one line in other words: at most
// a quarter of the shorter one's bytes (and at least 2) differ, counted as
// edits. A changed word or two of a fixed text, a letter in the other
// alphabet, a typo: yes; another line of the protocol: no.
bool similarShapes(std::string_view a, std::string_view b);

// Whether two lines of three words or more are near enough word by word: at
// most a third of the shorter one's words other, added or left out, a word's
// numbers aside. "Исходное значение сообщения M:" is "Исходное значение M:".
bool similarWords(std::string_view a, std::string_view b);

// Whether two lines are the same but for how many blanks and tabs stand
// between their words, and before and after them.
bool sameButBlanks(std::string_view a, std::string_view b);

// How a report's line compares with a protocol's.
enum class Likeness : std::uint8_t {
    Unlike,      // not the same line
    Same,        // the same text
    OtherWords,  // the same numbers, the shape a little other
    OtherNumbers // the same or a similar shape, other numbers
};

Likeness compareLines(std::string_view expected, const LineShape &expectedShape, std::string_view found,
                      const LineShape &foundShape);

// The same, for lines whose shape text is worked out already (a null view
// when it is not): an alignment compares each line with many.
struct ShapedLine {
    std::string_view text;
    const LineShape &shape;
    std::string_view shapeText;
};
Likeness compareLines(const ShapedLine &expected, const ShapedLine &found);

// compareLines in its two parts, for an alignment that asks the first once
// for each pair of shapes rather than each pair of lines: whether the
// lines' shapes and words are near enough to be one line (they are when the
// same), which depends on nothing but their shapes and where their words
// break; then the likeness, given that.
bool sameShape(const LineShape &a, const LineShape &b);
bool alikeShapes(const ShapedLine &expected, const ShapedLine &found);
Likeness likenessOf(const ShapedLine &expected, const ShapedLine &found, bool alike);

// Lines of a protocol, or of a stretch of a report, with their shapes.
struct Lines {
    std::span<const std::string_view> text;
    std::span<const LineShape> shapes;

    std::size_t size() const { return text.size(); }
};
