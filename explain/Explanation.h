#pragma once

#include "log/Log.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class Generator;

// An explained protocol: after each line that states a computed number, lines
// that show how it follows from the numbers before it, with the variant's own
// numbers. The protocol's lines stay as they are and where they are; each
// explanation line follows the line it explains and begins with
// explanationPrefix, which no protocol line begins with, so that a reader and
// the checker tell the two apart. The explanations are Russian, as the
// protocols are, whatever the user's language, and Windows-1251 holds them.
inline constexpr std::string_view explanationPrefix = "# ";

// Whether a report's line is an explanation line: its first character, after
// any blanks or tabs a word processor put before it, is the prefix's.
bool isExplanationLine(std::string_view line);

// The explanation lines of one protocol, each kept under the protocol line
// it explains, without the prefix.
class Explanation {
public:
    explicit Explanation(std::size_t protocolLines) : after_(protocolLines) {}

    // Puts text under the protocol line counted from 0.
    void add(std::size_t line, std::string text) { after_.at(line).push_back(std::move(text)); }
    void add(std::size_t line, std::span<const std::string> texts)
    {
        after_.at(line).insert(after_.at(line).end(), texts.begin(), texts.end());
    }

    std::size_t protocolLines() const { return after_.size(); }
    std::span<const std::string> after(std::size_t line) const { return after_.at(line); }

private:
    std::vector<std::vector<std::string>> after_;
};

// A log that passes a protocol's lines on, each followed by its explanation
// lines with the prefix. Lines past the explained protocol pass unexplained.
class ExplainingLog final : public Log {
public:
    ExplainingLog(Log &to, const Explanation &explanation) : to_(to), explanation_(explanation) {}

private:
    void append(std::string_view line) override;

    Log &to_;
    const Explanation &explanation_;
    std::size_t line_ = 0;
};

// The explanations of the three worked examples, made before the example
// runs: the variant's, and for the public-key examples the generator as the
// click finds it, whose draws they replay on a copy.
Explanation explainDes(std::int32_t variant);
Explanation explainRsa(std::int32_t L, Generator generator);
Explanation explainElGamal(Generator generator);

// The pieces of an explanation line joined: texts as they are, integers in
// plain decimal.
template <class... Parts>
std::string joined(const Parts &...parts)
{
    std::string line;
    const auto put = [&line](const auto &part) {
        if constexpr (std::integral<std::decay_t<decltype(part)>>)
            line += std::to_string(part);
        else
            line += part;
    };
    (put(parts), ...);
    return line;
}

// How Evklid(a, b) finds the inverse x of a modulo b: its rows, each a
// remainder r and a coefficient c with r = c * a (mod b) and the quotient
// that made it, down to the remainder 1; the coefficient taken, made
// non-negative; and the check a * x mod b = 1. The names are those the
// protocol gives a, b and x. Requires a >= 1 and b >= 2 coprime, as the
// examples' numbers are.
std::vector<std::string> euclidTable(std::int32_t a, std::int32_t b, std::string_view aName, std::string_view bName,
                                     std::string_view xName);

// "n = d1·d2 — составное" or "n — простое" for a candidate of a prime search.
std::string primeTest(std::int32_t n);

// A word's bits, most significant first, in groups of eight.
std::string bitGroups(std::uint32_t word, int bits);
