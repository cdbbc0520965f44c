#pragma once

#include <cstdint>

class Generator;
class Log;

// The RSA worked example for a student variant L: the two primes found
// upward from values computed from L, the modulus N and Euler's function Y,
// a public exponent Ko drawn until it suits, its inverse Kc, and a message
// computed from L in two decimal blocks. Appends 20 lines; only the line with
// the number of draws and Ko and the line with Kc depend on the generator.
void rsaDemonstration(Log &log, Generator &generator, std::int32_t L);
