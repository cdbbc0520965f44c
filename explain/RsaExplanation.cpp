/*
 * Recomputes the numbers of the RSA example from L and the generator's state, and hangs a Russian
 * text on each protocol line it explains. explainRsa goes in the order of the calculation, since
 * each step feeds the next: squares give the starting values, primeSearch turns them into P and Q,
 * these give N and Y, and Y bounds the draws of Ko. The accepted Ko goes to euclidTable for Kc;
 * the message and its two blocks depend on L alone.
 */
#include "Explanation.h"

#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"
#include "pubkey/Rsa.h"

namespace {

// Where the lines explained stand in the RSA protocol, counted from 0 (L,
// Ko, Kc and the message are rsaLines).
constexpr std::size_t initialPLine = 1, initialQLine = 2, PLine = 4, QLine = 5, NLine = 6, YLine = 7, conditionsLine = 8,
                      firstBlockLine = 16, secondBlockLine = 17;

// "(L+256)·(L+256) = 360·360 = 129600; 129600 mod 1000 = 600"
std::string square(std::string_view formula, std::int64_t base)
{
    // Squared in 64 bits, because a base of 46341 already overflows a 32-bit square.
    const std::int64_t squared = base * base;
    return joined(formula, "·", formula, " = ", base, "·", base, " = ", squared, "; ", squared, " mod 1000 = ",
                  squared % 1000);
}

// The candidates of a prime search from `from`, each with why it is not the
// prime or why it is. Returns the prime.
std::int32_t primeSearch(Explanation &explanation, std::size_t line, std::int32_t from, std::string_view name)
{
    explanation.add(line, joined(name, " — первое простое число от ", from, " и выше:"));
    std::int32_t n = from;
    // MaxDivisor gives 1 for a prime, which ends the loop. n++ explains the rejected candidate
    // before stepping on, so from 600 the loop adds a line for 600 and the prime 601 gets its line
    // below.
    while (MaxDivisor(static_cast<std::uint32_t>(n)) != 1)
        explanation.add(line, primeTest(n++));
    explanation.add(line, primeTest(n));
    return n;
}

std::string refusal(KoRefusal why, std::int32_t draw, std::int32_t Y)
{
    // None leaves the switch and reaches the last return, the text of an accepted draw.
    switch (why) {
    case KoRefusal::EqualsP:
        return "равно P — не подходит";
    case KoRefusal::EqualsQ:
        return "равно Q — не подходит";
    case KoRefusal::NotAboveOne:
        return "не больше 1 — не подходит";
    case KoRefusal::SharesDivisor:
        return joined("НОД(", draw, ", ", Y, ") = ", NOD(static_cast<std::uint32_t>(draw), static_cast<std::uint32_t>(Y)),
                      " — не подходит");
    case KoRefusal::None:
        break;
    }
    return joined("не P и не Q, НОД(", draw, ", ", Y, ") = 1 — подходит");
}

} // namespace

Explanation explainRsa(std::int32_t L, Generator generator)
{
    // Sized to the whole protocol: add() throws std::out_of_range for a line index outside it.
    Explanation explanation(rsaProtocolLines);
    explanation.add(rsaLines.L, "L — номер варианта: номер группы · 8 + номер в списке группы");
    // L is widened before the arithmetic. L = 104 gives 360 and 649, whose squares end in 600 and
    // 201, so P = 601 and Q = 211.
    const std::int64_t pBase = std::int64_t{L} + 256, qBase = std::int64_t{L} * 5 + 129;
    explanation.add(initialPLine, square("(L+256)", pBase));
    explanation.add(initialQLine, square("(L·5+129)", qBase));
    const auto initialP = static_cast<std::int32_t>(pBase * pBase % 1000);
    const auto initialQ = static_cast<std::int32_t>(qBase * qBase % 1000);
    const std::int32_t P = primeSearch(explanation, PLine, initialP, "P");
    const std::int32_t Q = primeSearch(explanation, QLine, initialQ, "Q");
    const std::int64_t N = std::int64_t{P} * Q, Y = std::int64_t{P - 1} * (Q - 1);
    explanation.add(NLine, joined("N = ", P, "·", Q, " = ", N));
    explanation.add(YLine, joined("Y = (", P, "-1)·(", Q, "-1) = ", P - 1, "·", Q - 1, " = ", Y,
                                  " — функция Эйлера от N"));
    explanation.add(conditionsLine, "условия: Ko не равно P и Q, Ko больше 1, НОД(Ko, Y) = 1;");
    explanation.add(conditionsLine, joined("каждое Ko — random(Y), число от 0 до ", Y - 1));

    // The draws, replayed on the click's generator.
    const auto bound = static_cast<std::int32_t>(Y);
    std::uint64_t draws = 0;
    std::int32_t Ko = 0;
    // SharesDivisor is only a starting value that lets the loop begin. Each attempt must take
    // exactly one draw with the same bound, or the replay drifts from the example.
    for (KoRefusal why = KoRefusal::SharesDivisor; why != KoRefusal::None;) {
        Ko = generator.random(bound);
        ++draws;
        why = rsaKoRefusal(Ko, P, Q, bound);
        explanation.add(rsaLines.Ko, joined("попытка ", draws, ": random(", Y, ") = ", Ko, ", ", refusal(why, Ko, bound)));
    }
    // Past 255 attempts the protocol's number differs from the true count: 300 draws show as 44.
    if (draws > 255)
        explanation.add(rsaLines.Ko, joined("счётчик попыток — один байт: ", draws, " mod 256 = ", draws % 256));
    else
        explanation.add(rsaLines.Ko, joined("число перед «) Ko=» — сколько попыток понадобилось: ", draws));
    // The loop has left a Ko above 1 and coprime to Y, as euclidTable requires.
    explanation.add(rsaLines.Kc, euclidTable(Ko, bound, "Ko", "Y", "Kc"));

    const std::int64_t M = rsaMessage(L);
    explanation.add(rsaLines.message, joined("M = (", L, "·3+127)·233 = ", std::int64_t{L} * 3 + 127, "·233 = ", M));
    explanation.add(firstBlockLine, joined("M1 = ", M, " mod 10000 = ", M % 10000, " — последние четыре цифры M"));
    explanation.add(secondBlockLine, joined("M2 = ", M, " div 10000 = ", M / 10000, " — цифры M перед ними;"));
    explanation.add(secondBlockLine,
                    joined("обратно: M = M2·10000 + M1 = ", M / 10000, "·10000 + ", M % 10000, " = ", M, ","));
    // Both divisions are exact: for L = 104, M = 102287, M / 233 = 439 and (439 - 127) / 3 = 104.
    explanation.add(secondBlockLine,
                    joined("L = (M/233 - 127)/3 = (", M / 233, " - 127)/3 = ", (M / 233 - 127) / 3));
    return explanation;
}
