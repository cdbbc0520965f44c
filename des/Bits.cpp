#include "Bits.h"

#include "shell/Log.h"

#include <algorithm>

TBits32 ToBits32(std::uint32_t x)
{
    TBits32 bits{};
    for (std::size_t i = bits.size(); i-- > 0; x >>= 1)
        bits[i] = x & 1u;
    return bits;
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
    std::copy(second.begin(), second.end(),
              std::copy(first.begin(), first.end(), joined.begin()));
    return joined;
}

std::string bitsRow(std::span<const std::uint8_t> cells)
{
    std::string row;
    row.reserve(3 * cells.size());
    for (const std::uint8_t cell : cells) {
        const std::string digits = std::to_string(cell);
        if (digits.size() < 3)
            row.append(3 - digits.size(), ' ');
        row += digits;
    }
    return row;
}

void ShowBits32(Log &log, const TBits32 &v)
{
    log.add(bitsRow(v));
}

void ShowBits16(Log &log, const TBits16 &v, std::string_view label)
{
    std::string line(label);
    line += bitsRow(v);
    log.add(line);
}
