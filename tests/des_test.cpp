#include "des/Des.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<int>;

// Where the protocol's parts stand, counted from 1; the headings at these
// lines are checked below, so the rest of the tests count from them.
namespace at {
constexpr int ipTable = 27;           // the row of IP, under its heading
constexpr int permuted = 29;          // IP applied to the message
constexpr int encryptionRound1 = 30;  // the first of four rounds of seven lines
constexpr int encryptionEnd = 58;     // L4, R4, the heading and the joined block
constexpr int invIPTable = 64;
constexpr int ciphertext = 66;
constexpr int decryption = 69;        // "НАЧАЛО ДЕШИФРОВАНИЯ"
constexpr int decryptionStart = 71;   // the block the decryption rounds start from
constexpr int decryptionRound1 = 72;
constexpr int decryptionEnd = 100;    // L0, R0, the heading and the joined block
constexpr int closingRow = 105;
constexpr int message = 10;
constexpr int roundLines = 7;
} // namespace at

class DesProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        desDemonstration(log, 104);
        ASSERT_EQ(log.lines.size(), 109u);
    }

    // Line n of the protocol, counted from 1.
    const std::string &line(int n) const { return log.lines.at(n - 1); }

    // The cells of line n, which is label followed by a row.
    Cells cells(int n, const std::string &label = "") const
    {
        const std::string &text = line(n);
        EXPECT_TRUE(text.starts_with(label)) << "line " << n << ": " << text;
        return cellsOf(std::string_view(text).substr(label.size()));
    }

    VectorLog log;
};

Cells xorCells(const Cells &a, const Cells &b)
{
    Cells result(a.size());
    std::transform(a.begin(), a.end(), b.begin(), result.begin(), [](int x, int y) { return x ^ y; });
    return result;
}

Cells concat(Cells a, const Cells &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Cells scatter(const Cells &x, const Cells &table)
{
    Cells y(x.size(), -1);
    for (std::size_t i = 0; i < x.size(); ++i)
        y.at(table.at(i)) = x[i];
    return y;
}

Cells firstHalf(const Cells &v) { return Cells(v.begin(), v.begin() + 16); }
Cells secondHalf(const Cells &v) { return Cells(v.begin() + 16, v.end()); }

TEST_F(DesProtocol, MessageAndKeyWords)
{
    // M1..M4 = 104, 104+133 = 237, 237+69-256 = 50, 50-177+256 = 129.
    // M = 0x68ED3281; M2 xor M4 = 0xED ^ 0x81 = 0x6C, so K = 0x68ED32ED;
    // K' = K + 4*104 = 0x68ED348D; temp = 8*K' mod 2^32 = 0x4769A468;
    // K'' = not temp = 0xB8965B97.
    const std::pair<int, std::string> texts[] = {
        {1, "M1=№гр*8+№п.п"},
        {2, "M1=104"},
        {3, "M2=(M1+133) mod 256"},
        {4, "M2=237"},
        {5, "M3=(M2+69) mod 256"},
        {6, "M3=50"},
        {7, "M4=(M3-177) mod 256"},
        {8, "M4=129"},
        {9, "Сообщение, которое будем шифровать M=(M1,M2,M3,M4)"},
        {10, rowOfBits(1760375425u)},
        {11, "Секртеный ключ K=((M2 xor M4)+M) mod 2^32"},
        {12, rowOfBits(0x68ED32EDu)},
        {13, "32-битное число K`=(K+4*M1) mod 2^32"},
        {14, rowOfBits(0x68ED348Du)},
        {15, "временное 32-битное число temp=(8*K`) mod 2^32"},
        {16, rowOfBits(0x4769A468u)},
        {17, "32-битное число K``=not(temp)"},
        {18, rowOfBits(0xB8965B97u)},
        {19, ""},
        {20, "Формирование ключей"},
        {21, "Ключ K1:" + rowOfBits(0x348Du, 16)},
        {22, "Ключ K2:" + rowOfBits(0x68EDu, 16)},
        {23, "Ключ K3:" + rowOfBits(0x5B97u, 16)},
        {24, "Ключ K4:" + rowOfBits(0xB896u, 16)},
        {25, ""},
    };
    for (const auto &[n, text] : texts)
        EXPECT_EQ(line(n), text) << "line " << n;
}

TEST_F(DesProtocol, KeyRowsFollowFromEachOther)
{
    const Cells k1word = cells(14), temp = cells(16), k2word = cells(18);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(temp[i], i < 29 ? k1word[i + 3] : 0) << "temp cell " << i;
        EXPECT_EQ(k2word[i], 1 - temp[i]) << "K'' cell " << i;
    }
    EXPECT_EQ(cells(21, "Ключ K1:"), secondHalf(k1word));
    EXPECT_EQ(cells(22, "Ключ K2:"), firstHalf(k1word));
    EXPECT_EQ(cells(23, "Ключ K3:"), secondHalf(k2word));
    EXPECT_EQ(cells(24, "Ключ K4:"), firstHalf(k2word));
}

TEST_F(DesProtocol, TablesArePermutationsPrintedForwardAndBackward)
{
    EXPECT_EQ(line(26), "Прямая перестановка задается вектором IP=");
    EXPECT_EQ(line(63), "Обратная перестановка задается вектором invIP=");
    const Cells ip = cells(27), invIP = cells(64);
    Cells sorted = ip, identity(32);
    std::sort(sorted.begin(), sorted.end());
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    EXPECT_NE(ip, identity);
    EXPECT_EQ(invIP, Cells(ip.rbegin(), ip.rend()));
    EXPECT_EQ(line(108), line(27));
    EXPECT_EQ(line(109), line(64));
}

TEST_F(DesProtocol, EncryptionRoundsAndCiphertext)
{
    const Cells ip = cells(27), invIP = cells(64);
    EXPECT_EQ(line(28), "Результат прямой перестановки IP:");
    EXPECT_EQ(cells(29), scatter(cells(10), ip));

    Cells left = firstHalf(cells(29)), right = secondHalf(cells(29));
    for (int round = 1; round <= 4; ++round) {
        const int first = at::encryptionRound1 + at::roundLines * (round - 1);
        const std::string was = std::to_string(round - 1), key = "K" + std::to_string(round);
        EXPECT_EQ(line(first), "Цикл шифрования " + std::to_string(round));
        EXPECT_EQ(cells(first + 1, "L" + was + "="), left);
        EXPECT_EQ(cells(first + 2, "R" + was + "="), right);
        const Cells k = cells(first + 3, key + "=");
        EXPECT_EQ(k, cells(20 + round, "Ключ " + key + ":"));
        EXPECT_EQ(line(first + 4), "f(" + key + ",R" + was + "):");
        const Cells f = cells(first + 5, "   ");
        EXPECT_EQ(f, xorCells(right, k));
        EXPECT_EQ(line(first + 6), "");
        left = std::exchange(right, xorCells(left, f));
    }
    EXPECT_EQ(cells(at::encryptionEnd, "L4="), left);
    EXPECT_EQ(cells(at::encryptionEnd + 1, "R4="), right);
    EXPECT_EQ(line(at::encryptionEnd + 2), "Результат перед обратной перестановкой temp32:");
    EXPECT_EQ(cells(at::encryptionEnd + 3), concat(left, right));
    EXPECT_EQ(line(62), "");
    EXPECT_EQ(line(65), "Результат обратной перестановки C[invIP[i]]:=temp32[i]");
    EXPECT_EQ(cells(66), scatter(cells(61), invIP));
    EXPECT_EQ(line(67), "");
    EXPECT_EQ(line(68), "");

    const auto ones = [](const Cells &v) { return std::count(v.begin(), v.end(), 1); };
    EXPECT_EQ(ones(cells(29)), ones(cells(10)));
    EXPECT_EQ(ones(cells(66)), ones(cells(61)));
}

TEST_F(DesProtocol, DecryptionGivesTheMessageBack)
{
    EXPECT_EQ(line(69), "НАЧАЛО ДЕШИФРОВАНИЯ");
    EXPECT_EQ(line(70), "Результат обратной перестановки temp32[invIP[i]]:=M[i]:");
    // Undoing the closing permutation of the ciphertext gives the block
    // before it.
    EXPECT_EQ(line(71), line(61));

    Cells left = firstHalf(cells(71)), right = secondHalf(cells(71));
    for (int round = 1; round <= 4; ++round) {
        const int first = at::decryptionRound1 + at::roundLines * (round - 1);
        const std::string index = std::to_string(5 - round), key = "K" + index;
        EXPECT_EQ(line(first), "Цикл дешифрования " + std::to_string(round));
        EXPECT_EQ(cells(first + 1, "L" + index + "="), left);
        EXPECT_EQ(cells(first + 2, "R" + index + "="), right);
        const Cells k = cells(first + 3, key + "=");
        EXPECT_EQ(k, cells(25 - round, "Ключ " + key + ":"));
        EXPECT_EQ(line(first + 4), "f(" + key + ",L" + index + "):");
        const Cells f = cells(first + 5, "   ");
        EXPECT_EQ(f, xorCells(left, k));
        EXPECT_EQ(line(first + 6), "");
        right = std::exchange(left, xorCells(right, f));
        // Each decryption round gives the halves that went into the
        // encryption round with the same key.
        const int encryption = at::encryptionRound1 + at::roundLines * (4 - round);
        EXPECT_EQ(left, cells(encryption + 1, "L" + std::to_string(4 - round) + "=")) << round;
        EXPECT_EQ(right, cells(encryption + 2, "R" + std::to_string(4 - round) + "=")) << round;
    }
    EXPECT_EQ(cells(at::decryptionEnd, "L0="), left);
    EXPECT_EQ(cells(at::decryptionEnd + 1, "R0="), right);
    EXPECT_EQ(line(at::decryptionEnd + 2), "Результат перед обратной перестановкой:");
    EXPECT_EQ(cells(at::decryptionEnd + 3), concat(left, right));
    EXPECT_EQ(line(103), line(29));
    EXPECT_EQ(line(104), "Результат обратной перестановки M:");
    EXPECT_EQ(line(106), "Исходное значение M:");
    EXPECT_EQ(line(107), line(10));
    EXPECT_EQ(line(105), line(107));
}

TEST_F(DesProtocol, InitialPermutationByHand)
{
    // The block as four bytes in rows, bits in columns: row r goes to row
    // (2, 0, 3, 1)[r], column c to column (6, 0, 4, 2, 5, 3, 7, 1)[c]. Row 0
    // of IP is 8 * 2 + those columns, row 1 is 8 * 0 + them, and so on.
    EXPECT_EQ(cells(at::ipTable), (Cells{22, 16, 20, 18, 21, 19, 23, 17, 6,  0,  4,  2,  5,  3,  7,  1,
                                         30, 24, 28, 26, 29, 27, 31, 25, 14, 8,  12, 10, 13, 11, 15, 9}));
    // M = 68 ED 32 81. A byte b0..b7 (b0 the high bit) becomes
    // b1 b7 b3 b5 b2 b4 b0 b6, and the bytes come in the order M2 M4 M1 M3:
    // ED -> DE, 81 -> 42, 68 -> 8C, 32 -> 29.
    EXPECT_EQ(line(at::permuted), rowOfBits(0xDE428C29u));
}

TEST_F(DesProtocol, InvIPIsTheInverseOfIPAndTheDecryptionMirrorsTheEncryption)
{
    const Cells ip = cells(at::ipTable), invIP = cells(at::invIPTable);
    // Scattered through IP and then through invIP, every unit vector, and
    // so every vector, comes back.
    for (int i = 0; i < 32; ++i) {
        Cells unit(32, 0);
        unit[i] = 1;
        EXPECT_EQ(scatter(scatter(unit, ip), invIP), unit) << "cell " << i;
    }
    EXPECT_EQ(scatter(scatter(cells(at::message), ip), invIP), cells(at::message));
    // C is the inverse permutation of the last round's block: gathering it
    // back through invIP gives that block.
    const Cells C = cells(at::ciphertext), beforeClosing = cells(at::encryptionEnd + 3);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(C[invIP[i]], beforeClosing[i]) << "cell " << i;
    // The decryption starts from IP applied to C and ends with invIP applied
    // to its last block.
    EXPECT_EQ(cells(at::decryptionStart), scatter(C, ip));
    EXPECT_EQ(cells(at::closingRow), scatter(cells(at::decryptionEnd + 3), invIP));
    EXPECT_EQ(line(at::decryption), "НАЧАЛО ДЕШИФРОВАНИЯ");
}

TEST(Des, EveryClickAppendsTheSameLines)
{
    VectorLog log;
    log.add("typed before");
    desDemonstration(log, 104);
    desDemonstration(log, 104);
    ASSERT_EQ(log.lines.size(), 1u + 2 * 109);
    EXPECT_TRUE(std::equal(log.lines.begin() + 1, log.lines.begin() + 110, log.lines.begin() + 110));
}

TEST(Des, TheVariantIsTakenAsAByte)
{
    // 300 mod 256 = 44; 44 + 133 = 177; 177 + 69 = 246; 246 - 177 = 69.
    VectorLog log;
    desDemonstration(log, 300);
    ASSERT_EQ(log.lines.size(), 109u);
    EXPECT_EQ(log.lines[1], "M1=44");
    EXPECT_EQ(log.lines[3], "M2=177");
    EXPECT_EQ(log.lines[5], "M3=246");
    EXPECT_EQ(log.lines[7], "M4=69");
    EXPECT_EQ(log.lines[9], rowOfBits(0x2CB1F645u));
    EXPECT_EQ(log.lines[106], log.lines[9]);
    EXPECT_EQ(log.lines[104], log.lines[9]);
}

TEST(Des, TablesMoveEveryCellOnce)
{
    const TBits32 message = ToBits32(0x68ED3281u);
    EXPECT_EQ(undoTable(applyTable(message, IP), IP), message);
    TBits32 reversed;
    std::reverse_copy(IP.begin(), IP.end(), reversed.begin());
    EXPECT_EQ(undoTable(applyTable(message, reversed), reversed), message);
    EXPECT_EQ(reversed, invIP);
    for (std::size_t i = 0; i < 32; ++i) {
        TBits32 unit{};
        unit[i] = 1;
        EXPECT_EQ(applyTable(applyTable(unit, IP), invIP), unit) << "cell " << i;
        EXPECT_EQ(applyTable(applyTable(unit, invIP), IP), unit) << "cell " << i;
    }
}

} // namespace
