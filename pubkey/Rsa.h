#pragma once

#include "Draw.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// The message of variant L, before it is cut into two decimal blocks.
constexpr std::int64_t rsaMessage(std::int64_t L)
{
    return (L * 3 + 127) * 233;
}

// The variant whose message M is, if M is one: rsaMessage's inverse.
constexpr std::optional<std::int64_t> rsaVariantOfMessage(std::int64_t M)
{
    constexpr std::int64_t times = 233, plus = 127, by = 3;
    if (M % times != 0 || (M / times - plus) % by != 0)
        return std::nullopt;
    const std::int64_t L = (M / times - plus) / by;
    if (rsaMessage(L) != M)
        return std::nullopt;
    return L;
}
static_assert(rsaVariantOfMessage(rsaMessage(104)) == 104 && rsaVariantOfMessage(rsaMessage(-42)) == -42
              && !rsaVariantOfMessage(rsaMessage(104) + 1));

// Whether every formula of the RSA example stays inside signed 32 bits for
// the variant L, without wrapping: L + 256 and its square, L * 5 + 129 and
// its square, and the message (L * 3 + 127) * 233, which must also be
// non-negative as it is held unsigned. The primes found from the squares'
// remainders are below 1010, so N and Y fit for every L.
constexpr bool rsaFormulasFit(std::int64_t L)
{
    const auto fits = [](std::int64_t x) {
        return x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max();
    };
    const std::int64_t pBase = L + 256, qBase = L * 5 + 129;
    return fits(L) && fits(pBase) && fits(pBase * pBase) && fits(qBase) && fits(qBase * qBase)
           && rsaMessage(L) >= 0 && fits(rsaMessage(L));
}

// The number of lines one RSA protocol has.
inline constexpr std::size_t rsaProtocolLines = 20;

// The message's line of the protocol, before its value.
inline constexpr std::string_view rsaMessagePrefix = "M=(L*3+127)*233 = ";

// Where the lines that show the variant and the draws stand in the
// protocol, counted from 0: L, the last draw of Ko with its count, Kc, the
// message.
struct RsaLines {
    std::size_t L, Ko, Kc, message;
};
inline constexpr RsaLines rsaLines{0, 9, 11, 15};

// Why a draw cannot be the public exponent Ko, by the first of the example's
// tests it fails, in their order: Ko must differ from both primes, exceed 1
// (compared with sign) and be coprime with Y; None when it passes them all.
enum class KoRefusal { None, EqualsP, EqualsQ, NotAboveOne, SharesDivisor };
KoRefusal rsaKoRefusal(std::int32_t draw, std::int32_t P, std::int32_t Q, std::int32_t Y);

// The numbers of one RSA protocol: the primes, the modulus, Euler's function,
// the drawn public exponent with its count, its inverse and the message with
// its two blocks.
struct RsaNumbers {
    std::int32_t P, Q, N, Y;
    CountedDraw Ko;
    std::int32_t Kc;
    std::uint32_t M, M1, M2;
};

// The RSA worked example for a student variant L: the two primes found
// upward from values computed from L, the modulus N and Euler's function Y,
// a public exponent Ko drawn until it suits, its inverse Kc, and a message
// computed from L in two decimal blocks. Appends rsaProtocolLines lines and
// returns the numbers they show; only the line with the number of draws and
// Ko and the line with Kc depend on the generator.
// Requires rsaFormulasFit(L); other variants wrap around.
RsaNumbers rsaDemonstration(Log &log, Generator &generator, std::int32_t L);
