/*
 * Logs a fixed ElGamal example in which only the four drawn values vary; all come from one
 * generator, so the order Q, Kc, S1, S2 decides which numbers each receives.
 */
#include "ElGamal.h"

#include "Draw.h"
#include "Numbers.h"
#include "log/Log.h"

bool elGamalExponentFits(std::int32_t S)
{
    // NOD gives 0 for a draw of 0, which is thereby refused.
    return NOD(static_cast<std::uint32_t>(S), std::uint32_t{elGamalModulus - 1}) == 1;
}

void elGamalDemonstration(Log &log, Generator &generator)
{
    constexpr std::int32_t P = elGamalModulus;
    log.add("P = ", P);
    log.add(elGamalQPrefix, generator.random(P - 1));
    log.add(elGamalKcPrefix, generator.random(P - 1));

    log.add("Выбираю S1");
    drawUntil(log, generator, P - 1, "S1", elGamalExponentFits);
    log.add("Выбираю S2");
    drawUntil(log, generator, P - 1, "S2", elGamalExponentFits);
    log.add("");
    log.add("");
    log.add("");

    const std::int32_t a = 564, b = 217, L = elGamalL;
    log.add("P=", P);
    log.add("a=", a);
    log.add("b=", b);
    log.add("L=", L);
    // 324 * 243 = 78732 = 131 * 601 + 1, so this is 243.
    const std::int32_t inverse = Evklid(L, P); // shown twice, as Evklid and as M
    log.add("Evklid=", inverse);
    log.add("M = ", inverse);
    log.add("+++++++++++++++++++++++++++++++++++++++++++++++++");
    log.add("");
}
