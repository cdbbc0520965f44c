#pragma once

#include "Bits.h"

#include <cstdint>

class Log;

// The initial permutation of the toy cipher, as a scatter table: cell i of the
// block moves to cell IP[i]. It reads the block as four bytes stacked into a
// 4 x 8 matrix and writes out its columns, the odd ones first (1, 3, 5, 7,
// then 0, 2, 4, 6), each from the bottom byte up: DES's initial permutation
// on a quarter of its block.
inline constexpr TBits32 IP = {19, 3,  23, 7,  27, 11, 31, 15, 18, 2,  22,
                               6,  26, 10, 30, 14, 17, 1,  21, 5,  25, 9,
                               29, 13, 16, 0,  20, 4,  24, 8,  28, 12};

// y with y[table[i]] = x[i]: cell i of x goes to cell table[i] of y.
// table must be a permutation of 0..31.
TBits32 applyTable(const TBits32 &x, const TBits32 &table);

// x with x[i] = y[table[i]]: the inverse of applyTable with the same table.
TBits32 undoTable(const TBits32 &y, const TBits32 &table);

// The DES worked example for a student variant: the message bytes and key
// words derived from the variant (taken as a byte), the four round keys, the
// initial permutation, four Feistel rounds, the closing permutation and the
// decryption that gives the message back. Appends 109 lines.
void desDemonstration(Log &log, std::int32_t variant);
