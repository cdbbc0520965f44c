/*
 * Tests the number routines and the Generator with tables of worked cases, with comparisons
 * against plain searches on inputs small enough for them, and with checks of the defining property
 * where a search would take too long. Results of Evklid are multiplied back, since a * x mod b
 * must be 1 for a modulus above 1, and its errors are matched against coprimality. The random
 * tests use fixed seeds, so a failing input turns up again on the next run.
 */
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>

namespace {

// The searches as the routines promise them, one candidate at a time.
std::uint32_t nodBySearch(std::uint32_t a, std::uint32_t b)
{
    // Zero for a is returned without a step, whatever b is. From any other a the walk ends at 1 at
    // the latest, and with b = 0 it ends at a itself, because 0 % n is 0.
    std::uint32_t n = a;
    while (n != 0 && !(a % n == 0 && b % n == 0))
        --n;
    return n;
}

std::uint32_t maxDivisorBySearch(std::uint32_t n)
{
    // For n = 0 this wraps to 4294967295, which divides 0 and is returned at once. For n = 1 it is
    // 0, and testing d first keeps n % d from dividing by zero.
    std::uint32_t d = n - 1;
    while (d != 0 && n % d != 0)
        --d;
    return d;
}

TEST(NOD, KnownValues)
{
    struct Case {
        std::uint32_t a, b, nod;
    };
    const Case cases[] = {
        {12, 18, 6}, {7, 21, 7}, {21, 7, 7}, {8, 15, 1}, {1, 0, 1}, {1, 126000, 1},
        {600, 600, 600}, {42, 0, 42}, {0, 0, 0}, {0, 7, 0}, {0, 4294967295u, 0},
        {4294967295u, 0, 4294967295u}, {3953, 126000, 1}, {121, 600, 1}, {516, 600, 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NOD(c.a, c.b), c.nod) << c.a << ", " << c.b;
}

TEST(NOD, AgreesWithTheSearchDownFromA)
{
    for (std::uint32_t a = 0; a <= 300; ++a)
        for (std::uint32_t b = 0; b <= 300; ++b)
            ASSERT_EQ(NOD(a, b), nodBySearch(a, b)) << a << ", " << b;
    std::mt19937 random(1);
    // The search takes up to a steps, so a stays small while b may be any word.
    std::uniform_int_distribution<std::uint32_t> small(1, 200000), any;
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t a = small(random), b = any(random);
        ASSERT_EQ(NOD(a, b), nodBySearch(a, b)) << a << ", " << b;
    }
}

TEST(MaxDivisor, KnownValues)
{
    struct Case {
        std::uint32_t n, divisor;
    };
    const Case cases[] = {
        {0, 4294967295u}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {9, 3}, {600, 300}, {601, 1},
        {211, 1}, {201, 67}, {65537, 1}, {4294967291u, 1}, {4294967295u, 1431655765u},
        {65521u * 65521u, 65521},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaxDivisor(c.n), c.divisor) << c.n;
}

TEST(MaxDivisor, AgreesWithTheSearchDownFromNMinusOne)
{
    for (std::uint32_t n = 1; n <= 20000; ++n)
        ASSERT_EQ(MaxDivisor(n), maxDivisorBySearch(n)) << n;
    std::mt19937 random(2);
    std::uniform_int_distribution<std::uint32_t> mid(20001, 3000000);
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t n = mid(random);
        ASSERT_EQ(MaxDivisor(n), maxDivisorBySearch(n)) << n;
    }
}

TEST(NumberRoutines, AnswerEveryWordWithinTheirContracts)
{
    // Over the whole 32-bit range the searches cannot be run, but their
    // answers can be checked: the NOD against the standard library's, the
    // largest proper divisor by the primality of its cofactor.
    std::mt19937 random(4);
    std::uniform_int_distribution<std::uint32_t> any;
    for (int i = 0; i < 20000; ++i) {
        // A random b is almost never 0, so every fourth round forces it. The expected value
        // departs from std::gcd at a = 0, where the library would give b.
        const std::uint32_t a = any(random), b = i % 4 == 0 ? 0 : any(random);
        ASSERT_EQ(NOD(a, b), a == 0 ? 0 : std::gcd(a, b)) << a << ", " << b;
    }
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t n = any(random) | 2; // at least 2
        const std::uint32_t d = MaxDivisor(n);
        ASSERT_GE(d, 1u);
        ASSERT_EQ(n % d, 0u) << n;
        const std::uint32_t cofactor = n / d; // the least divisor above 1
        // The product is taken in 64 bits because k * k can reach 2^32 when the cofactor is near
        // the top of the range.
        for (std::uint32_t k = 2; std::uint64_t{k} * k <= cofactor; ++k)
            ASSERT_NE(cofactor % k, 0u) << n;
        // A composite 32-bit n has a prime factor below 65536, so stopping at 70000 still proves
        // that nothing between 1 and the cofactor divides n.
        for (std::uint32_t k = 2; k < cofactor && k < 70000; ++k)
            ASSERT_NE(n % k, 0u) << n;
    }
}

TEST(Evklid, KnownValues)
{
    struct Case {
        std::int32_t a, b, inverse;
    };
    const Case cases[] = {
        {3, 7, 5}, {10, 7, 5}, {1, 2, 1}, {1, 126000, 1}, {0, 1, 0}, {5, 1, 0},
        {-7, 1, 0}, {324, 601, 243}, {3953, 126000, 117617}, {2147483647, 2, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Evklid(c.a, c.b), c.inverse) << c.a << ", " << c.b;
}

TEST(Evklid, NumbersThatAreNotCoprimeRaiseDivisionByZero)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {4, 6}, {7, 7}, {0, 7}, {600, 126000}, {2147483647, 2147483647}, {-4, 6},
    };
    for (const auto &[a, b] : cases) {
        try {
            Evklid(a, b);
            ADD_FAILURE() << "no error for " << a << ", " << b;
        } catch (const DivisionByZero &error) {
            EXPECT_STREQ(error.what(), "Division by zero");
        }
    }
}

TEST(Evklid, ModulusBelowOneIsAnError)
{
    for (const std::int32_t b : {0, -1, -7, INT32_MIN})
        EXPECT_THROW(Evklid(3, b), std::domain_error) << b;
}

TEST(Evklid, InvertsEveryCoprimePair)
{
    for (std::int32_t b = 2; b <= 400; ++b) {
        // Running a to 2 * b also covers numbers above the modulus, such as 10 for 7, whose
        // inverse is that of 3.
        for (std::int32_t a = 1; a <= 2 * b; ++a) {
            if (NOD(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)) != 1)
                continue;
            const std::int32_t x = Evklid(a, b);
            ASSERT_GE(x, 0);
            ASSERT_LT(x, b);
            ASSERT_EQ(std::int64_t{a} * x % b, 1) << a << ", " << b;
        }
    }
}

TEST(Evklid, EndsOnEveryInputWithAnInverseOrAnError)
{
    // Within the contract the error comes exactly for numbers that are not
    // coprime; below it (a < 1) a result is still an inverse.
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX), modulus(1, INT32_MAX),
        small(-1000, 1000), smallModulus(1, 1000);
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds use small numbers, so that b = 1 and multiples of b turn up too.
        const bool large = i % 2 == 0;
        const std::int32_t a = large ? any(random) : small(random);
        const std::int32_t b = large ? modulus(random) : smallModulus(random);
        // C++ gives % the sign of the dividend: for a = -7, b = 5 it is -2, then 3 after adding b.
        // The second % brings a sum of b or more back below b, and 64 bits hold the sum.
        const std::int64_t residue = (std::int64_t{a} % b + b) % b;
        const bool coprime = std::gcd(residue, std::int64_t{b}) == 1;
        try {
            const std::int32_t x = Evklid(a, b);
            ASSERT_TRUE(coprime) << a << ", " << b;
            ASSERT_GE(x, 0);
            ASSERT_LT(x, b);
            // Both factors are below 2^31, so the product fits in 64 bits. Modulo 1 everything is
            // 0, hence the separate case.
            ASSERT_EQ(residue * x % b, b == 1 ? 0 : 1) << a << ", " << b;
        } catch (const DivisionByZero &) {
            ASSERT_TRUE(!coprime || a < 1) << a << ", " << b;
        }
    }
}

TEST(Generator, FirstDrawsFromTheStartState)
{
    // s1 = 0 * 134775813 + 1 = 1, and 1 * 126000 / 2^32 < 1.
    // s2 = 134775813 + 1 = 134775814; 134775814 * 126000 / 2^32 = 3953.9.
    Generator generator;
    EXPECT_EQ(generator.random(126000), 0);
    EXPECT_EQ(generator.state(), 1u);
    EXPECT_EQ(generator.random(126000), 3953);
    EXPECT_EQ(generator.state(), 134775814u);
    // The same state, another bound: 134775814 * 600 / 2^32 = 18.8.
    EXPECT_EQ(Generator(1).random(600), 18);
}

TEST(Generator, DrawsStayBelowTheBoundAndFollowTheRule)
{
    const std::int32_t bounds[] = {1, 2, 600, 126000, 2147483647};
    for (const std::int32_t n : bounds) {
        Generator generator(12345);
        for (int i = 0; i < 10000; ++i) {
            // Worked out before the draw, which replaces the state; the unsigned product wraps
            // modulo 2^32.
            const std::uint32_t next = generator.state() * 134775813u + 1u;
            const std::int32_t r = generator.random(n);
            ASSERT_EQ(generator.state(), next);
            ASSERT_EQ(r, static_cast<std::int32_t>(std::uint64_t{next} * std::uint64_t(n) >> 32));
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
        }
    }
    Generator one;
    // A bound of 1 leaves no choice of value, yet the draw still moves the state from 0 to 1.
    EXPECT_EQ(one.random(1), 0);
    EXPECT_EQ(one.state(), 1u);
}

} // namespace
