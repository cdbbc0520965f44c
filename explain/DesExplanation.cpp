/*
 * Works a variant's DES exercise through again and attaches to the protocol's rows the formulas
 * and numbers behind them. The values flow in one direction: message bytes, key words, four round
 * keys, initial permutation, four encryption rounds, closing permutation, then the same way back.
 * The encryption's halves are kept, so that each decryption step can be compared with the step it
 * undoes, and the verdict printed comes from that comparison. Rows are fixed positions in the
 * protocol, so a change in its layout has to be matched in the row constants here.
 */
#include "Explanation.h"

#include "des/Bits.h"
#include "des/Des.h"

#include <array>
#include <iomanip>
#include <numeric>
#include <sstream>

namespace {

// Where the lines explained stand in the DES protocol, counted from 0 (the
// message bytes' lines are desByteLines). Each round takes seven lines:
// heading, left half, right half, key, the f line, f, an empty line.
constexpr std::size_t messageRow = 9, KRow = 11, KPrimeRow = 13, tempRow = 15, KDoublePrimeRow = 17, firstKeyRow = 20,
                      IPRow = 26, permutedRow = 28, firstRound = 29, roundLines = 7, encryptedLeft = 57,
                      encryptedRight = 58, encryptedJoined = 60, invIPRow = 63, ciphertextRow = 65,
                      decryptionStartRow = 70, firstDecryptionRound = 71, decryptedLeft = 99, decryptedRight = 100,
                      decryptedJoined = 102, decryptedRow = 104;
// Offsets from a round's heading. The f row of encryption round 3 is 29 + 2·7 + 5 = 48. Four
// rounds of seven rows from 29 end just before encryptedLeft, 57, and four from 71 just before
// decryptedLeft, 99.
constexpr std::size_t leftInRound = 1, rightInRound = 2, keyInRound = 3, fInRound = 5;
constexpr int rounds = 4;

// Packs the cells into a number with cell 0 as the highest bit: each step shifts the word left and
// puts the next cell in at the bottom, so cells ending in 1, 0, 1 after zeros give 5. Cells must
// be 0 or 1, or they would spill into their neighbours.
std::uint32_t wordOf(const TBits16 &half)
{
    return std::accumulate(half.begin(), half.end(), std::uint32_t{0},
                           [](std::uint32_t word, std::uint8_t cell) { return word << 1 | cell; });
}

// A half as two groups of eight bits, cell 0 leftmost.
std::string half(const TBits16 &value)
{
    return bitGroups(wordOf(value), 16);
}

// The int 0 makes the sum an int, so it prints as a number.
int ones(const TBits32 &v)
{
    return std::accumulate(v.begin(), v.end(), 0);
}

// "(50-177) mod 256 = -127 mod 256 = -127 + 256 = 129": how a byte of the
// message follows from the one before and its step.
std::string byteStep(int name, int before, int step)
{
    const int sum = before + step;
    // The remainder of a negative number is negative in C++, so 256 is added and the remainder
    // taken again: -127 becomes 129, while 300 gives 44, then 300, then 44.
    const int byte = ((sum % desByteModulus) + desByteModulus) % desByteModulus;
    std::string line = joined("M", name, " = (", before, step < 0 ? "-" : "+", step < 0 ? -step : step, ") mod 256 = ",
                              sum, " mod 256 = ");
    // The line shows a single correction by 256, which is exact for sums from -256 to 511. A sum
    // already in 0…255 gets no extra step.
    if (sum < 0)
        line += joined(sum, " + 256 = ");
    else if (sum >= desByteModulus)
        line += joined(sum, " - 256 = ");
    return line + std::to_string(byte);
}

// Where each cell of a row goes under a scatter table: cell i to cell
// table[i], eight to a line.
std::vector<std::string> scatter(const TBits32 &table)
{
    std::vector<std::string> lines;
    for (std::size_t first = 0; first < table.size(); first += 8) {
        std::ostringstream line;
        // setw holds for one output only, so it is set again for each number; int keeps a small
        // cell type from printing as a character. The inner loop needs a table whose size is a
        // multiple of eight: 32 cells give four lines.
        for (std::size_t i = first; i < first + 8; ++i)
            line << (i == first ? "" : "  ") << std::setw(2) << i << "->" << std::setw(2) << int{table[i]};
        lines.push_back(line.str());
    }
    return lines;
}

std::string sameOrNot(bool same)
{
    return same ? "совпадает" : "НЕ совпадает";
}

// One state of the block between rounds, L and R as the protocol names them.
struct Halves {
    TBits16 left, right;
};

} // namespace

Explanation explainDes(std::int32_t variant)
{
    Explanation explanation(desProtocolLines);

    // The message bytes.
    const DesKeyWords words = desKeyWords(variant);
    // Widened to int, so that byteStep can go below zero before it reduces.
    const std::array<int, 4> bytes = {words.M1, words.M2, words.M3, words.M4};
    explanation.add(0, "M1 — номер варианта: номер группы · 8 + номер в списке группы");
    // The byte equals the variant only when nothing was cut off. Variant 300 takes the other
    // branch and shows the remainder 44.
    if (bytes[0] == variant)
        explanation.add(desByteLines[0], joined("M1 = ", variant, ": вариант умещается в один байт (0…255)"));
    else
        explanation.add(desByteLines[0], joined("M1 = ", variant, " mod 256 = ", bytes[0],
                                                ": в байт входит остаток от деления варианта на 256"));
    // Entry i holds M(i+1), made from the byte before it and step i-1; M1 has no step, so the loop
    // starts at 1.
    for (std::size_t i = 1; i < bytes.size(); ++i)
        explanation.add(desByteLines[i], byteStep(static_cast<int>(i + 1), bytes[i - 1], desByteSteps[i - 1]));

    // The message and the key words.
    const auto [M1, M2, M3, M4, M, K, KPrime, temp, KDoublePrime] = words;
    explanation.add(messageRow, "M = M1·2^24 + M2·2^16 + M3·2^8 + M4: байты подряд, M1 — старший;");
    explanation.add(messageRow, joined("M = ", bitGroups(M, 32), " = ", M));
    // The xor of two bytes comes out as an int; the cast gives the unsigned word that bitGroups
    // and the sum for K work with.
    const auto mixed = static_cast<std::uint32_t>(M2 ^ M4);
    explanation.add(KRow, joined("M2 xor M4 = ", bitGroups(M2, 8), " xor ", bitGroups(M4, 8), " = ", bitGroups(mixed, 8),
                                 " = ", mixed, ";"));
    explanation.add(KRow, joined("K = (", mixed, " + ", M, ") mod 2^32 = ", K));
    explanation.add(KPrimeRow, joined("K` = (K + 4·M1) mod 2^32 = (", K, " + 4·", int{M1}, ") mod 2^32 = ", KPrime));
    explanation.add(tempRow, "temp = 8·K` mod 2^32: биты K` сдвинуты на 3 разряда влево,");
    // The shift by 29 leaves just the three bits that the multiplication loses. For K` =
    // 0xA0000001 they are 101, and temp is 8.
    explanation.add(tempRow, joined("три старших бита K` (", bitGroups(KPrime >> 29, 3),
                                    ") отброшены, справа вошли три нуля: temp = ", temp));
    explanation.add(KDoublePrimeRow, "K`` = not temp: каждый бит temp заменён противоположным;");
    // Inverting every bit is the same as subtracting from all ones: temp = 8 gives 4294967287.
    explanation.add(KDoublePrimeRow, joined("K`` = (2^32 - 1) - temp = 4294967295 - ", temp, " = ", KDoublePrime));

    // The round keys.
    const std::array<TBits16, 4> keys = {RightHalf(ToBits32(KPrime)), LeftHalf(ToBits32(KPrime)),
                                         RightHalf(ToBits32(KDoublePrime)), LeftHalf(ToBits32(KDoublePrime))};
    explanation.add(firstKeyRow, joined("K1 — младшие 16 бит K` (ячейки 16…31): K` mod 2^16 = ", KPrime & 0xFFFFu));
    explanation.add(firstKeyRow + 1, joined("K2 — старшие 16 бит K` (ячейки 0…15): K` div 2^16 = ", KPrime >> 16));
    explanation.add(firstKeyRow + 2,
                    joined("K3 — младшие 16 бит K`` (ячейки 16…31): K`` mod 2^16 = ", KDoublePrime & 0xFFFFu));
    explanation.add(firstKeyRow + 3, joined("K4 — старшие 16 бит K`` (ячейки 0…15): K`` div 2^16 = ", KDoublePrime >> 16));

    // The initial permutation.
    const TBits32 message = ToBits32(M);
    // Kept to the end: the decryption's joined halves are compared with permuted, and its final
    // block with message.
    const TBits32 permuted = applyTable(message, IP);
    explanation.add(IPRow, "IP — перестановка чисел 0…31: ячейка i блока переходит в ячейку IP[i]");
    explanation.add(permutedRow, "ячейка i строки M переходит в ячейку IP[i] результата:");
    explanation.add(permutedRow, scatter(IP));
    explanation.add(permutedRow, joined("единиц здесь столько же, сколько в M: ", ones(permuted),
                                        " — перестановка только переставляет биты"));

    // The encryption rounds: halves[n] is (Ln, Rn).
    std::array<Halves, rounds + 1> halves{};
    halves[0] = {LeftHalf(permuted), RightHalf(permuted)};
    for (int n = 1; n <= rounds; ++n) {
        const std::size_t base = firstRound + static_cast<std::size_t>(n - 1) * roundLines;
        const Halves &in = halves[static_cast<std::size_t>(n - 1)];
        const TBits16 &key = keys[static_cast<std::size_t>(n - 1)];
        if (n == 1) {
            explanation.add(base + leftInRound, "L0 — левая половина результата IP (ячейки 0…15)");
            explanation.add(base + rightInRound, "R0 — правая половина результата IP (ячейки 16…31)");
        } else {
            // From round 2 on the halves going in are the previous round's results, so the text
            // refers back to round n-1 with its key and its R.
            explanation.add(base + leftInRound, joined("L", n - 1, " = R", n - 2, " прошлого цикла"));
            explanation.add(base + rightInRound,
                            joined("R", n - 1, " = L", n - 2, " xor f(K", n - 1, ",R", n - 2, ") прошлого цикла"));
        }
        explanation.add(base + keyInRound, joined("K", n, " — ключ K", n, " из «Формирование ключей»"));
        const TBits16 f = XorHalves(in.right, key);
        explanation.add(base + fInRound, joined("f = R", n - 1, " xor K", n, " = ", half(in.right), " xor ", half(key),
                                                " = ", half(f)));
        if (n == 1)
            explanation.add(base + fInRound, "(xor: бит равен 1 там, где биты двух строк различны)");
        // The right half moves left unchanged, and the left half takes in f. With L = 1, R = 6 and
        // K = 3, f is 5 and the new halves are 6 and 4. Keeping R whole is what lets the
        // decryption compute f again.
        halves[static_cast<std::size_t>(n)] = {in.right, XorHalves(in.left, f)};
    }
    explanation.add(encryptedLeft, "L4 = R3 цикла шифрования 4");
    explanation.add(encryptedRight, "R4 = L3 xor f(K4,R3) цикла шифрования 4");
    // The halves are joined as they stand, so the decryption finds L4 on the left and has to take
    // f from the left half.
    const TBits32 joinedBlock = JoinHalves(halves[rounds].left, halves[rounds].right);
    explanation.add(encryptedJoined, "temp32 — L4 и R4 подряд, без обмена половин после цикла 4");

    // The closing permutation.
    explanation.add(invIPRow, "invIP[i] = IP[31-i]: строка IP, прочитанная с конца. IP, применённая");
    explanation.add(invIPRow, "дважды, переворачивает блок, поэтому invIP — обратная к IP перестановка");
    // invIP undoes IP because IP twice sends cell i to 31-i. IP then also turns mirrored cells
    // into mirrored cells, so IP[31-IP[i]] is 31-IP[IP[i]], which is i.
    const TBits32 C = applyTable(joinedBlock, invIP);
    explanation.add(ciphertextRow, "ячейка i строки temp32 переходит в ячейку invIP[i] результата:");
    explanation.add(ciphertextRow, scatter(invIP));
    explanation.add(ciphertextRow, joined("шифротекст C = ", bitGroups(FromBits32(C), 32), " = ", FromBits32(C)));

    // The decryption, the encryption's mirror: dHalves[n] is (Ln, Rn) as the
    // decryption finds them, from n = 4 down.
    const TBits32 start = applyTable(C, IP);
    explanation.add(decryptionStartRow, "ячейка i строки C переходит в ячейку IP[i]: IP снимает invIP;");
    explanation.add(decryptionStartRow, joined(sameOrNot(start == joinedBlock),
                                               " с результатом перед обратной перестановкой шифрования"));
    std::array<Halves, rounds + 1> dHalves{};
    dHalves[rounds] = {LeftHalf(start), RightHalf(start)};
    // Compares a half the decryption has found with the encryption's half of the same name. It
    // reads dHalves[n] when called, so that state must be filled in first: each round fills the
    // one the next round asks about.
    const auto mirror = [&](char side, int n) {
        const Halves &found = dHalves[static_cast<std::size_t>(n)];
        const Halves &encrypted = halves[static_cast<std::size_t>(n)];
        const bool same = side == 'L' ? found.left == encrypted.left : found.right == encrypted.right;
        return joined(sameOrNot(same), " с ", std::string(1, side), n, " шифрования");
    };
    for (int round = 1; round <= rounds; ++round) {
        const int n = rounds + 1 - round; // the halves going in are Ln, Rn, the key Kn
        // The rows go forward with round while n goes down from 4 to 1: round 2 writes from row 78
        // and works on L3, R3 and K3.
        const std::size_t base = firstDecryptionRound + static_cast<std::size_t>(round - 1) * roundLines;
        const Halves &in = dHalves[static_cast<std::size_t>(n)];
        const TBits16 &key = keys[static_cast<std::size_t>(n - 1)];
        if (round == 1) {
            explanation.add(base + leftInRound, joined("L4 — левая половина temp32 (ячейки 0…15); ", mirror('L', 4)));
            explanation.add(base + rightInRound, joined("R4 — правая половина temp32 (ячейки 16…31); ", mirror('R', 4)));
        } else {
            // L and R trade parts compared with the encryption: here the new L takes in f, and the
            // new R is the old L.
            explanation.add(base + leftInRound,
                            joined("L", n, " = R", n + 1, " xor f(K", n + 1, ",L", n + 1, ") прошлого цикла; ", mirror('L', n)));
            explanation.add(base + rightInRound, joined("R", n, " = L", n + 1, " прошлого цикла; ", mirror('R', n)));
        }
        explanation.add(base + keyInRound, joined("ключи идут в обратном порядке: K", n, " — ключ цикла шифрования ", n));
        const TBits16 f = XorHalves(in.left, key);
        explanation.add(base + fInRound,
                        joined("f = L", n, " xor K", n, " = ", half(in.left), " xor ", half(key), " = ", half(f)));
        // Undoes one encryption round. From the halves 6 and 4 with K = 3, f is again 6 xor 3 = 5,
        // so L is 4 xor 5 = 1 and R is 6, the halves that went in.
        dHalves[static_cast<std::size_t>(n - 1)] = {XorHalves(in.right, f), in.left};
    }
    explanation.add(decryptedLeft, joined("L0 = R1 xor f(K1,L1) цикла дешифрования 4; ", mirror('L', 0)));
    explanation.add(decryptedRight, joined("R0 = L1 цикла дешифрования 4; ", mirror('R', 0)));
    // After the last round dHalves[0] should be what IP gave the encryption, so it is compared
    // with permuted before invIP is applied.
    const TBits32 decryptedBlock = JoinHalves(dHalves[0].left, dHalves[0].right);
    explanation.add(decryptedJoined, joined("temp32 — L0 и R0 подряд; ", sameOrNot(decryptedBlock == permuted),
                                            " с результатом прямой перестановки IP"));
    const TBits32 decrypted = applyTable(decryptedBlock, invIP);
    explanation.add(decryptedRow, "ячейка i строки temp32 переходит в ячейку invIP[i]: invIP снимает IP;");
    explanation.add(decryptedRow, joined("расшифрованный блок ", sameOrNot(decrypted == message), " с исходным M"));
    return explanation;
}
