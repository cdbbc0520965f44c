#include "Protocols.h"

#include "des/Des.h"
#include "log/Logs.h"
#include "pubkey/ElGamal.h"
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"
#include "pubkey/Rsa.h"
#include "text/Translate.h"

#include <charconv>

namespace {

// The number that makes up the rest of line after prefix: an optional minus
// sign and at most 18 digits.
std::optional<std::int64_t> numberAfter(std::string_view line, std::string_view prefix)
{
    // An empty prefix is allowed and makes the whole line the number.
    if (!line.starts_with(prefix))
        return {};
    const std::string_view text = line.substr(prefix.size());
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // Eighteen digits fit in 64 bits whatever they are, so from_chars below cannot overflow and
    // its result needs no test.
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A report's line with the blanks an editor adds or drops where the program
// prints none, or one, put as the program prints them: none around "=",
// one after ")", none at the ends ("4) Ko = 47999 " is "4) Ko=47999"). The
// blanks inside a number stay, so that "Kc=5107 91" is no number.
std::string asPrinted(std::string_view line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != ' ' && c != '\t') {
            text += c;
            continue;
        }
        const std::size_t next = line.find_first_not_of(" \t", i);
        const bool dropped = text.empty() || next == std::string_view::npos || line[next] == '=' || text.back() == '='
                             || text.back() == ')';
        if (!dropped)
            text += ' ';
        i = (next == std::string_view::npos ? line.size() : next) - 1;
    }
    std::string printed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        printed += text[i];
        if (text[i] == ')' && i + 1 < text.size())
            printed += ' ';
    }
    return printed;
}

// "COUNT) NAME=VALUE", the line of a counted draw.
struct CountedValue {
    std::int64_t count;
    std::int64_t value;
};

std::optional<CountedValue> countedDraw(std::string_view line, std::string_view name)
{
    // For "3) Ko=7" and the name Ko the separator is ") Ko=": what stands before it, "3", is the
    // count, and what follows it, "7", is the value. Text left over on either side makes the line
    // unreadable as a draw.
    const std::string separator = ") " + std::string(name) + "=";
    const std::size_t at = line.find(separator);
    if (at == std::string_view::npos)
        return {};
    const auto count = numberAfter(line.substr(0, at), "");
    const auto value = numberAfter(line.substr(at), separator);
    if (!count || !value)
        return {};
    return CountedValue{*count, *value};
}

// "2 draws"
std::string draws(std::int64_t count)
{
    // The count may come from a report and be negative, while trn chooses the plural by an
    // unsigned number; the form goes by the size and the text keeps the sign.
    return fill(trn("{1} draw", "{1} draws", static_cast<unsigned long>(count < 0 ? -count : count)),
                {std::to_string(count)});
}

// The why of a counted draw whose number is the program's, with another count.
std::string countText(const CountedValue &wanted, const CountedValue &found, std::string_view name)
{
    return fill(tr("{1}={2} took {3}, not {4}"),
                {name, std::to_string(found.value), draws(wanted.count), std::to_string(found.count)});
}

// DES: the variant as a byte, M1; each of M2, M3 and M4 follows from M1 by
// its steps modulo 256, so each states it too.
std::optional<VariantReading> readDesVariant(std::size_t position, std::string_view line)
{
    static constexpr std::string_view prefixes[] = {"M1=", "M2=", "M3=", "M4="};
    std::int64_t fromM1 = 0; // the line's byte less M1
    for (std::size_t byte = 0; byte < desByteLines.size(); ++byte) {
        if (byte > 0)
            fromM1 += desByteSteps[byte - 1];
        if (desByteLines[byte] != position)
            continue;
        const auto value = numberAfter(line, prefixes[byte]);
        if (!value || *value < 0 || *value >= desByteModulus)
            return {};
        return VariantReading{residue(*value - fromM1, desByteModulus), desByteModulus};
    }
    return {};
}

// RSA: L itself, and the message, which gives L back. The line comes
// without its blanks (see ProtocolTraits::readVariant).
std::optional<VariantReading> readRsaVariant(std::size_t position, std::string_view line)
{
    if (position == rsaLines.L) {
        if (const auto L = numberAfter(line, "L="))
            return VariantReading{*L, 0};
    }
    if (position == rsaLines.message) {
        static const std::string prefix = [] {
            std::string text(rsaMessagePrefix);
            std::erase(text, ' ');
            return text;
        }();
        const auto M = numberAfter(line, prefix);
        if (const std::optional<std::int64_t> L = M ? rsaVariantOfMessage(*M) : std::nullopt)
            return VariantReading{*L, 0};
    }
    return {};
}

// Runs the whole demonstration for its return value, with a log and a generator of its own, so
// that neither the caller's log nor its draws are touched.
RsaNumbers rsaNumbers(std::int32_t variant)
{
    NullLog log;
    Generator generator;
    return rsaDemonstration(log, generator, variant);
}

// Which condition of RSA a Ko breaks, or nothing when it meets them all.
std::string koBreaks(std::int64_t Ko, const RsaNumbers &numbers)
{
    const std::string name = "Ko=" + std::to_string(Ko);
    const std::string Y = "Y=" + std::to_string(numbers.Y);
    // The two range tests come first because NOD takes unsigned 32-bit numbers: a negative or
    // overlong Ko from a report must not reach the casts below.
    if (Ko <= 1)
        return fill(tr("{1} is not greater than 1"), {name});
    if (Ko >= numbers.Y)
        return fill(tr("{1} is not below {2}"), {name, Y});
    if (Ko == numbers.P)
        return fill(tr("{1} is P"), {name});
    if (Ko == numbers.Q)
        return fill(tr("{1} is Q"), {name});
    // With Y=40, a Ko of 6 shares the divisor 2 and has no inverse, while 7 shares none and
    // passes.
    const std::uint32_t divisor = NOD(static_cast<std::uint32_t>(Ko), static_cast<std::uint32_t>(numbers.Y));
    if (divisor != 1)
        return fill(tr("{1} shares the divisor {2} with {3}"), {name, std::to_string(divisor), Y});
    return {};
}

LineJudgement judgeKo(const DrawLineJudge &line)
{
    const auto wanted = countedDraw(line.expected, "Ko");
    const auto found = countedDraw(asPrinted(line.found), "Ko");
    if (!wanted || !found)
        return {};
    if (std::string broken = koBreaks(found->value, rsaNumbers(line.variant)); !broken.empty())
        return {false, {}, std::move(broken)};
    if (found->count < 1)
        return {false, {}, fill(tr("a count of {1}"), {draws(found->count)})};
    if (found->value == wanted->value)
        return {false, {}, countText(*wanted, *found, "Ko")};
    return {false, {},
            fill(tr("Ko={1} meets the conditions of RSA, but is not the program's draw"), {std::to_string(found->value)})};
}

// Kc must be the inverse of the Ko the report shows, when that Ko meets the
// conditions; after a Ko that breaks them, the program's Kc is right too,
// since the Ko's own line is the finding.
LineJudgement judgeRsaKc(const DrawLineJudge &line)
{
    const std::optional<std::string_view> KoLine = line.foundAt(rsaLines.Ko);
    const auto foundKo = KoLine ? countedDraw(asPrinted(*KoLine), "Ko") : std::nullopt;
    const RsaNumbers numbers = rsaNumbers(line.variant);
    const std::string found = asPrinted(line.found);
    if (!foundKo || !koBreaks(foundKo->value, numbers).empty())
        return {found == line.expected, {}, {}};
    const std::int32_t inverse = Evklid(static_cast<std::int32_t>(foundKo->value), numbers.Y);
    const auto Kc = numberAfter(found, "Kc=");
    if (Kc && *Kc == inverse)
        return {true, {}, {}};
    return {false, "Kc=" + std::to_string(inverse),
            fill(tr("Kc must be the inverse of Ko={1} modulo Y={2}"),
                 {std::to_string(foundKo->value), std::to_string(numbers.Y)})};
}

constexpr std::int32_t P = elGamalModulus;
const std::string belowP = "P-1=" + std::to_string(P - 1);

// Q and Kc of ElGamal: a number from 0 to P-2.
LineJudgement judgeBelowBound(std::string_view prefix, std::string_view name, std::string_view found)
{
    const auto value = numberAfter(asPrinted(found), asPrinted(prefix));
    if (!value)
        return {};
    const std::string said = std::string(name) + "=" + std::to_string(*value);
    if (*value < 0 || *value >= P - 1)
        return {false, {}, fill(tr("{1} is not a number from 0 to P-2={2}"), {said, std::to_string(P - 2)})};
    return {false, {}, fill(tr("{1} is a number below {2}, but not the program's draw"), {said, belowP})};
}

LineJudgement judgeQ(const DrawLineJudge &line)
{
    return judgeBelowBound(elGamalQPrefix, "Q", line.found);
}

LineJudgement judgeElGamalKc(const DrawLineJudge &line)
{
    return judgeBelowBound(elGamalKcPrefix, "Kc", line.found);
}

// S1 and S2: drawn below P-1 until coprime to it.
LineJudgement judgeS(const DrawLineJudge &line, std::string_view name)
{
    const auto wanted = countedDraw(line.expected, name);
    const auto found = countedDraw(asPrinted(line.found), name);
    if (!wanted || !found)
        return {};
    const std::string said = std::string(name) + "=" + std::to_string(found->value);
    if (found->value < 1 || found->value >= P - 1)
        return {false, {}, fill(tr("{1} is not a number from 1 to P-2={2}"), {said, std::to_string(P - 2)})};
    const std::uint32_t divisor = NOD(static_cast<std::uint32_t>(found->value), std::uint32_t{P - 1});
    if (divisor != 1)
        return {false, {}, fill(tr("{1} shares the divisor {2} with {3}"), {said, std::to_string(divisor), belowP})};
    if (found->count < 1)
        return {false, {}, fill(tr("a count of {1}"), {draws(found->count)})};
    if (found->value == wanted->value)
        return {false, {}, countText(*wanted, *found, name)};
    return {false, {}, fill(tr("{1} is coprime to {2}, but not the program's draw"), {said, belowP})};
}

LineJudgement judgeS1(const DrawLineJudge &line)
{
    return judgeS(line, "S1");
}

LineJudgement judgeS2(const DrawLineJudge &line)
{
    return judgeS(line, "S2");
}

// Kc names the Ko line as the one it follows from, so that it is judged by the report's Ko; every
// other draw, here and in the ElGamal table, names its own position.
constexpr DrawLine rsaDraws[] = {{rsaLines.Ko, rsaLines.Ko, judgeKo}, {rsaLines.Kc, rsaLines.Ko, judgeRsaKc}};
constexpr DrawLine elGamalDraws[] = {{elGamalLines.Q, elGamalLines.Q, judgeQ},
                                     {elGamalLines.Kc, elGamalLines.Kc, judgeElGamalKc},
                                     {elGamalLines.S1, elGamalLines.S1, judgeS1},
                                     {elGamalLines.S2, elGamalLines.S2, judgeS2}};

} // namespace

// The traits keep spans, not copies, of these arrays, which must therefore last as long as the
// program.
constexpr std::size_t rsaVariantLines[] = {rsaLines.L, rsaLines.message};

const ProtocolTraits desTraits{desByteModulus, readDesVariant, desByteLines, {}};
const ProtocolTraits rsaTraits{0, readRsaVariant, rsaVariantLines, rsaDraws};
// Modulus 1 makes all variants equal. No line states the variant, so readVariant is null and must
// not be called without going by variantLines or testing it first.
const ProtocolTraits elGamalTraits{1, nullptr, {}, elGamalDraws};
