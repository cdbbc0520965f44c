#include "Des.h"

#include "log/Log.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

TBits32 applyTable(const TBits32 &x, const TBits32 &table)
{
    TBits32 y{};
    for (std::size_t i = 0; i < x.size(); ++i)
        y[table[i]] = x[i];
    return y;
}

TBits32 undoTable(const TBits32 &y, const TBits32 &table)
{
    TBits32 x{};
    for (std::size_t i = 0; i < y.size(); ++i)
        x[i] = y[table[i]];
    return x;
}

namespace {

struct Halves {
    TBits16 left;
    TBits16 right;
};

// The texts a round prints beside its vectors.
struct RoundTexts {
    std::string_view heading, left, right, key, f;
};

// Encryption round n takes L(n-1), R(n-1) and Kn; the decryption rounds take
// the keys from K4 down to K1.
constexpr std::array<RoundTexts, 4> encryptionTexts = {{
    {"Цикл шифрования 1", "L0=", "R0=", "K1=", "f(K1,R0):"},
    {"Цикл шифрования 2", "L1=", "R1=", "K2=", "f(K2,R1):"},
    {"Цикл шифрования 3", "L2=", "R2=", "K3=", "f(K3,R2):"},
    {"Цикл шифрования 4", "L3=", "R3=", "K4=", "f(K4,R3):"},
}};
constexpr std::array<RoundTexts, 4> decryptionTexts = {{
    {"Цикл дешифрования 1", "L4=", "R4=", "K4=", "f(K4,L4):"},
    {"Цикл дешифрования 2", "L3=", "R3=", "K3=", "f(K3,L3):"},
    {"Цикл дешифрования 3", "L2=", "R2=", "K2=", "f(K2,L2):"},
    {"Цикл дешифрования 4", "L1=", "R1=", "K1=", "f(K1,L1):"},
}};
constexpr std::array<std::string_view, 4> keyLabels = {"Ключ K1:", "Ключ K2:", "Ключ K3:", "Ключ K4:"};

using RoundKeys = std::array<TBits16, 4>;

// One Feistel round: the halves it gives and the value of its round function.
struct Round {
    Halves out;
    TBits16 f;
};

// Encryption round n maps (L(n-1), R(n-1)) with key Kn to
// (R(n-1), L(n-1) xor f), f = R(n-1) xor Kn.
Round encryptionRound(const Halves &in, const TBits16 &key)
{
    const TBits16 f = XorHalves(in.right, key);
    return {{in.right, XorHalves(in.left, f)}, f};
}

// Decryption with key Ki maps (L(i), R(i)) to (R(i) xor f, L(i)),
// f = L(i) xor Ki: the inverse of encryption round i.
Round decryptionRound(const Halves &in, const TBits16 &key)
{
    const TBits16 f = XorHalves(in.left, key);
    return {{XorHalves(in.right, f), in.left}, f};
}

// The texts under the last round: the labels of the halves it gives and the
// heading of the block they join into.
struct RoundsEnd {
    std::string_view left, right, joined;
};

// Four rounds from the halves of block with the keys in the order given, each
// in its seven lines (heading, the halves going in, the key, the round
// function and a blank line), then the halves they give, joined without a
// swap. Returns the joined block.
TBits32 runRounds(Log &log, const TBits32 &block, const std::array<RoundTexts, 4> &texts, const RoundKeys &keys,
                  Round (*round)(const Halves &, const TBits16 &), const RoundsEnd &end)
{
    Halves halves{LeftHalf(block), RightHalf(block)};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Round step = round(halves, keys[i]);
        log.add(texts[i].heading);
        ShowBits16(log, halves.left, texts[i].left);
        ShowBits16(log, halves.right, texts[i].right);
        ShowBits16(log, keys[i], texts[i].key);
        log.add(texts[i].f);
        ShowBits16(log, step.f, "   ");
        log.add("");
        halves = step.out;
    }
    ShowBits16(log, halves.left, end.left);
    ShowBits16(log, halves.right, end.right);
    log.add(end.joined);
    const TBits32 joined = JoinHalves(halves.left, halves.right);
    ShowBits32(log, joined);
    return joined;
}

// The message bytes and the key words, and the round keys cut from K' and
// K''. Returns the message vector and K1 to K4.
std::pair<TBits32, RoundKeys> messageAndKeys(Log &log, std::int32_t variant)
{
    const auto [M1, M2, M3, M4, M, K, KPrime, temp, KDoublePrime] = desKeyWords(variant);

    log.add("M1=№гр*8+№п.п");
    log.add("M1=", M1);
    const int bytes[] = {M2, M3, M4};
    for (std::size_t k = 0; k < desByteSteps.size(); ++k) {
        // "M2=(M1+133) mod 256": the byte from the one before and its step.
        const int step = desByteSteps[k];
        const std::string next = "M" + std::to_string(k + 2);
        LineBuilder formula;
        formula.append(next).append("=(M").append(k + 1).append(step < 0 ? "-" : "+").append(std::abs(step));
        log.add(formula.append(") mod ").append(desByteModulus).text());
        log.add(next + "=", bytes[k]);
    }
    log.add("Сообщение, которое будем шифровать M=(M1,M2,M3,M4)");
    const TBits32 message = ToBits32(M);
    ShowBits32(log, message);
    log.add("Секртеный ключ K=((M2 xor M4)+M) mod 2^32");
    ShowBits32(log, ToBits32(K));
    log.add("32-битное число K`=(K+4*M1) mod 2^32");
    ShowBits32(log, ToBits32(KPrime));
    log.add("временное 32-битное число temp=(8*K`) mod 2^32");
    ShowBits32(log, ToBits32(temp));
    log.add("32-битное число K``=not(temp)");
    ShowBits32(log, ToBits32(KDoublePrime));
    log.add("");

    const RoundKeys roundKeys = {
        RightHalf(ToBits32(KPrime)), LeftHalf(ToBits32(KPrime)),
        RightHalf(ToBits32(KDoublePrime)), LeftHalf(ToBits32(KDoublePrime)),
    };
    log.add("Формирование ключей");
    for (std::size_t i = 0; i < roundKeys.size(); ++i)
        ShowBits16(log, roundKeys[i], keyLabels[i]);
    log.add("");
    return {message, roundKeys};
}

// The initial permutation, the rounds with K1 to K4 and the closing
// permutation invIP. Returns the ciphertext C.
TBits32 encrypt(Log &log, const TBits32 &message, const RoundKeys &keys)
{
    log.add("Прямая перестановка задается вектором IP=");
    ShowBits32(log, IP);
    log.add("Результат прямой перестановки IP:");
    const TBits32 permuted = applyTable(message, IP);
    ShowBits32(log, permuted);

    const TBits32 joined = runRounds(log, permuted, encryptionTexts, keys, encryptionRound,
                                     {"L4=", "R4=", "Результат перед обратной перестановкой temp32:"});
    log.add("");
    log.add("Обратная перестановка задается вектором invIP=");
    ShowBits32(log, invIP);
    log.add("Результат обратной перестановки C[invIP[i]]:=temp32[i]");
    const TBits32 C = applyTable(joined, invIP);
    ShowBits32(log, C);
    log.add("");
    log.add("");
    return C;
}

// The encryption backwards: IP undoes the closing permutation of C, the
// rounds take the keys from K4 down to K1, and invIP undoes the initial
// permutation, which gives the message back.
void decrypt(Log &log, const TBits32 &C, const TBits32 &message, const RoundKeys &keys)
{
    log.add("НАЧАЛО ДЕШИФРОВАНИЯ");
    const TBits32 savedMessage = message;
    log.add("Результат обратной перестановки temp32[invIP[i]]:=M[i]:");
    const TBits32 start = applyTable(C, IP);
    ShowBits32(log, start);

    const RoundKeys backwards = {keys[3], keys[2], keys[1], keys[0]};
    const TBits32 joined = runRounds(log, start, decryptionTexts, backwards, decryptionRound,
                                     {"L0=", "R0=", "Результат перед обратной перестановкой:"});
    log.add("Результат обратной перестановки M:");
    ShowBits32(log, applyTable(joined, invIP));
    log.add("Исходное значение M:");
    ShowBits32(log, savedMessage);
    // The two tables once more, under the message, for comparison.
    ShowBits32(log, IP);
    ShowBits32(log, invIP);
}

} // namespace

DesKeyWords desKeyWords(std::int32_t variant)
{
    // Message bytes: the variant and three sums, each wrapping modulo 256.
    static_assert(desByteModulus == 256, "the bytes wrap as std::uint8_t does");
    DesKeyWords words{};
    words.M1 = static_cast<std::uint8_t>(variant);
    words.M2 = static_cast<std::uint8_t>(words.M1 + desByteSteps[0]);
    words.M3 = static_cast<std::uint8_t>(words.M2 + desByteSteps[1]);
    words.M4 = static_cast<std::uint8_t>(words.M3 + desByteSteps[2]);
    // Key words: unsigned 32-bit arithmetic, wrapping modulo 2^32.
    words.M = std::uint32_t{words.M1} << 24 | std::uint32_t{words.M2} << 16 | std::uint32_t{words.M3} << 8 | words.M4;
    words.K = words.M + static_cast<std::uint32_t>(words.M2 ^ words.M4);
    words.KPrime = words.K + 4u * words.M1;
    words.temp = words.KPrime << 3;
    words.KDoublePrime = ~words.temp;
    return words;
}

DesWords desDemonstration(Log &log, std::int32_t variant)
{
    const auto [message, roundKeys] = messageAndKeys(log, variant);
    const TBits32 C = encrypt(log, message, roundKeys);
    decrypt(log, C, message, roundKeys);
    return {FromBits32(message), FromBits32(C)};
}
