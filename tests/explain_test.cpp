// Explained protocols: every explanation line is checked against the
// protocol lines it explains, its numbers worked out again here by the
// rules the lecture gives, not by the program's routines.

#include "check/Check.h"
#include "commands/Commands.h"
#include "explain/Explanation.h"
#include "pubkey/Generator.h"
#include "text/Utf8.h"
#include "text/Windows1251.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A protocol line and the explanation lines under it, without their prefix.
struct Explained {
    std::string line;
    std::vector<std::string> notes;
};

struct Click {
    std::string_view command;
    std::vector<Explained> lines;

    // The first protocol line that starts with prefix.
    const Explained &at(std::string_view prefix, std::size_t from = 0) const
    {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].line.starts_with(prefix))
                return lines[i];
        ADD_FAILURE() << "no line " << prefix << " in " << command;
        static const Explained none;
        return none;
    }
    std::size_t indexOf(std::string_view prefix, std::size_t from = 0) const
    {
        return static_cast<std::size_t>(&at(prefix, from) - lines.data());
    }
};

// The commands named, clicked in order from a fresh start, explained: each
// click's lines with their explanations, and all the lines as printed.
struct ExplainedRun {
    std::vector<Click> clicks;
    std::vector<std::string> printed;
};

ExplainedRun explainedRun(const std::vector<std::string_view> &names, std::int32_t variant)
{
    ExplainedRun run;
    Generator generator;
    for (const std::string_view name : names) {
        VectorLog log;
        runCommand(*findCommand(programCommands(), name), log, generator, variant, true);
        Click click{name, {}};
        for (const std::string &line : log.lines) {
            run.printed.push_back(line);
            if (line.starts_with(explanationPrefix)) {
                EXPECT_FALSE(click.lines.empty()) << "an explanation before the protocol: " << line;
                if (!click.lines.empty())
                    click.lines.back().notes.push_back(line.substr(explanationPrefix.size()));
            } else {
                click.lines.push_back({line, {}});
            }
        }
        run.clicks.push_back(std::move(click));
    }
    return run;
}

std::int64_t number(const std::string &text)
{
    return std::stoll(text);
}

// The number that ends a protocol line: "M2=237", "4) Ko=47999", "L=-42".
std::int64_t lastNumber(const std::string &line)
{
    std::size_t at = line.find_last_not_of("0123456789") + 1;
    if (at > 0 && line[at - 1] == '-')
        --at;
    return std::stoll(line.substr(at));
}

// The cells of a printed row, labelled or not, as a string of digits:
// "L0=  1  0 ..." gives "10...". Every cell takes three characters.
std::string cells(const std::string &row, std::size_t count)
{
    std::string digits;
    const std::string tail = row.substr(row.size() - 3 * count);
    for (std::size_t i = 0; i < count; ++i)
        digits += std::to_string(std::stoi(tail.substr(3 * i, 3)));
    return digits;
}

std::string withoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

bool isPrime(std::int64_t n)
{
    if (n < 2)
        return false;
    for (std::int64_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

std::smatch matched(const std::string &text, const std::string &pattern)
{
    std::smatch match;
    EXPECT_TRUE(std::regex_match(text, match, std::regex(pattern))) << text << "\n  is not " << pattern;
    return match;
}

// The rows of an explained Evklid(a, b): each remainder and coefficient
// follows from the two rows above by the quotient it names, every row has
// r = c * a (mod b), the last remainder is 1 and its coefficient, made
// non-negative, is the inverse the protocol shows; the check says a * x mod b.
void expectEuclid(const std::vector<std::string> &notes, std::int64_t a, std::int64_t b, std::int64_t inverse)
{
    std::vector<std::int64_t> r, c;
    for (const std::string &note : notes) {
        std::smatch row;
        if (!std::regex_match(note, row, std::regex(R"( +(-?\d+) +(-?\d+)(?: +(\d+))?)")))
            continue;
        r.push_back(number(row[1]));
        c.push_back(number(row[2]));
        const std::size_t k = r.size() - 1;
        if (k >= 2) {
            ASSERT_TRUE(row[3].matched) << note;
            const std::int64_t q = number(row[3]);
            EXPECT_EQ(q, r[k - 2] / r[k - 1]) << note;
            EXPECT_EQ(r[k], r[k - 2] - q * r[k - 1]) << note;
            EXPECT_EQ(c[k], c[k - 2] - q * c[k - 1]) << note;
        }
        EXPECT_EQ(((c[k] * a - r[k]) % b + b) % b, 0) << note << ": r = c*a (mod b) fails";
    }
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r[0], b);
    EXPECT_EQ(r[1], a);
    EXPECT_EQ(r.back(), 1);
    EXPECT_EQ((c.back() % b + b) % b, inverse);
    EXPECT_EQ(a * inverse % b, 1);
    const std::smatch check = matched(notes.back(), R"(проверка: .* = (\d+)·(\d+) = (\d+); (\d+) mod (\d+) = 1)");
    EXPECT_EQ(number(check[1]), a);
    EXPECT_EQ(number(check[2]), inverse);
    EXPECT_EQ(number(check[3]), a * inverse);
    EXPECT_EQ(number(check[5]), b);
}

// The draws of a search: tries counted from 1, each refused for a reason
// that holds, the last the number the protocol line shows, with its count.
struct Draw {
    std::int64_t value;
    std::string reason;
};
std::vector<Draw> draws(const Explained &line, std::int64_t bound)
{
    std::vector<Draw> found;
    for (const std::string &note : line.notes) {
        std::smatch draw;
        if (!std::regex_match(note, draw, std::regex(R"(попытка (\d+): random\((\d+)\) = (\d+), (.*))")))
            continue;
        EXPECT_EQ(number(draw[1]), static_cast<std::int64_t>(found.size() + 1)) << note;
        EXPECT_EQ(number(draw[2]), bound) << note;
        EXPECT_LT(number(draw[3]), bound) << note;
        found.push_back({number(draw[3]), draw[4]});
    }
    EXPECT_FALSE(found.empty()) << line.line;
    if (!found.empty()) {
        EXPECT_EQ(found.back().value, lastNumber(line.line)) << line.line;
    }
    const std::int64_t count = std::stoll(line.line.substr(0, line.line.find(')')));
    EXPECT_EQ(count, static_cast<std::int64_t>(found.size() % 256)) << line.line;
    return found;
}

void expectRsa(const Click &click)
{
    const std::int64_t L = lastNumber(click.at("L=").line);
    const std::int64_t initialP = lastNumber(click.at("Исходные значения P").line);
    const std::int64_t initialQ = lastNumber(click.at("Исходные значения Q").line);
    for (const auto &[line, base, initial] : {std::tuple{"Исходные значения P", L + 256, initialP},
                                              std::tuple{"Исходные значения Q", L * 5 + 129, initialQ}}) {
        const std::smatch square =
            matched(click.at(line).notes.at(0), R"(\(.*\)·\(.*\) = (-?\d+)·(-?\d+) = (\d+); (\d+) mod 1000 = (\d+))");
        EXPECT_EQ(number(square[1]), base);
        EXPECT_EQ(number(square[2]), base);
        EXPECT_EQ(number(square[3]), base * base);
        EXPECT_EQ(number(square[5]), initial);
    }
    // Each candidate from the initial value up, composite with a true
    // factoring, until the prime the protocol shows.
    const std::int64_t P = lastNumber(click.at("P=").line), Q = lastNumber(click.at("Q=").line);
    for (const auto &[name, initial, prime] : {std::tuple{"P=", initialP, P}, std::tuple{"Q=", initialQ, Q}}) {
        const std::vector<std::string> &notes = click.at(name).notes;
        ASSERT_EQ(notes.size(), static_cast<std::size_t>(prime - initial + 2)) << name;
        for (std::int64_t n = initial; n <= prime; ++n) {
            const std::string &note = notes[static_cast<std::size_t>(n - initial + 1)];
            std::smatch product;
            if (std::regex_match(note, product, std::regex(R"((\d+) = (\d+)·(\d+) — составное)"))) {
                EXPECT_EQ(number(product[1]), n);
                EXPECT_GT(number(product[2]), 1);
                EXPECT_GT(number(product[3]), 1);
                EXPECT_EQ(number(product[2]) * number(product[3]), n);
            } else {
                EXPECT_EQ(note.substr(0, note.find(' ')), std::to_string(n)) << note;
                EXPECT_EQ(note.find("— простое") != std::string::npos, isPrime(n)) << note;
            }
        }
        EXPECT_TRUE(isPrime(prime));
    }
    const std::int64_t Y = lastNumber(click.at("Y=").line);
    EXPECT_EQ(Y, (P - 1) * (Q - 1));
    const std::smatch n = matched(click.at("N=").notes.at(0), R"(N = (\d+)·(\d+) = (\d+))");
    EXPECT_EQ(number(n[3]), P * Q);

    const Explained &KoLine = click.lines.at(click.indexOf("Генерируем") + 1);
    for (const Draw &draw : draws(KoLine, Y)) {
        const std::int64_t divisor = std::gcd(draw.value, Y);
        if (draw.reason.ends_with("— подходит"))
            EXPECT_TRUE(draw.value != P && draw.value != Q && draw.value > 1 && divisor == 1) << draw.value;
        else if (draw.reason.starts_with("равно P"))
            EXPECT_EQ(draw.value, P);
        else if (draw.reason.starts_with("равно Q"))
            EXPECT_EQ(draw.value, Q);
        else if (draw.reason.starts_with("не больше 1"))
            EXPECT_LE(draw.value, 1);
        else
            EXPECT_EQ(draw.reason, "НОД(" + std::to_string(draw.value) + ", " + std::to_string(Y) + ") = "
                                       + std::to_string(divisor) + " — не подходит");
    }
    const std::int64_t Ko = lastNumber(KoLine.line), Kc = lastNumber(click.at("Kc=").line);
    expectEuclid(click.at("Kc=").notes, Ko, Y, Kc);

    const std::int64_t M = lastNumber(click.at("M=").line);
    const std::int64_t M1 = lastNumber(click.at("M1=").line), M2 = lastNumber(click.at("M2=").line);
    const std::smatch back =
        matched(click.at("M2=").notes.at(1), R"(обратно: M = M2·10000 \+ M1 = (\d+)·10000 \+ (\d+) = (\d+),)");
    EXPECT_EQ(number(back[1]), M2);
    EXPECT_EQ(number(back[2]), M1);
    EXPECT_EQ(number(back[3]), M2 * 10000 + M1);
    EXPECT_EQ(M2 * 10000 + M1, M);
    const std::smatch variant = matched(click.at("M2=").notes.at(2), R"(L = \(M/233 - 127\)/3 = \((\d+) - 127\)/3 = (-?\d+))");
    EXPECT_EQ(number(variant[1]) * 233, M);
    EXPECT_EQ(number(variant[2]), L);
}

void expectElGamal(const Click &click)
{
    const std::int64_t P = lastNumber(click.at("P = ").line);
    EXPECT_EQ(matched(click.at("Q=").notes.at(0), R"(Q = random\((\d+)\) = (\d+), без проверок)")[2],
              std::to_string(lastNumber(click.at("Q=").line)));
    for (const std::string_view heading : {"Выбираю S1", "Выбираю S2"}) {
        const Explained &line = click.lines.at(click.indexOf(heading) + 1);
        for (const Draw &draw : draws(line, P - 1)) {
            const std::int64_t divisor = std::gcd(draw.value, P - 1);
            EXPECT_EQ(draw.reason, "НОД(" + std::to_string(draw.value) + ", " + std::to_string(P - 1) + ") = "
                                       + std::to_string(divisor) + (divisor == 1 ? " — подходит" : " — не подходит"));
        }
    }
    expectEuclid(click.at("Evklid=").notes, lastNumber(click.at("L=").line), P, lastNumber(click.at("Evklid=").line));
}

// "A xor B = C" over the cells of the rows shown above.
void expectXor(const std::string &note, const std::string &a, const std::string &b, const std::string &f)
{
    const std::smatch parts = matched(note, R"(f = \w+ xor \w+ = ([01 ]+) xor ([01 ]+) = ([01 ]+))");
    EXPECT_EQ(withoutBlanks(parts[1]), a) << note;
    EXPECT_EQ(withoutBlanks(parts[2]), b) << note;
    EXPECT_EQ(withoutBlanks(parts[3]), f) << note;
    for (std::size_t i = 0; i < f.size(); ++i)
        EXPECT_EQ(f[i] == '1', a[i] != b[i]) << note << " at bit " << i;
}

// "i->j" pairs: row from's cell i is row to's cell j, and j is cell i of the
// table row printed above.
void expectScatter(const std::vector<std::string> &notes, const std::string &table, const std::string &from,
                   const std::string &to)
{
    std::vector<int> tableCells;
    for (std::size_t i = 0; i < 32; ++i)
        tableCells.push_back(std::stoi(table.substr(table.size() - 96 + 3 * i, 3)));
    std::size_t pairs = 0;
    for (const std::string &note : notes) {
        const std::regex pair(R"((\d+)-> ?(\d+))");
        for (auto it = std::sregex_iterator(note.begin(), note.end(), pair); it != std::sregex_iterator(); ++it) {
            const auto i = static_cast<std::size_t>(std::stoi((*it)[1])), j = static_cast<std::size_t>(std::stoi((*it)[2]));
            EXPECT_EQ(i, pairs++);
            EXPECT_EQ(static_cast<int>(j), tableCells.at(i));
            EXPECT_EQ(to.at(j), from.at(i)) << "cell " << i << " -> " << j;
        }
    }
    EXPECT_EQ(pairs, 32u);
}

void expectDes(const Click &click)
{
    // The bytes: each the one before plus its step, modulo 256.
    std::int64_t byte = lastNumber(click.at("M1=", 1).line);
    for (const auto &[name, step] : {std::pair{"M2=", 133}, std::pair{"M3=", 69}, std::pair{"M4=", -177}}) {
        const Explained &line = click.at(name, click.indexOf(name) + 1);
        const std::int64_t next = ((byte + step) % 256 + 256) % 256;
        EXPECT_EQ(lastNumber(line.line), next);
        EXPECT_TRUE(line.notes.at(0).starts_with(std::string(name).substr(0, 2) + " = (" + std::to_string(byte)))
            << line.notes.at(0);
        EXPECT_TRUE(line.notes.at(0).ends_with(" = " + std::to_string(next))) << line.notes.at(0);
        byte = next;
    }
    const std::size_t messageRow = click.indexOf("Сообщение") + 1;
    const std::smatch M = matched(click.lines[messageRow].notes.at(1), R"(M = ([01 ]+) = (\d+))");
    EXPECT_EQ(withoutBlanks(M[1]), cells(click.lines[messageRow].line, 32));
    EXPECT_EQ(std::stoull(withoutBlanks(M[1]), nullptr, 2), std::stoull(M[2]));

    // The rounds: f is the right half (encryption) or the left (decryption)
    // xor the key, from the rows of the round itself.
    const std::string IP = click.lines.at(click.indexOf("Прямая перестановка") + 1).line;
    const std::size_t permuted = click.indexOf("Результат прямой перестановки") + 1;
    expectScatter(click.lines[permuted].notes, IP, cells(click.lines[messageRow].line, 32),
                  cells(click.lines[permuted].line, 32));
    std::size_t rounds = 0;
    for (std::size_t i = 0; i < click.lines.size(); ++i) {
        const bool encryption = click.lines[i].line.starts_with("Цикл шифрования");
        if (!encryption && !click.lines[i].line.starts_with("Цикл дешифрования"))
            continue;
        ++rounds;
        const std::string left = cells(click.lines[i + 1].line, 16), right = cells(click.lines[i + 2].line, 16);
        expectXor(click.lines[i + 5].notes.at(0), encryption ? right : left, cells(click.lines[i + 3].line, 16),
                  cells(click.lines[i + 5].line, 16));
    }
    EXPECT_EQ(rounds, 8u);
    const std::size_t ciphertext = click.indexOf("Результат обратной перестановки C") + 1;
    expectScatter(click.lines[ciphertext].notes, click.lines.at(click.indexOf("Обратная перестановка") + 1).line,
                  cells(click.lines[ciphertext - 5].line, 32), cells(click.lines[ciphertext].line, 32));
    // The decryption mirrors the encryption: every comparison holds.
    for (const Explained &line : click.lines)
        for (const std::string &note : line.notes)
            EXPECT_EQ(note.find("НЕ совпадает"), std::string::npos) << note;
}

// Variants worth explaining: the range's ends, the byte's wrap, the
// student's, and those whose first RSA click searches longest (the widest
// gap from an initial value to its prime, the most draws of Ko).
std::vector<std::int32_t> variantsToExplain()
{
    std::vector<std::int32_t> variants = {smallestVariant, -1, 0, defaultVariant, 255, 256, largestVariant};
    std::int32_t widestGap = defaultVariant, mostDraws = defaultVariant;
    std::int64_t gap = 0, drawsMade = 0;
    for (std::int32_t L = smallestVariant; L <= largestVariant; ++L) {
        VectorLog log;
        Generator generator;
        programCommands()[1].run(log, generator, L);
        const std::int64_t initialP = lastNumber(log.lines[1]), P = lastNumber(log.lines[4]);
        const std::int64_t initialQ = lastNumber(log.lines[2]), Q = lastNumber(log.lines[5]);
        if (std::max(P - initialP, Q - initialQ) > gap) {
            gap = std::max(P - initialP, Q - initialQ);
            widestGap = L;
        }
        const std::int64_t count = std::stoll(log.lines[9]);
        if (count > drawsMade) {
            drawsMade = count;
            mostDraws = L;
        }
    }
    variants.push_back(widestGap);
    variants.push_back(mostDraws);
    return variants;
}

TEST(Explain, EveryExplanationFollowsFromTheProtocolLinesAboveIt)
{
    for (const std::int32_t variant : variantsToExplain()) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        // ElGamal between two RSA clicks: each explains the draws as they go on.
        const ExplainedRun run = explainedRun({"des", "rsa", "elgamal", "rsa", "elgamal"}, variant);
        expectDes(run.clicks[0]);
        expectRsa(run.clicks[1]);
        expectElGamal(run.clicks[2]);
        expectRsa(run.clicks[3]);
        expectElGamal(run.clicks[4]);
    }
}

TEST(Explain, WithoutItsExplanationsAnExplainedRunIsThePlainOne)
{
    const std::vector<std::vector<std::string_view>> orders = {
        {"des", "rsa", "elgamal"}, {"elgamal", "elgamal", "rsa"}, {"rsa", "des", "rsa"}};
    for (const std::int32_t variant : {smallestVariant, defaultVariant, 300, largestVariant}) {
        for (const auto &order : orders) {
            const ExplainedRun run = explainedRun(order, variant);
            VectorLog plain;
            Generator generator;
            for (const std::string_view name : order)
                findCommand(programCommands(), name)->run(plain, generator, variant);
            std::vector<std::string> kept;
            std::size_t explanations = 0;
            for (const std::string &line : run.printed) {
                if (isExplanationLine(line)) {
                    ++explanations;
                    // Each a line a Windows-1251 save keeps, within a page's width.
                    EXPECT_TRUE(windowsFile(line).bytes) << line;
                    EXPECT_LE(characterCount(line), 90u) << line;
                    EXPECT_EQ(line.find_last_not_of(' ') + 1, line.size()) << "a blank at the end: " << line;
                } else {
                    kept.push_back(line);
                }
            }
            EXPECT_EQ(kept, plain.lines) << "variant " << variant;
            EXPECT_GT(explanations, 0u);
            for (const std::string &line : plain.lines)
                EXPECT_FALSE(isExplanationLine(line)) << "a protocol line reads as an explanation: " << line;
        }
    }
}

std::string joinedLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text.append(line).append("\n");
    return text;
}

TEST(Explain, TheCheckerGradesTheProtocolLinesOfAnExplainedReport)
{
    const ExplainedRun run = explainedRun({"des", "rsa", "elgamal"}, 97);
    CheckOptions options;
    options.studentVariant = 97;
    const ReportCheck right = checkReport(programCommands(), joinedLines(run.printed), options);
    EXPECT_TRUE(right.trouble.empty()) << right.trouble;
    EXPECT_EQ(right.problems(), 0u) << (right.findings.empty() ? "" : right.findings.front().text);
    EXPECT_EQ(right.clickOrder(), "DES RSA Эль-Гаммаля");

    // One digit of a protocol line changed: one problem, at that line of
    // the report, explanations and all, also where it follows an
    // explanation; an explanation changed: none.
    struct Edit {
        std::string_view line;
        std::string_view from, to; // from empty: to is appended
        std::size_t problems;
    };
    const Edit edits[] = {
        {"Kc=", "", "1", 1},          {"N=P*Q=", "", "9", 1},         {"Evklid=", "243", "244", 1},
        {"R1=", "1  0", "1  1", 1},   {"M3=(M2+69)", "69", "96", 1},  {"Вычисляем Kc", "Эвклида", "Евклида", 0},
        {"# M = (97·3+127)", "= ", "= 1", 0}, {"# проверка: Ko·Kc", "= ", "= 7", 0},
    };
    for (const Edit &edit : edits) {
        std::vector<std::string> lines = run.printed;
        std::size_t at = 0;
        while (!lines.at(at).starts_with(edit.line))
            ++at;
        if (edit.from.empty())
            lines[at] += edit.to;
        else
            lines[at].replace(lines[at].rfind(edit.from), edit.from.size(), edit.to);
        const ReportCheck checked = checkReport(programCommands(), joinedLines(lines), options);
        EXPECT_EQ(checked.problems(), edit.problems) << lines[at];
        for (const Finding &finding : checked.findings) {
            if (!finding.note) {
                EXPECT_EQ(finding.line, at + 1) << finding.text;
            }
        }
    }

    // A page's layout breaks a long explanation line in two: the rest of it
    // is the explanation's too. A protocol line after it is still graded.
    std::vector<std::string> wrapped;
    for (const std::string &line : run.printed) {
        const std::size_t cut = line.rfind(' ', 60);
        if (isExplanationLine(line) && characterCount(line) > 64 && cut > explanationPrefix.size()) {
            wrapped.push_back(line.substr(0, cut));
            wrapped.push_back(line.substr(cut + 1));
        } else {
            wrapped.push_back(line);
        }
    }
    const ReportCheck rewrapped = checkReport(programCommands(), joinedLines(wrapped), options);
    EXPECT_EQ(rewrapped.problems(), 0u) << (rewrapped.findings.empty() ? "" : rewrapped.findings.front().text);
    std::size_t row = 0;
    while (!wrapped.at(row).starts_with("R2="))
        ++row;
    wrapped[row].back() = wrapped[row].back() == '0' ? '1' : '0';
    const ReportCheck wrong = checkReport(programCommands(), joinedLines(wrapped), options);
    EXPECT_EQ(wrong.problems(), 1u);
}

} // namespace
