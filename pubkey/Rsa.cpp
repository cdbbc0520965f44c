/*
 * Works one RSA example from L, logging the values as they are computed. Ko is drawn until
 * rsaKoRefusal returns None, and Evklid depends on that filter: a Ko sharing a divisor with Y
 * would make it throw. Refused draws leave no lines, so the protocol keeps its length.
 */
#include "Rsa.h"

#include "Numbers.h"
#include "log/Log.h"


namespace {

// The least n >= from that is prime.
std::int32_t primeFrom(std::int32_t from)
{
    std::int32_t n = from;
    // MaxDivisor gives 0 for 1 and the largest 32-bit value for 0, so a start of 0 or 1 moves on
    // to 2.
    while (MaxDivisor(static_cast<std::uint32_t>(n)) != 1)
        ++n;
    return n;
}

} // namespace

KoRefusal rsaKoRefusal(std::int32_t draw, std::int32_t P, std::int32_t Q, std::int32_t Y)
{
    if (draw == P)
        return KoRefusal::EqualsP;
    if (draw == Q)
        return KoRefusal::EqualsQ;
    // 1 is coprime with every Y, so the divisor test below would let it through.
    if (draw <= 1)
        return KoRefusal::NotAboveOne;
    if (NOD(static_cast<std::uint32_t>(draw), static_cast<std::uint32_t>(Y)) != 1)
        return KoRefusal::SharesDivisor;
    return KoRefusal::None;
}

RsaNumbers rsaDemonstration(Log &log, Generator &generator, std::int32_t L)
{
    log.add("L=", L);
    const std::int32_t pBase = wrappingAdd(L, 256);
    const std::int32_t qBase = wrappingAdd(wrappingMul(L, 5), 129);
    // For L = 104, 360 * 360 = 129600 leaves 600, so P = 601; 649 * 649 = 421201 leaves 201, so Q
    // = 211.
    const std::int32_t initialP = wrappingMul(pBase, pBase) % 1000;
    const std::int32_t initialQ = wrappingMul(qBase, qBase) % 1000;
    log.add("Исходные значения P\"=((L+256)*(L+256)) mod 1000 = ", initialP);
    log.add("Исходные значения Q\"=((L*5+129)*(L*5+129)) mod 1000 = ", initialQ);
    log.add("Ищем ближайшие большие простые числа для P и Q:");
    const std::int32_t P = primeFrom(initialP);
    const std::int32_t Q = primeFrom(initialQ);
    log.add("P=", P);
    log.add("Q=", Q);
    const std::int32_t N = wrappingMul(P, Q);
    log.add("N=P*Q=", N);
    const std::int32_t Y = wrappingMul(P - 1, Q - 1);
    log.add("Y=(P-1)*(Q-1)=", Y);

    log.add("Генерируем случайное Ko, пока не выполнятся условия RSA");
    const CountedDraw Ko = drawUntil(log, generator, Y, "Ko", [&](std::int32_t draw) {
        return rsaKoRefusal(draw, P, Q, Y) == KoRefusal::None;
    });
    log.add("Вычисляем Kc по алгоритму Эвклида");
    const std::int32_t Kc = Evklid(Ko.value, Y);
    log.add("Kc=", Kc);
    log.add("");
    log.add("");

    log.add("Формирование блоков исходной информации");
    const auto M = static_cast<std::uint32_t>(rsaMessage(L));
    log.add(rsaMessagePrefix, M);
    // For L = 104, M = 102287 splits into 2287 and 10.
    log.add("M1=M mod 10000 = ", M % 10000);
    log.add("M2=M div 10000 = ", M / 10000);
    log.add("+++++++++++++++++++++++++++++++++++++++++++++++++");
    log.add("");
    return {P, Q, N, Y, Ko, Kc, M, M % 10000, M / 10000};
}
