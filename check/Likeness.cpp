#include "Likeness.h"

#include "text/Ascii.h"

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Whether Levenshtein's distance between two sequences is at most bound.
// What they share at their starts and ends costs nothing and is left out
// first (a row of cells broken off is a run of the other's); the rest is
// computed in a band of bound around the diagonal and given up as soon as
// a whole row exceeds it.
template <class Sequence>
bool withinDistance(const Sequence &first, const Sequence &second, std::size_t bound)
{
    std::size_t start = 0, endA = first.size(), endB = second.size();
    while (start < endA && start < endB && first[start] == second[start])
        ++start;
    while (endA > start && endB > start && first[endA - 1] == second[endB - 1])
        --endA, --endB;
    const std::size_t lengthA = endA - start, lengthB = endB - start;
    if (std::max(lengthA, lengthB) - std::min(lengthA, lengthB) > bound)
        return false;
    if (lengthA == 0 || lengthB == 0)
        return true; // the longer's rest, within the bound as just seen
    // A bound from below, for bytes: an edit changes the count of at most
    // two kinds of byte by one each, so half the difference of the counts
    // is at most the distance. Most pairs of a protocol's lines and a
    // report's are told apart by it, without the table.
    if constexpr (std::is_same_v<Sequence, std::string_view>) {
        std::array<int, 64> counts{};
        for (std::size_t k = start; k < endA; ++k)
            ++counts[static_cast<unsigned char>(first[k]) & 63];
        for (std::size_t k = start; k < endB; ++k)
            --counts[static_cast<unsigned char>(second[k]) & 63];
        std::size_t difference = 0;
        for (const int count : counts)
            difference += static_cast<std::size_t>(count < 0 ? -count : count);
        if (difference > 2 * bound)
            return false;
    }
    const auto a = [&](std::size_t i) -> const auto & { return first[start + i]; };
    const auto b = [&](std::size_t j) -> const auto & { return second[start + j]; };
    const std::size_t far = bound + 1;
    std::vector<std::size_t> previous(lengthB + 1), current(lengthB + 1, far);
    for (std::size_t j = 0; j <= lengthB; ++j)
        previous[j] = std::min(j, far);
    for (std::size_t i = 1; i <= lengthA; ++i) {
        const std::size_t from = i > bound ? i - bound : 1;
        const std::size_t to = std::min(lengthB, i + bound);
        current[from - 1] = from == 1 ? std::min(i, far) : far;
        std::size_t best = current[from - 1];
        for (std::size_t j = from; j <= to; ++j) {
            const std::size_t replace = previous[j - 1] + (a(i - 1) == b(j - 1) ? 0 : 1);
            current[j] = std::min({replace, previous[j] + 1, current[j - 1] + 1, far});
            best = std::min(best, current[j]);
        }
        if (to < lengthB)
            current[to + 1] = far;
        if (best > bound)
            return false;
        std::swap(previous, current);
    }
    return previous[lengthB] <= bound;
}

// The words of a line, each with its numbers as '#'.
std::vector<std::string> wordsOf(std::string_view line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(shapeText(line.substr(start, i - start)));
    }
    return words;
}

// Lines of fewer than three words differ in too large a part by one.
std::size_t wordBound(std::size_t shorter)
{
    return shorter / 3;
}

std::size_t byteBound(std::size_t shorter)
{
    return std::max<std::size_t>(2, shorter / 4);
}

} // namespace

bool sameButBlanks(std::string_view a, std::string_view b)
{
    // Word by word, a word a run of other than blanks.
    const auto nextWord = [](std::string_view &rest) {
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
        std::size_t length = 0;
        while (length < rest.size() && !isBlank(rest[length]))
            ++length;
        const std::string_view word = rest.substr(0, length);
        rest.remove_prefix(length);
        return word;
    };
    for (;;) {
        const std::string_view wordA = nextWord(a);
        if (wordA != nextWord(b))
            return false;
        if (wordA.empty())
            return true;
    }
}

std::string wordShapes(std::string_view line)
{
    std::string shapes;
    for (const std::string &word : wordsOf(line))
        shapes.append(shapes.empty() ? "" : " ").append(word);
    return shapes;
}

bool similarShapes(std::string_view a, std::string_view b)
{
    return withinDistance(a, b, byteBound(std::min(a.size(), b.size())));
}

bool similarWords(std::string_view a, std::string_view b)
{
    const std::vector<std::string> first = wordsOf(a), second = wordsOf(b);
    const std::size_t bound = wordBound(std::min(first.size(), second.size()));
    return bound != 0 && withinDistance(first, second, bound);
}

bool sameShape(const LineShape &a, const LineShape &b)
{
    return a.shape == b.shape && a.shapeLength == b.shapeLength;
}

bool alikeShapes(const ShapedLine &expectedLine, const ShapedLine &foundLine)
{
    const LineShape &expectedShape = expectedLine.shape, &foundShape = foundLine.shape;
    if (sameShape(expectedShape, foundShape))
        return true;
    const std::uint32_t shorter = std::min(expectedShape.shapeLength, foundShape.shapeLength);
    const std::uint32_t longer = std::max(expectedShape.shapeLength, foundShape.shapeLength);
    const std::uint32_t fewer = std::min(expectedShape.words, foundShape.words);
    const std::uint32_t more = std::max(expectedShape.words, foundShape.words);
    const bool bytesMayBe = longer - shorter <= byteBound(shorter);
    const bool wordsMayBe = wordBound(fewer) != 0 && more - fewer <= wordBound(fewer);
    const auto shapeOfLine = [](const ShapedLine &line) {
        return line.shapeText.data() ? std::string(line.shapeText) : shapeText(line.text);
    };
    return (bytesMayBe && similarShapes(shapeOfLine(expectedLine), shapeOfLine(foundLine)))
           || (wordsMayBe && similarWords(expectedLine.text, foundLine.text));
}

namespace {

// The label a line begins with, the name before its "=" ("P" of "P=331",
// "Ko" of "4) Ko = 47999"), blanks and a counted draw's count aside; empty
// for a line that begins otherwise ("Итак Kc=…", a row of bits).
std::string_view labelOf(std::string_view line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return {};
    if (std::size_t digits = at; digits < line.size() && isAsciiDigit(line[digits])) {
        while (digits < line.size() && isAsciiDigit(line[digits]))
            ++digits;
        if (digits == line.size() || line[digits] != ')')
            return {};
        at = line.find_first_not_of(" \t", digits + 1);
        if (at == std::string_view::npos)
            return {};
    }
    const auto letter = [](char c) { return latinLower(c) >= 'a' && latinLower(c) <= 'z'; };
    std::size_t end = at;
    while (end < line.size() && (letter(line[end]) || (end > at && isAsciiDigit(line[end]))))
        ++end;
    const std::size_t equals = line.find_first_not_of(" \t", end);
    return end > at && equals != std::string_view::npos && line[equals] == '=' ? line.substr(at, end - at)
                                                                               : std::string_view();
}

// Whether a line names another of the protocol's numbers than the one it
// stands for: "Q=331" where "P=331" is, which the same number does not
// make right. A label in another case is the same label.
bool otherLabel(std::string_view expected, std::string_view found)
{
    const std::string_view want = labelOf(expected), got = labelOf(found);
    return !want.empty() && !got.empty() && !equalIgnoringLatinCase(want, got);
}

} // namespace

Likeness likenessOf(const ShapedLine &expected, const ShapedLine &found, bool alike)
{
    if (expected.text == found.text)
        return Likeness::Same;
    if (expected.shape.blank() || found.shape.blank() || !alike)
        return Likeness::Unlike;
    return sameNumbers(expected.shape, found.shape) && sameNumberValues(expected.text, {found.text})
                   && !otherLabel(expected.text, found.text)
               ? Likeness::OtherWords
               : Likeness::OtherNumbers;
}

Likeness compareLines(const ShapedLine &expected, const ShapedLine &found)
{
    if (expected.text == found.text)
        return Likeness::Same;
    if (expected.shape.blank() || found.shape.blank())
        return Likeness::Unlike;
    return likenessOf(expected, found, alikeShapes(expected, found));
}

Likeness compareLines(std::string_view expected, const LineShape &expectedShape, std::string_view found,
                      const LineShape &foundShape)
{
    return compareLines({expected, expectedShape, {}}, {found, foundShape, {}});
}
