/*
 * Runs the RSA and ElGamal demonstrations into a VectorLog and checks the lines they write. Lines
 * that do not depend on the random draws are compared with fixed tables by position; numbers in
 * the drawn lines are parsed back out and tested for the relations the keys must meet. The caller
 * of each click passes in the Generator, so a test can carry one sequence across clicks or start
 * anew from state 0. The last tests change the RSA variant, up to the bounds set by 32-bit
 * arithmetic.
 */
#include "des/Des.h"
#include "pubkey/ElGamal.h"
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"
#include "pubkey/Rsa.h"
#include "commands/Commands.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The log is new for each click while the generator is the caller's, so its state carries over to
// the next click. Variant 104 is the one rsaFixedLines was worked out for.
Lines rsaClick(Generator &generator)
{
    VectorLog log;
    rsaDemonstration(log, generator, 104);
    return log.lines;
}

Lines elGamalClick(Generator &generator)
{
    VectorLog log;
    elGamalDemonstration(log, generator);
    return log.lines;
}

// "<count><infix><number>", the form of the lines that report a search.
std::pair<long, long> countAndNumber(const std::string &line, const std::string &infix)
{
    // For "2) Ko=3953" and the infix ") Ko=" this yields 2 and 3953; a position above 0 means that
    // something stands before the infix to be read as the count.
    const std::size_t at = line.find(infix);
    EXPECT_NE(at, std::string::npos) << line;
    EXPECT_GT(at, 0u) << line;
    return {std::stol(line.substr(0, at)), std::stol(line.substr(at + infix.size()))};
}

long numberAfter(const std::string &line, const std::string &text)
{
    EXPECT_TRUE(line.starts_with(text)) << line;
    return std::stol(line.substr(text.size()));
}

// The lines that do not depend on the draws, by their place (from 1).
const std::vector<std::pair<int, std::string>> rsaFixedLines = {
    {1, "L=104"},
    {2, "Исходные значения P\"=((L+256)*(L+256)) mod 1000 = 600"},  // 360^2 = 129600
    {3, "Исходные значения Q\"=((L*5+129)*(L*5+129)) mod 1000 = 201"}, // 649^2 = 421201
    {4, "Ищем ближайшие большие простые числа для P и Q:"},
    {5, "P=601"},
    {6, "Q=211"},
    {7, "N=P*Q=126811"},
    {8, "Y=(P-1)*(Q-1)=126000"},
    {9, "Генерируем случайное Ko, пока не выполнятся условия RSA"},
    {11, "Вычисляем Kc по алгоритму Эвклида"},
    {13, ""},
    {14, ""},
    {15, "Формирование блоков исходной информации"},
    {16, "M=(L*3+127)*233 = 102287"}, // 439 * 233
    {17, "M1=M mod 10000 = 2287"},
    {18, "M2=M div 10000 = 10"},
    {19, std::string(49, '+')},
    {20, ""},
};

// Places 2, 3, 5 and 7 are left out: they hold the drawn Q, Kc, S1 and S2.
const std::vector<std::pair<int, std::string>> elGamalFixedLines = {
    {1, "P = 601"}, {4, "Выбираю S1"}, {6, "Выбираю S2"}, {8, ""}, {9, ""}, {10, ""},
    {11, "P=601"}, {12, "a=564"}, {13, "b=217"}, {14, "L=324"},
    {15, "Evklid=243"}, // 324 * 243 = 78732 = 131 * 601 + 1
    {16, "M = 243"}, {17, std::string(49, '+')}, {18, ""},
};

void expectFixedLines(const Lines &lines, const std::vector<std::pair<int, std::string>> &fixed)
{
    // Places count from 1, hence n - 1; at() throws on a log that is too short.
    for (const auto &[n, text] : fixed)
        EXPECT_EQ(lines.at(n - 1), text) << "line " << n;
}

TEST(Rsa, FirstClickAfterTheStart)
{
    // Draws of random(126000) from state 0: 0 (rejected: at most 1), then
    // 3953 = 59 * 67, coprime with 126000; 3953 * 117617 = 464940001 =
    // 3690 * 126000 + 1.
    Generator generator;
    const Lines lines = rsaClick(generator);
    ASSERT_EQ(lines.size(), 20u);
    expectFixedLines(lines, rsaFixedLines);
    // The number before the bracket counts rejected draws too: 0 was the first, 3953 the second.
    EXPECT_EQ(lines[9], "2) Ko=3953");
    EXPECT_EQ(lines[11], "Kc=117617");
}

TEST(ElGamal, FirstClickAfterTheStart)
{
    // Draws of random(600) from state 0: 0, 18, 516, 121, 163. Q = 0 and
    // Kc = 18 are taken as drawn; 516 is even, 121 = 11^2 and 163 are
    // coprime with 600.
    Generator generator;
    const Lines lines = elGamalClick(generator);
    ASSERT_EQ(lines.size(), 18u);
    expectFixedLines(lines, elGamalFixedLines);
    EXPECT_EQ(lines[1], "Q=random(P-1) = 0");
    EXPECT_EQ(lines[2], "Kc=random(P-1) = 18");
    EXPECT_EQ(lines[4], "2) S1=121");
    EXPECT_EQ(lines[6], "1) S2=163");
}

TEST(PublicKey, ThousandsOfClicksKeepTheirPromises)
{
    // One generator serves all the clicks, so each starts from the state the one before it left.
    Generator generator;
    for (int click = 0; click < 3000; ++click) {
        const Lines rsa = rsaClick(generator);
        ASSERT_EQ(rsa.size(), 20u);
        expectFixedLines(rsa, rsaFixedLines);
        const auto [draws, Ko] = countAndNumber(rsa[9], ") Ko=");
        const long Kc = numberAfter(rsa[11], "Kc=");
        ASSERT_GE(draws, 1);
        ASSERT_GE(Ko, 2);
        ASSERT_LT(Ko, 126000);
        // 126000 = 2^4 * 3^2 * 5^3 * 7, so a Ko that none of these four primes divides is coprime
        // with it.
        ASSERT_TRUE(Ko % 2 && Ko % 3 && Ko % 5 && Ko % 7) << Ko;
        ASSERT_NE(Ko, 211);
        ASSERT_NE(Ko, 601);
        ASSERT_GE(Kc, 0);
        ASSERT_LT(Kc, 126000);
        ASSERT_EQ(Ko * Kc % 126000, 1) << Ko << " " << Kc;

        const Lines elGamal = elGamalClick(generator);
        ASSERT_EQ(elGamal.size(), 18u);
        expectFixedLines(elGamal, elGamalFixedLines);
        for (const long drawn : {numberAfter(elGamal[1], "Q=random(P-1) = "),
                                 numberAfter(elGamal[2], "Kc=random(P-1) = ")}) {
            ASSERT_GE(drawn, 0);
            ASSERT_LT(drawn, 600);
        }
        for (const auto &[line, infix] : {std::pair{elGamal[4], ") S1="}, std::pair{elGamal[6], ") S2="}}) {
            const auto [tries, S] = countAndNumber(line, infix);
            ASSERT_GE(tries, 1);
            // NOD(0, 600) is 0, so this rejects S = 0 as well as any S sharing a factor with 600.
            ASSERT_EQ(NOD(static_cast<std::uint32_t>(S), 600), 1u) << S;
        }
    }
}

TEST(PublicKey, ClicksContinueOneSequenceThatDesLeavesAlone)
{
    Generator plain, withDes, restarted;
    const Lines first = rsaClick(plain);
    const Lines second = rsaClick(plain);
    // Places 10 and 12 hold Ko and Kc, the two lines that rsaFixedLines leaves out because they
    // follow the draws.
    EXPECT_NE(first[9] + first[11], second[9] + second[11]);

    EXPECT_EQ(rsaClick(withDes), first);
    // The DES run is given no generator; the second RSA click must come out as if it had not
    // happened.
    VectorLog desLog;
    desDemonstration(desLog, 104);
    EXPECT_EQ(rsaClick(withDes), second);
    EXPECT_EQ(withDes.state(), plain.state());

    // A new generator repeats the first click even after all the clicks above, so the sequence
    // belongs to the Generator object alone.
    EXPECT_EQ(rsaClick(restarted), first);
}

TEST(PublicKey, ElGamalBetweenTwoRsaClicksAdvancesTheSequence)
{
    // From state 0 the RSA click takes 2 draws; the ElGamal click then takes
    // 2 + 2 + 1 draws, so the next RSA click starts from the 8th draw.
    Generator generator;
    rsaClick(generator);
    elGamalClick(generator);
    Generator skipped;
    // Each draw advances the state by one step whatever its bound, so seven draws of random(1)
    // stand for the 2 + 5 draws of the two clicks.
    for (int i = 0; i < 7; ++i)
        skipped.random(1);
    EXPECT_EQ(generator.state(), skipped.state());
}

TEST(RsaVariants, BoundsAreWhereTheFormulasLeave32Bits)
{
    // 46340^2 = 2147395600 fits in 31 bits, 46341^2 does not: L * 5 + 129
    // reaches 46340 at L = 9242.2. The message (L * 3 + 127) * 233 turns
    // negative below L = -42.3.
    EXPECT_EQ(largestVariant, 9242);
    EXPECT_EQ(smallestVariant, -42);
    EXPECT_TRUE(rsaFormulasFit(9242));
    EXPECT_FALSE(rsaFormulasFit(9243));
    EXPECT_TRUE(rsaFormulasFit(-42));
    EXPECT_FALSE(rsaFormulasFit(-43));
    EXPECT_LE(smallestVariant, defaultVariant);
    EXPECT_GE(largestVariant, defaultVariant);

    // The formulas themselves, in 64 bits, at each bound and one beyond.
    constexpr long long int32Max = 2147483647;
    // The long long parameter carries the whole product in 64 bits, so the value one past the
    // bound comes out exactly instead of overflowing.
    const auto qSquare = [](long long L) { return (L * 5 + 129) * (L * 5 + 129); };
    const auto message = [](long long L) { return (L * 3 + 127) * 233; };
    EXPECT_LE(qSquare(largestVariant), int32Max);      // 46339^2 = 2147302921
    EXPECT_GT(qSquare(largestVariant + 1), int32Max);  // 46344^2 = 2147766336
    EXPECT_GE(message(smallestVariant), 0);            // 1 * 233
    EXPECT_LT(message(smallestVariant - 1), 0);        // -2 * 233
    // At both bounds the protocol is whole and its message is the formula's.
    for (const std::int32_t L : {smallestVariant, largestVariant}) {
        VectorLog log;
        Generator generator;
        rsaDemonstration(log, generator, L);
        ASSERT_EQ(log.lines.size(), 20u) << L;
        EXPECT_EQ(log.lines[15], "M=(L*3+127)*233 = " + std::to_string(message(L))) << L;
    }
}

TEST(RsaVariants, AnotherVariantByHand)
{
    // L = 1: 257^2 = 66049, the next prime from 49 is 53; 134^2 = 17956, the
    // next prime from 956 is 967 (961 = 31^2); N = 51251, Y = 52 * 966;
    // M = 130 * 233 = 30290.
    VectorLog log;
    Generator generator;
    rsaDemonstration(log, generator, 1);
    ASSERT_EQ(log.lines.size(), 20u);
    // M1 is printed without leading zeros: 30290 mod 10000 gives 290, not 0290.
    const std::pair<int, std::string> lines[] = {
        {1, "L=1"}, {2, "Исходные значения P\"=((L+256)*(L+256)) mod 1000 = 49"},
        {3, "Исходные значения Q\"=((L*5+129)*(L*5+129)) mod 1000 = 956"}, {5, "P=53"}, {6, "Q=967"},
        {7, "N=P*Q=51251"}, {8, "Y=(P-1)*(Q-1)=50232"}, {16, "M=(L*3+127)*233 = 30290"},
        {17, "M1=M mod 10000 = 290"}, {18, "M2=M div 10000 = 3"},
    };
    for (const auto &[n, text] : lines)
        EXPECT_EQ(log.lines[n - 1], text) << "line " << n;
}

TEST(RsaVariants, EveryAcceptedVariantEndsWithAValidKeyPair)
{
    // Goes through -42 to 9242, each from a generator in state 0, so a failure depends on L alone.
    for (std::int32_t L = smallestVariant; L <= largestVariant; ++L) {
        VectorLog log;
        Generator generator;
        rsaDemonstration(log, generator, L);
        ASSERT_EQ(log.lines.size(), 20u) << L;
        // P and Q change with L, so they are read back from the protocol and Y is checked against
        // them.
        const long P = numberAfter(log.lines[4], "P="), Q = numberAfter(log.lines[5], "Q=");
        const long Y = numberAfter(log.lines[7], "Y=(P-1)*(Q-1)=");
        ASSERT_EQ(Y, (P - 1) * (Q - 1)) << L;
        const auto [draws, Ko] = countAndNumber(log.lines[9], ") Ko=");
        const long Kc = numberAfter(log.lines[11], "Kc=");
        ASSERT_GE(draws, 1) << L;
        ASSERT_TRUE(Ko > 1 && Ko < Y && Ko != P && Ko != Q) << L;
        // The check above puts Y at 3 or more, so 1 % Y is 1 and Kc is the inverse of Ko.
        ASSERT_EQ(Ko * Kc % Y, 1 % Y) << L;
    }
}

} // namespace
