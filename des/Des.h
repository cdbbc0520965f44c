#pragma once

#include "Bits.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Log;

// The message's bytes: M1 is the variant modulo 256, and M2, M3 and M4 each
// the byte before plus its step, modulo 256.
inline constexpr int desByteModulus = 256;
inline constexpr std::array<int, 3> desByteSteps = {133, 69, -177};
// Where the lines of M1 to M4 stand in the protocol, counted from 0.
inline constexpr std::array<std::size_t, 4> desByteLines = {1, 3, 5, 7};

// The initial permutation of the toy cipher, as a scatter table: cell i of the
// block moves to cell IP[i]. It reads the block as its four bytes stacked into
// a 4 x 8 matrix, cell i in row i / 8 and column i % 8, and permutes the rows
// and the columns. As DES's initial permutation does, it sorts the cells by
// the parity of their numbers, counted from 0: bytes 1 and 3 (M2 and M4) go to
// the left half and bytes 0 and 2 (M1 and M3) to the right, and within every
// byte the odd columns move ahead of the even ones.
//
// Each of the two permutations, applied twice, reverses its rows or columns,
// so IP applied twice reverses the block (IP[IP[i]] = 31 - i). That is what
// makes the protocol's invIP, the table IP read backwards, the inverse of IP:
// invIP[IP[i]] = IP[31 - IP[i]] = IP[IP[IP[i]]] = i, since IP applied four
// times is the identity. So the ciphertext is the inverse permutation of the
// last round's output, as DES's final permutation is.
inline constexpr TBits32 IP = [] {
    constexpr std::uint8_t rowTo[4] = {2, 0, 3, 1};
    constexpr std::uint8_t columnTo[8] = {6, 0, 4, 2, 5, 3, 7, 1};
    TBits32 table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(8 * rowTo[i / 8] + columnTo[i % 8]);
    return table;
}();

// invIP of the protocol: IP read backwards, invIP[i] = IP[31 - i].
inline constexpr TBits32 invIP = [] {
    TBits32 table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = IP[table.size() - 1 - i];
    return table;
}();

// y with y[table[i]] = x[i]: cell i of x goes to cell table[i] of y.
// table must be a permutation of 0..31.
TBits32 applyTable(const TBits32 &x, const TBits32 &table);

// x with x[i] = y[table[i]]: the inverse of applyTable with the same table.
TBits32 undoTable(const TBits32 &y, const TBits32 &table);

// The message's bytes and the key words a variant gives, each wrapping as
// the protocol's formulas say: bytes modulo 256, words modulo 2^32.
struct DesKeyWords {
    std::uint8_t M1, M2, M3, M4;
    std::uint32_t M;            // M1..M4 side by side, M1 most significant
    std::uint32_t K;            // M + (M2 xor M4)
    std::uint32_t KPrime;       // K + 4 * M1
    std::uint32_t temp;         // 8 * K'
    std::uint32_t KDoublePrime; // not temp
};
DesKeyWords desKeyWords(std::int32_t variant);

// The number of lines one DES protocol has.
inline constexpr std::size_t desProtocolLines = 109;

// The two words a DES protocol starts and ends its encryption with, cell 0 of
// each row as the most significant bit.
struct DesWords {
    std::uint32_t message;
    std::uint32_t ciphertext;
};

// The DES worked example for a student variant: the message bytes and key
// words derived from the variant (taken as a byte), the four round keys, the
// initial permutation, four Feistel rounds, the closing permutation and the
// decryption that gives the message back. Appends desProtocolLines lines and
// returns the message and the ciphertext it shows.
DesWords desDemonstration(Log &log, std::int32_t variant);
