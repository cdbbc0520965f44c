#pragma once

#include "Lines.h"

#include <cstdint>
#include <string>
#include <string_view>

// How alike two lines are: the same, the same numbers in other words,
// other numbers in a like shape, or not the same line at all. Likeness is
// told from the lines' shapes and their words (see Lines.h).

// The shapes of a line's words, a blank between each two: what tells two
// lines of one shape apart when their words break in other places.
std::string wordShapes(std::string_view line);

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
