#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class Generator;
class Log;

// The prime modulus P of the ElGamal example.
inline constexpr std::int32_t elGamalModulus = 601;

// The number the example inverts modulo P, its own and not the variant.
inline constexpr std::int32_t elGamalL = 324;

// The number of lines one ElGamal protocol has.
inline constexpr std::size_t elGamalProtocolLines = 18;

// Where the draws' lines stand in the protocol, counted from 0: Q, Kc, and
// the last draws of S1 and S2 with their counts.
struct ElGamalLines {
    std::size_t Q, Kc, S1, S2;
};
inline constexpr ElGamalLines elGamalLines{1, 2, 4, 6};

// The words before the numbers drawn below P - 1, on the lines of Q and Kc.
inline constexpr std::string_view elGamalQPrefix = "Q=random(P-1) = ";
inline constexpr std::string_view elGamalKcPrefix = "Kc=random(P-1) = ";

// Whether a draw may be S1 or S2: coprime to P - 1 = 600, so neither even nor
// a multiple of 3 or 5 (1 is one, 0 is not).
bool elGamalExponentFits(std::int32_t S);

// The ElGamal worked example: the prime P = 601, two numbers drawn below
// P - 1, two exponents S1 and S2 drawn until they are coprime to P - 1, and
// the inverse of L = 324 modulo P. Appends elGamalProtocolLines lines; the
// draws take the lines of Q, Kc, S1 and S2.
void elGamalDemonstration(Log &log, Generator &generator);
