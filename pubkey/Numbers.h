#pragma once

#include <cstdint>
#include <stdexcept>

// The integer division by zero of Evklid on numbers that are not coprime.
class DivisionByZero : public std::runtime_error {
public:
    DivisionByZero() : std::runtime_error("Division by zero") {}
};

// Signed 32-bit arithmetic that wraps modulo 2^32 instead of overflowing.
constexpr std::int32_t wrappingMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrappingSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// x modulo m from 0 to m - 1, for a negative x too (C++'s % keeps x's sign),
// m > 0.
constexpr std::int64_t residue(std::int64_t x, std::int64_t m)
{
    return (x % m + m) % m;
}

// Greatest common divisor, except that NOD(0, b) = 0 for every b: the result
// of searching down from a for the first number dividing both, computed
// without that search.
std::uint32_t NOD(std::uint32_t a, std::uint32_t b);

// Inverse of a modulo b by the extended Euclidean algorithm on signed
// numbers, quotients truncated toward zero: x with 0 <= x < b and
// a * x = 1 (mod b); 0 when b = 1, whatever a is.
// Requires a >= 1 and b >= 1 coprime; otherwise the remainders reach 0 and
// the next division raises DivisionByZero, as the caller's error report
// expects. Outside that contract it still ends: a modulus below 1 raises
// std::domain_error (no residue lies in 0 <= x < b), and an a below 1 gives
// either an inverse or DivisionByZero (the remainders may end in -1).
std::int32_t Evklid(std::int32_t a, std::int32_t b);

// Largest divisor of n below n: 1 exactly when n is prime, 0 for n = 1, and
// 4294967295 for n = 0, which every number divides.
std::uint32_t MaxDivisor(std::uint32_t n);
