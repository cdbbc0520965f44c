/*
 * Replays the random draws of the ElGamal protocol and attaches to its rows how each number came
 * about, then tabulates the inverse of L modulo P. The draws have to be made in the protocol's
 * order, Q, Kc, S1, S2, since each one depends on how many went before.
 */
#include "Explanation.h"

#include "pubkey/ElGamal.h"
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"

namespace {

// Where the lines explained stand in the ElGamal protocol, counted from 0
// (the draws' lines are elGamalLines).
constexpr std::size_t PLine = 0, bLine = 12, LLine = 13, inverseLine = 14, MLine = 15;

// The draws of one exponent until one is coprime to P - 1, replayed.
void exponentDraws(Explanation &explanation, std::size_t line, Generator &generator, std::string_view name)
{
    // P - 1 is 600, and the draws run from 0 to 599.
    constexpr std::int32_t bound = elGamalModulus - 1;
    explanation.add(line, joined(name, " подходит, если НОД(", name, ", P-1) = 1: нечётное и не делится на 3 и 5"));
    // The loop has no limit of its own and ends at the first number that fits. 160 of the 600
    // values are coprime to 600, so about four tries are usual with even draws; 35 shares 5 with
    // it, 49 fits.
    for (int draws = 1;; ++draws) {
        const std::int32_t S = generator.random(bound);
        const std::uint32_t divisor = NOD(static_cast<std::uint32_t>(S), std::uint32_t{bound});
        const bool fits = elGamalExponentFits(S);
        explanation.add(line, joined("попытка ", draws, ": random(", bound, ") = ", S, ", НОД(", S, ", ", bound, ") = ",
                                     divisor, fits ? " — подходит" : " — не подходит"));
        if (fits) {
            explanation.add(line, joined("число перед «) ", name, "=» — сколько попыток понадобилось: ", draws));
            return;
        }
    }
}

} // namespace

// The generator comes by value, so the replay does not advance the caller's. It must be in the
// state it had before Q was drawn.
Explanation explainElGamal(Generator generator)
{
    constexpr std::int32_t P = elGamalModulus;
    Explanation explanation(elGamalProtocolLines);
    explanation.add(PLine, joined("P — простое число; P-1 = ", P - 1, " = 2^3·3·5^2, случайные числа — от 0 до ", P - 2));
    explanation.add(elGamalLines.Q, joined("Q = random(", P - 1, ") = ", generator.random(P - 1), ", без проверок"));
    explanation.add(elGamalLines.Kc, joined("Kc = random(", P - 1, ") = ", generator.random(P - 1), ", без проверок"));
    // Passed on by reference: S2 starts where the tries for S1 stopped.
    exponentDraws(explanation, elGamalLines.S1, generator, "S1");
    exponentDraws(explanation, elGamalLines.S2, generator, "S2");
    explanation.add(bLine, "a и b только печатаются, в вычислениях они не участвуют");
    explanation.add(LLine, joined("L = ", elGamalL, " — постоянное число примера, не номер варианта"));
    explanation.add(inverseLine, "Evklid — число, обратное L по модулю P:");
    explanation.add(inverseLine, euclidTable(elGamalL, P, "L", "P", "Evklid"));
    explanation.add(MLine, "M = Evklid(L, P): то же число, что строкой выше");
    return explanation;
}
