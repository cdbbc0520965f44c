#include "Des.h"

#include "shell/Log.h"

#include <array>
#include <string>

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

std::string numbered(char letter, int index)
{
    return letter + std::to_string(index);
}

// The seven lines every round prints: its heading, the halves going in, the
// key, the round function and a blank line. fInput names the half that the
// key is mixed with: R when encrypting, L when decrypting.
void showRound(Log &log, const std::string &heading, int halvesIndex, const Halves &in,
               int keyIndex, const TBits16 &key, char fInput, const TBits16 &f)
{
    const std::string keyName = numbered('K', keyIndex);
    log.add(heading);
    ShowBits16(log, in.left, numbered('L', halvesIndex) + "=");
    ShowBits16(log, in.right, numbered('R', halvesIndex) + "=");
    ShowBits16(log, key, keyName + "=");
    log.add("f(" + keyName + "," + numbered(fInput, halvesIndex) + "):");
    ShowBits16(log, f, "   ");
    log.add("");
}

// Encryption round n maps (L(n-1), R(n-1)) with key Kn to
// (R(n-1), L(n-1) xor f), f = R(n-1) xor Kn.
Halves encryptionRound(Log &log, int n, const Halves &in, const TBits16 &key)
{
    const TBits16 f = XorHalves(in.right, key);
    showRound(log, "Цикл шифрования " + std::to_string(n), n - 1, in, n, key, 'R', f);
    return {in.right, XorHalves(in.left, f)};
}

// Decryption round with key Ki maps (L(i), R(i)) to (R(i) xor f, L(i)),
// f = L(i) xor Ki: the inverse of encryption round i.
Halves decryptionRound(Log &log, int n, int i, const Halves &in, const TBits16 &key)
{
    const TBits16 f = XorHalves(in.left, key);
    showRound(log, "Цикл дешифрования " + std::to_string(n), i, in, i, key, 'L', f);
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
    const std::uint32_t K1word = K + 4u * M1;
    const std::uint32_t temp = K1word << 3;
    const std::uint32_t K2word = ~temp;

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
    ShowBits32(log, ToBits32(K1word));
    log.add("временное 32-битное число temp=(8*K`) mod 2^32");
    ShowBits32(log, ToBits32(temp));
    log.add("32-битное число K``=not(temp)");
    ShowBits32(log, ToBits32(K2word));
    log.add("");

    // Round key Kn is roundKeys[n - 1].
    const std::array<TBits16, 4> roundKeys = {
        RightHalf(ToBits32(K1word)), LeftHalf(ToBits32(K1word)),
        RightHalf(ToBits32(K2word)), LeftHalf(ToBits32(K2word)),
    };
    log.add("Формирование ключей");
    for (int n = 1; n <= 4; ++n)
        ShowBits16(log, roundKeys[n - 1], "Ключ " + numbered('K', n) + ":");
    log.add("");

    // invIP is IP read backwards, as the protocol prints it.
    TBits32 invIP;
    for (std::size_t i = 0; i < invIP.size(); ++i)
        invIP[i] = IP[invIP.size() - 1 - i];

    log.add("Прямая перестановка задается вектором IP=");
    ShowBits32(log, IP);
    log.add("Результат прямой перестановки IP:");
    TBits32 temp32 = applyTable(message, IP);
    ShowBits32(log, temp32);

    Halves halves{LeftHalf(temp32), RightHalf(temp32)};
    for (int n = 1; n <= 4; ++n)
        halves = encryptionRound(log, n, halves, roundKeys[n - 1]);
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
    for (int n = 1; n <= 4; ++n) {
        const int i = 5 - n;
        halves = decryptionRound(log, n, i, halves, roundKeys[i - 1]);
    }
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
