#include "Lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

// The polynomial hashes' base, odd and with its bits well spread.
constexpr std::uint64_t base = hashBase;

std::uint64_t power(std::uint64_t x, std::uint32_t n)
{
    std::uint64_t result = 1;
    for (; n != 0; n >>= 1, x *= x)
        if (n & 1)
            result *= x;
    return result;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether the '-' at position at of line is the sign of the number after it.
bool isSign(std::string_view line, std::size_t at)
{
    if (at + 1 >= line.size() || !isDigit(line[at + 1]))
        return false;
    if (at == 0)
        return true;
    const char before = line[at - 1];
    return isBlank(before) || before == '=' || before == '(' || before == ',' || before == ':';
}

// A number's value as written, whatever a student or a spreadsheet added:
// from the number's first character at, the digits that count start past
// leading zeros (0601 is 601), and the number ends past a fraction of zeros
// (117617.0 is 117617). Returns where its digits end; skipped is where they
// start, and past where the number's characters end.
// Past the zeros that lead a number's digits at i, but its last digit.
inline std::size_t pastLeadingZeros(std::string_view line, std::size_t i)
{
    while (i + 1 < line.size() && line[i] == '0' && isDigit(line[i + 1]))
        ++i;
    return i;
}

// Past a fraction of zeros at i, just after a number's digits; i if none.
inline std::size_t pastZeroFraction(std::string_view line, std::size_t i)
{
    if (i + 1 < line.size() && line[i] == '.' && line[i + 1] == '0') {
        std::size_t zeros = i + 1;
        while (zeros < line.size() && line[zeros] == '0')
            ++zeros;
        if (zeros == line.size() || !isDigit(line[zeros]))
            return zeros;
    }
    return i;
}

std::size_t numberDigits(std::string_view line, std::size_t at, std::size_t &skipped, std::size_t &past)
{
    std::size_t i = pastLeadingZeros(line, at + (line[at] == '-' ? 1 : 0));
    skipped = i;
    while (i < line.size() && isDigit(line[i]))
        ++i;
    past = pastZeroFraction(line, i);
    return i;
}


// Whether any of the eight bytes of a word (in memory order, which is how
// it was read) is below '@', which blanks, digits and signs are.
inline bool anyBelowAt(std::uint64_t eight)
{
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    return ((eight - ones * '@') & ~eight & highs) != 0;
}

// The powers of the base that hash eight bytes of a shape in one step:
// the eight bytes, first to last, times base^7 down to base^0, and what
// the one added to each byte adds; the whole times base^8.
struct EightSteps {
    std::array<std::uint64_t, 8> powers{};
    std::uint64_t constant = 0;
    std::uint64_t all = 1;
};

constexpr EightSteps eightStepsOf()
{
    EightSteps steps;
    for (int k = 7; k >= 0; --k) {
        steps.powers[static_cast<std::size_t>(k)] = steps.all;
        steps.constant += steps.all;
        steps.all *= base;
    }
    return steps;
}

constexpr EightSteps eightSteps = eightStepsOf();

} // namespace

// One pass over the line: every protocol line, and every report line that
// is not one of theirs word for word, goes through here, and it is still
// the largest part of a right report's check. A number is
// hashed as its characters after a separator, so that numbers are compared
// digit for digit and two lines' numbers join as their characters do.
LineShape shapeOf(std::string_view line)
{
    constexpr std::uint64_t numberStart = 0x100;
    // A lone digit, the commonest number by far (a DES row is 32 of them),
    // hashed as its separator and itself in one step.
    constexpr std::uint64_t baseSquared = base * base;
    // In locals rather than the result's members: the line's bytes may
    // alias anything, so the compiler would store every member at every
    // byte read.
    std::uint64_t shape = 0, numbers = 0, breaks = 0;
    std::uint32_t shapeLength = 0, numberCount = 0, words = 0;
    bool inWord = false;
    const std::size_t size = line.size();
    for (std::size_t i = 0; i < size;) {
        const char c = line[i];
        if (isBlank(c)) {
            // A DES row's cells, "  0  1  1 ...", most of a report's bytes:
            // two blanks and a lone digit, as many times as they stand, in
            // a loop of their own that leaves the general one's branches
            // out.
            bool cells = false;
            while (i + 2 < size && line[i] == ' ' && line[i + 1] == ' ' && isDigit(line[i + 2])
                   && (i + 3 == size || line[i + 3] == ' ')) {
                ++words;
                breaks = breaks * base + shapeLength + 1;
                ++shapeLength;
                numbers = numbers * baseSquared + (numberStart * base + static_cast<unsigned char>(line[i + 2]));
                numberCount += 2;
                shape = shape * base + '#' + 1;
                i += 3;
                cells = true;
            }
            inWord = cells;
            if (!cells)
                ++i;
            continue;
        }
        if (!inWord) {
            ++words;
            breaks = breaks * base + shapeLength + 1;
            inWord = true;
        }
        // Eight bytes of a word at once when none is below '@' (so none a
        // blank, a digit or a sign): Cyrillic and Latin letters, most of a
        // line's text. Their eight products are independent of each other,
        // where byte by byte each multiplication waits for the one before.
        if (std::uint64_t eight = 0; i + 8 <= size && (std::memcpy(&eight, line.data() + i, 8), !anyBelowAt(eight))) {
            std::uint64_t sum = eightSteps.constant;
            for (int k = 0; k < 8; ++k)
                sum += ((eight >> (8 * k)) & 0xFF) * eightSteps.powers[k];
            shape = shape * eightSteps.all + sum;
            shapeLength += 8;
            i += 8;
            continue;
        }
        ++shapeLength;
        if (isDigit(c) && (i + 1 == size || (!isDigit(line[i + 1]) && line[i + 1] != '.'))) {
            numbers = numbers * baseSquared + (numberStart * base + static_cast<unsigned char>(c));
            numberCount += 2;
            shape = shape * base + '#' + 1;
            ++i;
        } else if (isDigit(c) || (c == '-' && isSign(line, i))) {
            numbers = numbers * base + numberStart;
            if (c == '-') {
                numbers = numbers * base + static_cast<unsigned char>('-');
                ++numberCount;
                ++i;
            }
            // The value as written (see numberDigits), in the same pass.
            i = pastLeadingZeros(line, i);
            do {
                numbers = numbers * base + static_cast<unsigned char>(line[i]);
                ++numberCount;
                ++i;
            } while (i < size && isDigit(line[i]));
            i = pastZeroFraction(line, i);
            ++numberCount;
            shape = shape * base + '#' + 1;
        } else {
            shape = shape * base + static_cast<unsigned char>(c) + 1;
            ++i;
        }
    }
    LineShape result;
    result.shape = shape;
    result.numbers = numbers;
    result.shapeLength = shapeLength;
    result.numberCount = numberCount;
    result.words = words;
    result.breaks = static_cast<std::uint32_t>(breaks ^ breaks >> 32);
    return result;
}

std::string shapeText(std::string_view line)
{
    std::string shape;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (isDigit(c) || (c == '-' && isSign(line, i))) {
            std::size_t skipped = 0, past = 0;
            numberDigits(line, i, skipped, past);
            shape += '#';
            i = past;
        } else {
            if (!isBlank(c))
                shape += c;
            ++i;
        }
    }
    return shape;
}

LineShape joined(const LineShape &first, const LineShape &second)
{
    LineShape both;
    both.shape = first.shape * power(base, second.shapeLength) + second.shape;
    both.numbers = first.numbers * power(base, second.numberCount) + second.numbers;
    both.shapeLength = first.shapeLength + second.shapeLength;
    both.numberCount = first.numberCount + second.numberCount;
    return both;
}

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

namespace {

// The numbers of a line one at a time, each its sign and its digits as
// numberDigits reads them, without a copy.
class NumberCursor {
public:
    explicit NumberCursor(std::string_view line) : line_(line) {}

    struct Number {
        bool negative;
        std::string_view digits;
        bool operator==(const Number &) const = default;
    };
    std::optional<Number> next()
    {
        while (at_ < line_.size()) {
            const char c = line_[at_];
            if (isDigit(c) || (c == '-' && isSign(line_, at_))) {
                std::size_t skipped = 0, past = 0;
                const std::size_t end = numberDigits(line_, at_, skipped, past);
                at_ = past;
                return Number{c == '-', line_.substr(skipped, end - skipped)};
            }
            ++at_;
        }
        return std::nullopt;
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

} // namespace

bool sameNumberValues(std::string_view line, std::initializer_list<std::string_view> parts)
{
    NumberCursor whole(line);
    for (const std::string_view part : parts) {
        NumberCursor numbers(part);
        while (const std::optional<NumberCursor::Number> number = numbers.next())
            if (whole.next() != number)
                return false;
    }
    return !whole.next();
}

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

Likeness likenessOf(const ShapedLine &expected, const ShapedLine &found, bool alike)
{
    if (expected.text == found.text)
        return Likeness::Same;
    if (expected.shape.blank() || found.shape.blank() || !alike)
        return Likeness::Unlike;
    return sameNumbers(expected.shape, found.shape) && sameNumberValues(expected.text, {found.text})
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
