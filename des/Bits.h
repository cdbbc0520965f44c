#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class Log;

// Bit vectors of the toy cipher, one bit to a byte so that every step can be
// printed as a row of 0s and 1s. Cell 0 is the most significant bit. TBits32
// also holds the cipher's permutation tables, whose cells are cell numbers.
using TBits32 = std::array<std::uint8_t, 32>;
using TBits16 = std::array<std::uint8_t, 16>;

// Cell i is bit 31 - i of x.
TBits32 ToBits32(std::uint32_t x);

// The word whose bit 31 - i is cell i of v, each cell 0 or 1: the inverse of
// ToBits32.
std::uint32_t FromBits32(const TBits32 &v);

// Cells 0..15 and 16..31 of v: the upper and the lower 16 bits.
TBits16 LeftHalf(const TBits32 &v);
TBits16 RightHalf(const TBits32 &v);

// Cell-wise exclusive or.
TBits16 XorHalves(const TBits16 &a, const TBits16 &b);

// first in cells 0..15, second in cells 16..31; the inverse of the two halves.
TBits32 JoinHalves(const TBits16 &first, const TBits16 &second);

// The printed form of a vector: each cell in decimal, right-aligned in a field
// of three characters, with nothing between the fields. A cell of 100 or more
// fills its field and runs into its neighbour.
std::string bitsRow(std::span<const std::uint8_t> cells);

// One log line each: the row of v, or label followed directly by the row.
void ShowBits32(Log &log, const TBits32 &v);
void ShowBits16(Log &log, const TBits16 &v, std::string_view label);
