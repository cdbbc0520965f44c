#include "Numbers.h"

#include <algorithm>
#include <bit>
#include <limits>

std::uint32_t NOD(std::uint32_t a, std::uint32_t b)
{
    if (a == 0)
        return 0;
    if (b == 0)
        return a;
    // Stein's binary algorithm: the common power of two, then the odd parts
    // replaced by the smaller and the odd part of their difference until
    // they meet; shifts in place of divisions, and no branch to mispredict.
    const int twos = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    b >>= std::countr_zero(b);
    while (a != b) {
        const std::uint32_t smaller = std::min(a, b);
        const std::uint32_t difference = std::max(a, b) - smaller;
        a = smaller;
        b = difference >> std::countr_zero(difference);
    }
    return a << twos;
}

std::int32_t Evklid(std::int32_t a, std::int32_t b)
{
    if (b < 1)
        throw std::domain_error("Evklid: the modulus must be at least 1");

    // Every row (remainder, coefficient) keeps remainder = coefficient * a
    // (mod b). The loop stops once a remainder of 1 has become the previous
    // row; coprime numbers get there, others reach a zero divisor first.
    std::int32_t previousRemainder = b, previousCoefficient = 0;
    std::int32_t remainder = a, coefficient = 1;
    while (previousRemainder != 1) {
        if (remainder == 0)
            throw DivisionByZero();
        // Only INT32_MIN / -1 leaves the 32-bit range; it wraps like the rest.
        const auto q = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(std::int64_t{previousRemainder} / remainder));
        const std::int32_t nextRemainder = wrappingSub(previousRemainder, wrappingMul(q, remainder));
        const std::int32_t nextCoefficient = wrappingSub(previousCoefficient, wrappingMul(q, coefficient));
        previousRemainder = remainder;
        previousCoefficient = coefficient;
        remainder = nextRemainder;
        coefficient = nextCoefficient;
    }

    // The least x >= 0 of the form coefficient + k * b, k >= 0.
    const std::int32_t x = previousCoefficient;
    return x >= 0 ? x : static_cast<std::int32_t>(residue(x, b));
}

std::uint32_t MaxDivisor(std::uint32_t n)
{
    if (n == 0)
        return std::numeric_limits<std::uint32_t>::max();
    // The largest proper divisor is n over its least divisor above 1, and that
    // one is 2 or odd, and at most the square root of n unless n is prime.
    if (n % 2 == 0)
        return n == 2 ? 1 : n / 2;
    for (std::uint32_t d = 3; std::uint64_t{d} * d <= n; d += 2) {
        if (n % d == 0)
            return n / d;
    }
    return n == 1 ? 0 : 1;
}
