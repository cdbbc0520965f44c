/*
 * Turns 32-bit words into vectors of one bit per byte and back, cuts and joins their halves, and
 * prints them as rows. Each printed row goes through writeRow, which copies ready-made fields from
 * a table instead of formatting numbers, whether the row ends in a string or in the log.
 */
#include "Bits.h"

#include "log/Log.h"

#include <algorithm>
#include <cstring>

TBits32 ToBits32(std::uint32_t x)
{
    TBits32 bits{};
    // Fills from the last cell back, as the lowest bit of x comes off first: x = 6 sets cells 29
    // and 30.
    for (std::size_t i = bits.size(); i-- > 0; x >>= 1)
        bits[i] = x & 1u;
    return bits;
}

std::uint32_t FromBits32(const TBits32 &v)
{
    std::uint32_t x = 0;
    for (const std::uint8_t cell : v)
        x = x << 1 | (cell & 1u);
    return x;
}

TBits16 LeftHalf(const TBits32 &v)
{
    TBits16 half;
    std::copy_n(v.begin(), half.size(), half.begin());
    return half;
}

TBits16 RightHalf(const TBits32 &v)
{
    TBits16 half;
    std::copy_n(v.begin() + half.size(), half.size(), half.begin());
    return half;
}

TBits16 XorHalves(const TBits16 &a, const TBits16 &b)
{
    TBits16 result;
    std::transform(a.begin(), a.end(), b.begin(), result.begin(),
                   [](std::uint8_t x, std::uint8_t y) -> std::uint8_t { return x ^ y; });
    return result;
}

TBits32 JoinHalves(const TBits16 &first, const TBits16 &second)
{
    TBits32 joined;
    // The inner copy runs first and returns the position behind first, cell 16, where second
    // begins.
    std::copy(second.begin(), second.end(),
              std::copy(first.begin(), first.end(), joined.begin()));
    return joined;
}

namespace {

// The three-character field of every cell value, in the first three bytes
// of a word, built once.
const std::array<std::array<char, 4>, 256> fields = [] {
    std::array<std::array<char, 4>, 256> table{};
    for (int value = 0; value < 256; ++value) {
        table[value] = {' ', ' ', static_cast<char>('0' + value % 10), ' '};
        // The tens digit is set from 10 up even when it is 0: 105 gives '1', '0', '5', while 7
        // keeps two blanks in front.
        if (value >= 10)
            table[value][1] = static_cast<char>('0' + value / 10 % 10);
        if (value >= 100)
            table[value][0] = static_cast<char>('0' + value / 100);
    }
    return table;
}();

// Writes the row of cells to out: 3 * cells.size() characters, and one more
// byte of scratch behind them, since every field is stored as a whole word.
void writeRow(std::span<const std::uint8_t> cells, char *out)
{
    for (const std::uint8_t cell : cells) {
        // Four bytes are stored but the step is three, so the next field overwrites the blank
        // fourth byte of this one.
        std::memcpy(out, fields[cell].data(), 4);
        out += 3;
    }
}

void showRow(Log &log, std::string_view label, std::span<const std::uint8_t> cells)
{
    LineBuilder line;
    line.append(label);
    writeRow(cells, line.extend(3 * cells.size()));
    log.add(line.text());
}

} // namespace

std::string bitsRow(std::span<const std::uint8_t> cells)
{
    LineBuilder line;
    writeRow(cells, line.extend(3 * cells.size()));
    return std::string(line.text());
}

void ShowBits32(Log &log, const TBits32 &v)
{
    showRow(log, {}, v);
}

void ShowBits16(Log &log, const TBits16 &v, std::string_view label)
{
    showRow(log, label, v);
}
