#include "ElGamal.h"

#include "Generator.h"
#include "Numbers.h"
#include "shell/Log.h"

#include <string>
#include <string_view>

namespace {

struct CountedDraw {
    std::int32_t draws; // the accepted one included
    std::int32_t value;
};

// Draws below bound until a draw is coprime to it.
CountedDraw drawCoprime(Generator &generator, std::int32_t bound)
{
    CountedDraw result{0, 0};
    do {
        ++result.draws;
        result.value = generator.random(bound);
    } while (NOD(static_cast<std::uint32_t>(result.value), static_cast<std::uint32_t>(bound)) != 1);
    return result;
}

std::string countedLine(const CountedDraw &draw, std::string_view name)
{
    return std::to_string(draw.draws) + ") " + std::string(name) + "=" + std::to_string(draw.value);
}

} // namespace

void elGamalDemonstration(Log &log, Generator &generator)
{
    const std::int32_t P = 601;
    log.add("P = ", P);
    log.add("Q=random(P-1) = ", generator.random(P - 1));
    log.add("Kc=random(P-1) = ", generator.random(P - 1));

    const CountedDraw S1 = drawCoprime(generator, P - 1);
    log.add("Выбираю S1");
    log.add(countedLine(S1, "S1"));
    const CountedDraw S2 = drawCoprime(generator, P - 1);
    log.add("Выбираю S2");
    log.add(countedLine(S2, "S2"));
    log.add("");
    log.add("");
    log.add("");

    const std::int32_t a = 564, b = 217, L = 324;
    log.add("P=", P);
    log.add("a=", a);
    log.add("b=", b);
    log.add("L=", L);
    const std::int32_t inverse = Evklid(L, P); // shown twice, as Evklid and as M
    log.add("Evklid=", inverse);
    log.add("M = ", inverse);
    log.add("+++++++++++++++++++++++++++++++++++++++++++++++++");
    log.add("");
}
