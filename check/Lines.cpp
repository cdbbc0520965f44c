#include "Lines.h"
#include "text/Ascii.h"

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

// Whether the '-' at position at of line is the sign of the number after it.
bool isSign(std::string_view line, std::size_t at)
{
    if (at + 1 >= line.size() || !isAsciiDigit(line[at + 1]))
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
    while (i + 1 < line.size() && line[i] == '0' && isAsciiDigit(line[i + 1]))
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
        if (zeros == line.size() || !isAsciiDigit(line[zeros]))
            return zeros;
    }
    return i;
}

std::size_t numberDigits(std::string_view line, std::size_t at, std::size_t &skipped, std::size_t &past)
{
    std::size_t i = pastLeadingZeros(line, at + (line[at] == '-' ? 1 : 0));
    skipped = i;
    while (i < line.size() && isAsciiDigit(line[i]))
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

// A line's shape and numbers as they are hashed, byte by byte. A local
// object whose steps are inlined lives in registers; the result's members
// would not, as the line's bytes may alias anything and the compiler would
// store every member at every byte read.
struct Shaping {
    static constexpr std::uint64_t numberStart = 0x100;
    // A lone digit, the commonest number by far (a DES row is 32 of them),
    // hashed as its separator and itself in one step.
    static constexpr std::uint64_t baseSquared = base * base;

    std::uint64_t shape = 0, numbers = 0, breaks = 0;
    std::uint32_t shapeLength = 0, numberCount = 0, words = 0;

    void wordBegins()
    {
        ++words;
        breaks = breaks * base + shapeLength + 1;
    }
    void character(char c)
    {
        shape = shape * base + static_cast<unsigned char>(c) + 1;
        ++shapeLength;
    }
    void numberShown()
    {
        shape = shape * base + '#' + 1;
        ++shapeLength;
    }
    void loneDigit(char c)
    {
        numbers = numbers * baseSquared + (numberStart * base + static_cast<unsigned char>(c));
        numberCount += 2;
        numberShown();
    }
    // Eight bytes of a word at once, none below '@': their eight products
    // are independent of each other, where byte by byte each
    // multiplication waits for the one before.
    void eightLetters(std::uint64_t eight)
    {
        std::uint64_t sum = eightSteps.constant;
        for (int k = 0; k < 8; ++k)
            sum += ((eight >> (8 * k)) & 0xFF) * eightSteps.powers[static_cast<std::size_t>(k)];
        shape = shape * eightSteps.all + sum;
        shapeLength += 8;
    }
    // A number of more than one digit, or with its sign, from its first
    // character: the value as written (see numberDigits). Returns where it ends.
    std::size_t number(std::string_view line, std::size_t i)
    {
        numbers = numbers * base + numberStart;
        if (line[i] == '-') {
            numbers = numbers * base + static_cast<unsigned char>('-');
            ++numberCount;
            ++i;
        }
        i = pastLeadingZeros(line, i);
        do {
            numbers = numbers * base + static_cast<unsigned char>(line[i]);
            ++numberCount;
            ++i;
        } while (i < line.size() && isAsciiDigit(line[i]));
        ++numberCount;
        numberShown();
        return pastZeroFraction(line, i);
    }
    // A DES row's cells, "  0  1  1 ...", most of a report's bytes: two
    // blanks and a lone digit, as many times as they stand, in a loop of
    // their own that leaves the general one's branches out. Returns where
    // they end, i itself when none stands there.
    std::size_t cells(std::string_view line, std::size_t i)
    {
        const std::size_t size = line.size();
        while (i + 2 < size && line[i] == ' ' && line[i + 1] == ' ' && isAsciiDigit(line[i + 2])
               && (i + 3 == size || line[i + 3] == ' ')) {
            wordBegins();
            loneDigit(line[i + 2]);
            i += 3;
        }
        return i;
    }

    LineShape result() const
    {
        LineShape result;
        result.shape = shape;
        result.numbers = numbers;
        result.shapeLength = shapeLength;
        result.numberCount = numberCount;
        result.words = words;
        result.breaks = static_cast<std::uint32_t>(breaks ^ breaks >> 32);
        return result;
    }
};

} // namespace

// One pass over the line: every protocol line, and every report line that
// is not one of theirs word for word, goes through here, and it is still
// the largest part of a right report's check. A number is
// hashed as its characters after a separator, so that numbers are compared
// digit for digit and two lines' numbers join as their characters do.
LineShape shapeOf(std::string_view line)
{
    Shaping shaping;
    bool inWord = false;
    const std::size_t size = line.size();
    for (std::size_t i = 0; i < size;) {
        const char c = line[i];
        if (isBlank(c)) {
            const std::size_t past = shaping.cells(line, i);
            inWord = past != i;
            i = inWord ? past : i + 1;
            continue;
        }
        if (!inWord) {
            shaping.wordBegins();
            inWord = true;
        }
        // Cyrillic and Latin letters, most of a line's text, eight at a time
        // when none of them is a blank, a digit or a sign.
        if (std::uint64_t eight = 0; i + 8 <= size && (std::memcpy(&eight, line.data() + i, 8), !anyBelowAt(eight))) {
            shaping.eightLetters(eight);
            i += 8;
        } else if (isAsciiDigit(c) && (i + 1 == size || (!isAsciiDigit(line[i + 1]) && line[i + 1] != '.'))) {
            shaping.loneDigit(c);
            ++i;
        } else if (isAsciiDigit(c) || (c == '-' && isSign(line, i))) {
            i = shaping.number(line, i);
        } else {
            shaping.character(c);
            ++i;
        }
    }
    return shaping.result();
}

std::string shapeText(std::string_view line)
{
    std::string shape;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (isAsciiDigit(c) || (c == '-' && isSign(line, i))) {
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
            if (isAsciiDigit(c) || (c == '-' && isSign(line_, at_))) {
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
