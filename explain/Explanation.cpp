/*
 * Puts explanations between a protocol's lines as these pass through the log, and builds the texts
 * that explanations share: Euclid's table, a primality verdict and grouped bits. The log matches
 * texts to lines purely by counting the lines it is given.
 */
#include "Explanation.h"

#include "pubkey/Numbers.h"

#include <iomanip>
#include <sstream>

bool isExplanationLine(std::string_view line)
{
    // A line of blanks alone is no explanation. Otherwise only the first visible character is
    // compared, so no protocol line may begin with it.
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == explanationPrefix.front();
}

void ExplainingLog::append(std::string_view line)
{
    to_.add(line);
    // Past the explained protocol, lines go through alone and the count stands still.
    if (line_ >= explanation_.protocolLines())
        return;
    for (const std::string &text : explanation_.after(line_)) {
        LineBuilder explained;
        to_.add(explained.append(explanationPrefix).append(text).text());
    }
    ++line_;
}

std::vector<std::string> euclidTable(std::int32_t a, std::int32_t b, std::string_view aName, std::string_view bName,
                                     std::string_view xName)
{
    std::vector<std::string> lines;
    lines.push_back(joined("Evklid(", a, ", ", b, "): строки «остаток r, коэффициент c», в каждой r = c·", aName,
                           " mod ", bName, ";"));
    lines.push_back("новая строка — предпоследняя минус q раз последняя, q — частное их остатков:");
    // The widths 12, 12 and 8 match the heading below. The two starting rows have no quotient and
    // pass an empty q.
    const auto row = [](std::int64_t r, std::int64_t c, std::string_view q) {
        std::ostringstream text;
        text << std::setw(12) << r << std::setw(12) << c;
        if (!q.empty())
            text << std::setw(8) << q;
        return text.str();
    };
    lines.push_back("           r           c       q");
    // The same steps as Evklid: signed division truncated toward zero.
    std::int64_t previousR = b, previousC = 0, r = a, c = 1;
    lines.push_back(row(previousR, previousC, ""));
    lines.push_back(row(r, c, ""));
    // Every row keeps r equal to c·a modulo b. For a = 7 and b = 26 the remainders go 26, 7, 5, 2,
    // 1 and the coefficients 0, 1, -3, 4, -11. The two numbers must be coprime, or the remainder
    // would reach 0 without passing 1.
    while (r != 1) {
        const std::int64_t q = previousR / r;
        const std::int64_t nextR = previousR - q * r, nextC = previousC - q * c;
        previousR = r;
        previousC = c;
        r = nextR;
        c = nextC;
        lines.push_back(row(r, c, std::to_string(q)));
    }
    std::int64_t x = c;
    std::int64_t added = 0;
    // Adding b leaves the remainder modulo b as it was: -11 + 26 = 15 is the inverse of 7, and
    // 7·15 = 105 = 4·26 + 1.
    while (x < 0) {
        x += b;
        ++added;
    }
    if (added == 0)
        lines.push_back(joined("остаток 1 — при c = ", c, ", это и есть ", xName, " = ", x));
    else
        lines.push_back(joined("остаток 1 — при c = ", c, " < 0; ", c, " + ", added == 1 ? "" : std::to_string(added) + "·",
                               b, " = ", x, " = ", xName));
    // x is 64 bits wide, so the product is too.
    const std::int64_t product = a * x;
    lines.push_back(joined("проверка: ", aName, "·", xName, " = ", a, "·", x, " = ", product, "; ", product, " mod ", b,
                           " = ", product % b));
    return lines;
}

std::string primeTest(std::int32_t n)
{
    // Settled before the cast, which would turn a negative number into a large positive one.
    if (n < 2)
        return joined(n, " — не простое: простые числа начинаются с 2");
    const std::uint32_t divisor = MaxDivisor(static_cast<std::uint32_t>(n));
    if (divisor == 1)
        return joined(n, " — простое: делится только на 1 и на себя");
    // With 13 as the divisor, 91 is shown as 7·13.
    return joined(n, " = ", static_cast<std::uint32_t>(n) / divisor, "·", divisor, " — составное");
}

std::string bitGroups(std::uint32_t word, int bits)
{
    std::string text;
    for (int bit = bits - 1; bit >= 0; --bit) {
        text += (word >> bit & 1u) ? '1' : '0';
        // Groups are counted from the low end, so 5 in 16 bits is 00000000 00000101, and a width
        // of 12 starts with a group of four. Bits above the width are not shown.
        if (bit % 8 == 0 && bit != 0)
            text += ' ';
    }
    return text;
}
