#include "Des.h"

#include "shell/Log.h"

#include <algorithm>
#include <array>
#include <string_view>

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

// The seven lines of every round: its heading, the halves going in, the key,
// the round function and a blank line.
void showRound(Log &log, const RoundTexts &texts, const Halves &in, const TBits16 &key, const TBits16 &f)
{
    log.add(texts.heading);
    ShowBits16(log, in.left, texts.left);
    ShowBits16(log, in.right, texts.right);
    ShowBits16(log, key, texts.key);
    log.add(texts.f);
    ShowBits16(log, f, "   ");
    log.add("");
}

// Encryption round n maps (L(n-1), R(n-1)) with key Kn to
// (R(n-1), L(n-1) xor f), f = R(n-1) xor Kn.
Halves encryptionRound(Log &log, const RoundTexts &texts, const Halves &in, const TBits16 &key)
{
    const TBits16 f = XorHalves(in.right, key);
    showRound(log, texts, in, key, f);
    return {in.right, XorHalves(in.left, f)};
}

// Decryption with key Ki maps (L(i), R(i)) to (R(i) xor f, L(i)),
// f = L(i) xor Ki: the inverse of encryption round i.
Halves decryptionRound(Log &log, const RoundTexts &texts, const Halves &in, const TBits16 &key)
{
    const TBits16 f = XorHalves(in.left, key);
    showRound(log, texts, in, key, f);
    return {XorHalves(in.right, f), in.left};
}

} // namespace

void desDemonstration(Log &log, std::int32_t variant)
{
    // Message bytes: the variant and three sums, each wrapping modulo 256.
    const std::uint8_t M1 = static_cast<std::uint8_t>(variant);
    const std::uint8_t M2 = M1 + 133;
    const std::uint8_t M3 = M2 + 69;
    const std::uint8_t M4 = M3 - 177;
    // Key words: unsigned 32-bit arithmetic, wrapping modulo 2^32.
    const std::uint32_t M = std::uint32_t{M1} << 24 | std::uint32_t{M2} << 16
                            | std::uint32_t{M3} << 8 | M4;
    const std::uint32_t K = M + (M2 ^ M4);
    const std::uint32_t KPrime = K + 4u * M1;
    const std::uint32_t temp = KPrime << 3;
    const std::uint32_t KDoublePrime = ~temp;

    log.add("M1=№гр*8+№п.п");
    log.add("M1=", M1);
    log.add("M2=(M1+133) mod 256");
    log.add("M2=", M2);
    log.add("M3=(M2+69) mod 256");
    log.add("M3=", M3);
    log.add("M4=(M3-177) mod 256");
    log.add("M4=", M4);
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

    // K1 to K4.
    const std::array<TBits16, 4> roundKeys = {
        RightHalf(ToBits32(KPrime)), LeftHalf(ToBits32(KPrime)),
        RightHalf(ToBits32(KDoublePrime)), LeftHalf(ToBits32(KDoublePrime)),
    };
    log.add("Формирование ключей");
    for (std::size_t i = 0; i < roundKeys.size(); ++i)
        ShowBits16(log, roundKeys[i], keyLabels[i]);
    log.add("");

    // invIP is IP read backwards, as the protocol prints it.
    TBits32 invIP;
    std::reverse_copy(IP.begin(), IP.end(), invIP.begin());

    log.add("Прямая перестановка задается вектором IP=");
    ShowBits32(log, IP);
    log.add("Результат прямой перестановки IP:");
    TBits32 temp32 = applyTable(message, IP);
    ShowBits32(log, temp32);

    Halves halves{LeftHalf(temp32), RightHalf(temp32)};
    for (std::size_t i = 0; i < roundKeys.size(); ++i)
        halves = encryptionRound(log, encryptionTexts[i], halves, roundKeys[i]);
    ShowBits16(log, halves.left, "L4=");
    ShowBits16(log, halves.right, "R4=");
    log.add("Результат перед обратной перестановкой temp32:");
    temp32 = JoinHalves(halves.left, halves.right);
    ShowBits32(log, temp32);
    log.add("");
    log.add("Обратная перестановка задается вектором invIP=");
    ShowBits32(log, invIP);
    log.add("Результат обратной перестановки C[invIP[i]]:=temp32[i]");
    const TBits32 C = applyTable(temp32, invIP);
    ShowBits32(log, C);
    log.add("");
    log.add("");

    // Decryption undoes every step in reverse: the closing permutation first
    // (temp32[i] = C[invIP[i]]), then the rounds with the keys K4 to K1, and
    // last the initial permutation (M[i] = temp32[IP[i]]).
    log.add("НАЧАЛО ДЕШИФРОВАНИЯ");
    const TBits32 savedMessage = message;
    temp32 = undoTable(C, invIP);
    log.add("Результат обратной перестановки temp32[invIP[i]]:=M[i]:");
    ShowBits32(log, temp32);

    halves = {LeftHalf(temp32), RightHalf(temp32)};
    for (std::size_t i = 0; i < roundKeys.size(); ++i)
        halves = decryptionRound(log, decryptionTexts[i], halves, roundKeys[roundKeys.size() - 1 - i]);
    ShowBits16(log, halves.left, "L0=");
    ShowBits16(log, halves.right, "R0=");
    log.add("Результат перед обратной перестановкой:");
    temp32 = JoinHalves(halves.left, halves.right);
    ShowBits32(log, temp32);
    log.add("Результат обратной перестановки M:");
    ShowBits32(log, undoTable(temp32, IP));
    log.add("Исходное значение M:");
    ShowBits32(log, savedMessage);
    ShowBits32(log, IP);
    ShowBits32(log, invIP);
}
