/*
 * Checks the bit-array functions against cells listed by hand and against plain integer
 * arithmetic. numberOf() turns a half back into an integer, so that splitting, joining and XOR can
 * be compared with shifts, masks and ^ on the original word. The printers write to a VectorLog,
 * whose collected lines are then compared with expected rows.
 */
#include "des/Bits.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reads cell 0 as the highest bit, shifting the earlier cells up as each new one comes in.
std::uint32_t numberOf(const TBits16 &half)
{
    std::uint32_t x = 0;
    for (const std::uint8_t cell : half)
        x = x << 1 | cell;
    return x;
}

TEST(Bits, ToBits32PutsTheTopBitInCellZero)
{
    struct Case {
        std::uint32_t x;
        std::vector<int> ones; // the cells that hold 1
    };
    // Cell i holds bit 31 - i: the top byte 0x68 is 01101000, which sets cells 1, 2 and 4.
    const Case cases[] = {
        {0, {}},
        {1, {31}},
        {2, {30}},
        {0x80000000u, {0}},
        {0x80000001u, {0, 31}},
        {0x68ED3281u, {1, 2, 4, 8, 9, 10, 12, 13, 15, 18, 19, 22, 24, 31}},
    };
    for (const Case &c : cases) {
        TBits32 expected{};
        for (const int cell : c.ones)
            expected[cell] = 1;
        EXPECT_EQ(ToBits32(c.x), expected) << c.x;
    }
    TBits32 allOnes;
    allOnes.fill(1);
    EXPECT_EQ(ToBits32(0xFFFFFFFFu), allOnes);
}

TEST(Bits, HalvesAreTheUpperAndLowerWordsAndJoinBack)
{
    for (const std::uint32_t x : {0u, 1u, 0xFFFFu, 0x10000u, 0x68ED3281u, 0x8000FFFFu, 0xFFFFFFFFu}) {
        const TBits32 v = ToBits32(x);
        EXPECT_EQ(numberOf(LeftHalf(v)), x >> 16) << x;
        EXPECT_EQ(numberOf(RightHalf(v)), x & 0xFFFFu) << x;
        EXPECT_EQ(JoinHalves(LeftHalf(v), RightHalf(v)), v) << x;
        // Joining the halves crosswise equals rotating the word by 16 bits: 0x68ED3281 becomes
        // 0x328168ED.
        EXPECT_EQ(JoinHalves(RightHalf(v), LeftHalf(v)), ToBits32(x << 16 | x >> 16)) << x;
    }
}

TEST(Bits, XorHalvesIsCellwiseExclusiveOr)
{
    const TBits16 zero{};
    const TBits16 a = RightHalf(ToBits32(0xA5C3u));
    const TBits16 b = RightHalf(ToBits32(0x0FF0u));
    EXPECT_EQ(XorHalves(a, a), zero);
    EXPECT_EQ(XorHalves(a, zero), a);
    EXPECT_EQ(XorHalves(a, b), XorHalves(b, a));
    // The expected value is 0xAA33.
    EXPECT_EQ(numberOf(XorHalves(a, b)), 0xA5C3u ^ 0x0FF0u);
}

TEST(Bits, RowRightAlignsEveryCellInThreeCharacters)
{
    struct Case {
        std::vector<std::uint8_t> cells;
        std::string row;
    };
    const Case cases[] = {
        {{}, ""},
        {{0, 1, 7, 12, 31}, "  0  1  7 12 31"},
        {{99, 100, 255, 5}, " 99100255  5"}, // three digits fill the field
    };
    for (const Case &c : cases)
        EXPECT_EQ(bitsRow(c.cells), c.row);
}

TEST(Bits, PrintersAppendOneLineEach)
{
    VectorLog log;
    ShowBits32(log, ToBits32(0));
    ShowBits32(log, ToBits32(0x68ED3281u));
    ShowBits16(log, RightHalf(ToBits32(0x8001u)), "   ");
    ShowBits16(log, LeftHalf(ToBits32(0x348D0000u)), "Ключ K1:");
    ShowBits16(log, TBits16{}, "");
    // An ASSERT, since the indexing below needs all five lines to be there.
    ASSERT_EQ(log.lines.size(), 5u);

    // 32 cells of three characters each.
    EXPECT_EQ(log.lines[0].size(), 96u);
    EXPECT_EQ(log.lines[0], rowOfBits(0));
    EXPECT_EQ(log.lines[1], rowOfBits(0x68ED3281u));
    // A label of 3 characters and 16 cells of three: 3 + 48 = 51.
    EXPECT_EQ(log.lines[2].size(), 51u);
    EXPECT_EQ(log.lines[2], "   " + rowOfBits(0x8001u, 16));
    // Three blanks from the label, then the first cell, "  1".
    EXPECT_TRUE(log.lines[2].starts_with("     1"));
    EXPECT_EQ(log.lines[3], "Ключ K1:" + rowOfBits(0x348Du, 16));
    EXPECT_EQ(log.lines[4], rowOfBits(0, 16));
}

// Lines longer than the builder's stack buffer are built whole all the same,
// whichever piece crosses its end.
TEST(Bits, LongLinesAreBuiltWhole)
{
    // With a 48-character row after them, these labels give lines of 248 and 168 characters.
    const std::string longLabel(200, 'x'), nearlyFull(120, 'y');
    VectorLog log;
    ShowBits16(log, TBits16{}, longLabel);
    ShowBits16(log, LeftHalf(ToBits32(0x80000000u)), nearlyFull);
    // The smallest 64-bit value is written as a subtraction, because 9223372036854775808 without
    // its sign does not fit a signed 64-bit type.
    log.add(longLabel, -9223372036854775807 - 1);
    log.add(nearlyFull, 123456789);
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], longLabel + rowOfBits(0, 16));
    EXPECT_EQ(log.lines[1], nearlyFull + rowOfBits(0x8000u, 16));
    EXPECT_EQ(log.lines[2], longLabel + "-9223372036854775808");
    EXPECT_EQ(log.lines[3], nearlyFull + "123456789");
    // 100 cells of three characters make 300.
    EXPECT_EQ(bitsRow(std::vector<std::uint8_t>(100, 1)).size(), 300u);
}

} // namespace
