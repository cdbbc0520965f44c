#include "commands/Commands.h"
#include "console/Check.h"
#include "console/KeyTable.h"
#include "text/Windows1251.h"
#include "pubkey/Generator.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A student's report as the window makes it: the protocols of the clicks in
// order from a fresh start, with the index of each block's first line.
struct Report {
    std::vector<std::string> lines;
    std::vector<std::size_t> starts;

    std::string text(std::string_view lineEnd = "\n") const
    {
        std::string joined;
        for (const std::string &line : lines)
            joined.append(line).append(lineEnd);
        return joined;
    }

    // The line of block b at offset, counted from 0; the report's line
    // number is that plus 1.
    std::string &at(std::size_t block, std::size_t offset) { return lines[starts[block] + offset]; }
    std::size_t lineNumber(std::size_t block, std::size_t offset) const { return starts[block] + offset + 1; }
};

Report clicks(std::vector<std::string_view> names, std::int32_t variant = studentVariant)
{
    Report report;
    Generator generator;
    for (const std::string_view name : names) {
        VectorLog log;
        findCommand(programCommands(), name)->run(log, generator, variant);
        report.starts.push_back(report.lines.size());
        report.lines.insert(report.lines.end(), log.lines.begin(), log.lines.end());
    }
    return report;
}

ReportCheck check(std::string_view text, CheckOptions options = {})
{
    return checkReport(programCommands(), text, options);
}

// "LINE: text" for each finding, for a readable failure.
std::string listed(const ReportCheck &result)
{
    std::string list = result.trouble;
    for (const Finding &finding : result.findings)
        list += "\n" + std::to_string(finding.line) + ": " + finding.text;
    return list;
}

// The number of a counted draw's line "COUNT) NAME=VALUE", replaced.
std::string withValue(const std::string &line, long long value)
{
    return line.substr(0, line.find('=') + 1) + std::to_string(value);
}

TEST(ReportLines, SplitAtEveryKindOfLineEndAndLoseTrailingBlanks)
{
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a \t\n  b  \n\t\n", {"a", "  b", ""}},
        {"", {}},
        {"\n", {""}},
    };
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(reportLines(text), lines) << text;
}

TEST(Check, TheProgramsOwnOutputIsRightInAnyClickOrder)
{
    const struct {
        std::vector<std::string_view> clicks;
        std::int32_t variant;
        std::string_view summary;
    } cases[] = {
        {{"DES", "RSA", "Эль-Гаммаля", "RSA"}, 104, "variant 104, DES RSA Эль-Гаммаля RSA"},
        {{"Эль-Гаммаля", "DES", "RSA"}, 97, "variant 97, Эль-Гаммаля DES RSA"},
        {{"DES"}, 104, "variant 104 modulo 256, DES"},
        {{"RSA", "RSA", "RSA"}, -42, "variant -42, RSA RSA RSA"},
        {{"Эль-Гаммаля", "Эль-Гаммаля"}, 104, "no variant shown, Эль-Гаммаля Эль-Гаммаля"},
        {{"RSA", "DES"}, 9242, "variant 9242, RSA DES"},
    };
    for (const auto &c : cases) {
        const ReportCheck result = check(clicks(c.clicks, c.variant).text());
        EXPECT_TRUE(result.findings.empty()) << c.summary << listed(result);
        EXPECT_EQ(result.summary, c.summary);
        EXPECT_EQ(result.verdict(), "right");
    }
}

TEST(Check, TheWaysAReportTravelsChangeNothing)
{
    Report report = clicks({"DES", "RSA", "Эль-Гаммаля"});
    const std::string text = report.text();
    std::string blanks;
    for (const std::string &line : report.lines)
        blanks += line + " \t \n";
    const std::pair<std::string_view, std::string> cases[] = {
        {"CR LF", report.text("\r\n")},
        {"CR", report.text("\r")},
        {"Windows-1251", *toWindows1251(text)},
        {"Windows-1251 with CR LF", *toWindows1251(report.text("\r\n"))},
        {"byte-order mark", "\xEF\xBB\xBF" + text},
        {"blanks and tabs at the line ends", blanks},
        {"no line end after the last line", text.substr(0, text.size() - 1)},
        {"the last empty lines lost", text.substr(0, text.find_last_not_of('\n') + 1)},
        {"a title and notes around it", "Лабораторная работа 1\nИванов И., гр. 13\n\n" + text + "\nВывод: ...\n"},
    };
    for (const auto &[name, variantText] : cases) {
        const ReportCheck result = check(variantText);
        EXPECT_EQ(result.verdict(), "right") << name << listed(result);
    }
    // Forced to the wrong reading: UTF-8's "И" holds 0x98, which Windows-1251
    // lacks.
    EXPECT_EQ(check(text, {{}, ReportEncoding::Windows1251}).trouble, "is not Windows-1251 text");
    EXPECT_EQ(check(*toWindows1251(text), {{}, ReportEncoding::Windows1251}).verdict(), "right");
}

// Each mutation of a right report, and the one finding it must give.
TEST(Check, EachMutationFindsExactlyItsLine)
{
    // Variant 104: Y = 126000 = 2^4 * 3^2 * 5^3 * 7, P = 601, Q = 211.
    struct Case {
        std::string_view name;
        std::function<void(Report &)> mutate;
        std::function<std::size_t(const Report &)> line;
        std::string text; // a part of the finding
    };
    const auto koLine = [](const Report &r) { return r.lineNumber(1, 9); };
    const Case cases[] = {
        {"a digit of the message row",
         [](Report &r) { r.at(0, 9)[2] = '1'; }, // the first cell of "  0  1  1 ..." 
         [](const Report &r) { return r.lineNumber(0, 9); }, "wrong line: expected '  0  1  1  0  1"},
        {"Ko not coprime to Y", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 3955); }, koLine,
         ": Ko=3955 shares the divisor 35 with Y=126000"},
        {"Ko equal to P", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 601); }, koLine, ": Ko=601 is P"},
        {"Ko equal to Q", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 211); }, koLine, ": Ko=211 is Q"},
        {"Ko of 1", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 1); }, koLine,
         ": Ko=1 is not greater than 1"},
        {"Ko of Y", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 126000); }, koLine,
         ": Ko=126000 is not below Y=126000"},
        // 11 * 103091 = 1134001 = 9 * 126000 + 1: the line of Kc follows the
        // Ko found, so it is no second finding.
        {"another good Ko with its own Kc",
         [](Report &r) {
             r.at(1, 9) = withValue(r.at(1, 9), 11);
             r.at(1, 11) = "Kc=103091";
         },
         koLine, ": Ko=11 meets the conditions of RSA, but is not the program's draw"},
        {"Kc not the inverse", [](Report &r) { r.at(1, 11) += "1"; },
         [](const Report &r) { return r.lineNumber(1, 11); }, ": Kc must be the inverse of Ko="},
        {"the count of draws",
         [](Report &r) { r.at(1, 9) = std::to_string(std::stoi(r.at(1, 9)) + 1) + r.at(1, 9).substr(r.at(1, 9).find(')')); },
         koLine, " draws, not "},
        {"ElGamal's Q above the bound", [](Report &r) { r.at(2, 1) = "Q=random(P-1) = 700"; },
         [](const Report &r) { return r.lineNumber(2, 1); }, ": Q=700 is not a number from 0 to P-2=599"},
        {"ElGamal's Kc another number",
         [](Report &r) { r.at(2, 2) = "Kc=random(P-1) = " + std::to_string((std::stoi(r.at(2, 2).substr(17)) + 1) % 600); },
         [](const Report &r) { return r.lineNumber(2, 2); }, "is a number below P-1=600, but not the program's draw"},
        {"S1 even", [](Report &r) { r.at(2, 4) = withValue(r.at(2, 4), 164); },
         [](const Report &r) { return r.lineNumber(2, 4); }, ": S1=164 shares the divisor 4 with P-1=600"},
        {"S2 coprime but another", [](Report &r) { r.at(2, 6) = withValue(r.at(2, 6), r.at(2, 6).ends_with("=7") ? 11 : 7); },
         [](const Report &r) { return r.lineNumber(2, 6); }, "is coprime to P-1=600, but not the program's draw"},
        {"a line deleted", [](Report &r) { r.lines.erase(r.lines.begin() + 4); },
         [](const Report &) { return std::size_t{5}; }, "missing line: expected 'M3=(M2+69) mod 256'"},
        {"a note inside a block", [](Report &r) { r.lines.insert(r.lines.begin() + 30, "тут я не понял"); },
         [](const Report &) { return std::size_t{31}; }, "added line: 'тут я не понял'"},
        {"a fixed text changed", [](Report &r) { r.at(1, 3) = "Ищем ближайшие простые числа для P и Q:"; },
         [](const Report &r) { return r.lineNumber(1, 3); },
         "expected 'Ищем ближайшие большие простые числа для P и Q:', found 'Ищем ближайшие простые числа для P и Q:'"},
    };
    for (const Case &c : cases) {
        for (const bool titled : {false, true}) {
            Report report = clicks({"DES", "RSA", "Эль-Гаммаля"});
            c.mutate(report);
            std::size_t line = c.line(report);
            if (titled) { // notes before the first block only move the line
                report.lines.insert(report.lines.begin(), {"Отчёт", ""});
                line += 2;
            }
            const ReportCheck result = check(report.text());
            ASSERT_EQ(result.findings.size(), 1U) << c.name << listed(result);
            EXPECT_EQ(result.findings[0].line, line) << c.name;
            EXPECT_NE(result.findings[0].text.find(c.text), std::string::npos) << c.name << listed(result);
            EXPECT_EQ(result.verdict(), "1 problem") << c.name;
        }
    }
}

TEST(Check, AKoChangedAloneAlsoMakesItsKcWrong)
{
    Report report = clicks({"RSA"});
    report.at(0, 9) = withValue(report.at(0, 9), 11);
    const ReportCheck result = check(report.text());
    ASSERT_EQ(result.findings.size(), 2U) << listed(result);
    EXPECT_EQ(result.findings[1].line, 12U);
    EXPECT_NE(result.findings[1].text.find("expected 'Kc=103091'"), std::string::npos) << listed(result);
}

TEST(Check, DrawsFromAnotherPlaceOfTheSequenceAreNamed)
{
    // RSA, RSA taken back with undo, then ElGamal.
    Report undone = clicks({"RSA", "RSA", "Эль-Гаммаля"});
    undone.lines.erase(undone.lines.begin() + 20, undone.lines.begin() + 40);
    ReportCheck result = check(undone.text());
    ASSERT_EQ(result.findings.size(), 1U) << listed(result);
    EXPECT_EQ(result.findings[0].line, 22U); // the first draw, Q
    EXPECT_TRUE(result.findings[0].note);
    EXPECT_NE(result.findings[0].text.find("after 1 more RSA click than the report shows"), std::string::npos);
    EXPECT_EQ(result.verdict(), "right, 1 note");

    // A block from another click order: ElGamal after two RSA clicks.
    Report other = clicks({"DES"});
    const Report elsewhere = clicks({"RSA", "RSA", "Эль-Гаммаля"});
    other.lines.insert(other.lines.end(), elsewhere.lines.begin() + 40, elsewhere.lines.end());
    result = check(other.text());
    ASSERT_EQ(result.findings.size(), 1U) << listed(result);
    EXPECT_NE(result.findings[0].text.find("after 2 more RSA clicks"), std::string::npos) << listed(result);

    // Started again: the second block's draws start from the beginning.
    Report restarted = clicks({"Эль-Гаммаля"});
    const Report first = restarted;
    restarted.lines.insert(restarted.lines.end(), first.lines.begin(), first.lines.end());
    Report rsaFirst = clicks({"RSA", "Эль-Гаммаля"});
    rsaFirst.lines.resize(20);
    rsaFirst.lines.insert(rsaFirst.lines.end(), first.lines.begin(), first.lines.end());
    result = check(rsaFirst.text());
    ASSERT_EQ(result.findings.size(), 1U) << listed(result);
    EXPECT_NE(result.findings[0].text.find("started again just before this block"), std::string::npos);
    EXPECT_EQ(result.findings[0].line, 22U);

    // The same block pasted twice is wrong.
    result = check(restarted.text());
    ASSERT_EQ(result.findings.size(), 1U) << listed(result);
    EXPECT_FALSE(result.findings[0].note);
    EXPECT_EQ(result.findings[0].text, "the draws repeat those of the block at line 1");
}

TEST(Check, TheVariantComesFromTheReportOrTheCommandLine)
{
    // DES of variant 97 beside RSA of 104: one finding at the M1 line.
    Report mixed = clicks({"DES"}, 97);
    const Report rsa = clicks({"RSA"});
    mixed.lines.insert(mixed.lines.end(), rsa.lines.begin(), rsa.lines.end());
    ReportCheck result = check(mixed.text());
    ASSERT_EQ(result.findings.size(), 1U) << listed(result);
    EXPECT_EQ(result.findings[0].line, 2U);
    EXPECT_EQ(result.findings[0].text, "'M1=97' gives variant 97 modulo 256, but line 110 gives variant 104");
    EXPECT_EQ(result.summary, "variant 104, DES RSA");

    // Variant 360 is 104 modulo 256: the same DES protocol, another RSA one.
    const std::string report = clicks({"DES", "RSA"}, 360).text();
    EXPECT_EQ(check(report, {360}).verdict(), "right");
    result = check(report, {104});
    ASSERT_FALSE(result.findings.empty());
    EXPECT_EQ(result.findings[0].line, 110U);
    EXPECT_EQ(result.findings[0].text, "wrong line: expected 'L=104', found 'L=360'");
}

TEST(Check, WhatIsNoReportIsTrouble)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "is empty"},
        {std::string_view("\x7F" "ELF\0\0\0", 7), "is not a text file"},
        {"Отчёт по лабораторной работе\nЗдесь ничего нет.\n", "holds no protocol"},
        {"M1=\x98\xFF\n", "is neither UTF-8 nor Windows-1251 text"},
    };
    for (const auto &[bytes, trouble] : cases)
        EXPECT_EQ(check(bytes).trouble, trouble) << bytes;
    EXPECT_EQ(check("\xC0\n", {{}, ReportEncoding::Utf8}).trouble, "is not UTF-8 text");
}

// The numbers of a protocol's line "PREFIX number".
long long numberAfter(const std::vector<std::string> &lines, std::string_view prefix)
{
    for (const std::string &line : lines)
        if (line.starts_with(prefix))
            return std::stoll(line.substr(prefix.size()));
    ADD_FAILURE() << "no line " << prefix;
    return -1;
}

std::uint32_t wordOfRow(std::string_view row)
{
    std::uint32_t word = 0;
    for (const int cell : cellsOf(row))
        word = word << 1 | static_cast<std::uint32_t>(cell);
    return word;
}

// Splits an RFC 4180 record: quoted fields with doubled quotes inside.
std::vector<std::string> csvFields(std::string_view record)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

TEST(KeyTable, RowsSayWhatTheProtocolsShow)
{
    const VariantRange variants[] = {{-42, -41}, {24, 24}, {50, 50}, {104, 104}, {9242, 9242}};
    VectorLog table;
    writeKeyTable(table, variants, true);
    ASSERT_EQ(table.lines.size(), 7U);
    EXPECT_EQ(table.lines[0], "variant,message,ciphertext,P,Q,N,Y,Ko,Kc,M1,M2,remark");
    std::size_t row = 1;
    for (const VariantRange &range : variants) {
        for (std::int32_t variant = range.first; variant <= range.last; ++variant, ++row) {
            const Report report = clicks({"DES", "RSA"}, variant);
            const std::vector<std::string> des(report.lines.begin(), report.lines.begin() + 109);
            const std::vector<std::string> rsa(report.lines.begin() + 109, report.lines.end());
            const auto after = [&](std::string_view label) {
                for (std::size_t i = 0; i + 1 < des.size(); ++i)
                    if (des[i] == label)
                        return wordOfRow(des[i + 1]);
                ADD_FAILURE() << label;
                return 0U;
            };
            char message[9], ciphertext[9];
            std::snprintf(message, sizeof message, "%08X", after("Сообщение, которое будем шифровать M=(M1,M2,M3,M4)"));
            std::snprintf(ciphertext, sizeof ciphertext, "%08X", after("Результат обратной перестановки C[invIP[i]]:=temp32[i]"));
            const std::string ko = rsa[9].substr(rsa[9].find('=') + 1);
            const std::vector<std::string> expected = {
                std::to_string(variant), message, ciphertext,
                std::to_string(numberAfter(rsa, "P=")), std::to_string(numberAfter(rsa, "Q=")),
                std::to_string(numberAfter(rsa, "N=P*Q=")), std::to_string(numberAfter(rsa, "Y=(P-1)*(Q-1)=")),
                ko, std::to_string(numberAfter(rsa, "Kc=")),
                std::to_string(numberAfter(rsa, "M1=M mod 10000 = ")), std::to_string(numberAfter(rsa, "M2=M div 10000 = ")),
            };
            std::vector<std::string> fields = csvFields(table.lines[row]);
            ASSERT_EQ(fields.size(), 12U) << table.lines[row];
            fields.pop_back();
            EXPECT_EQ(fields, expected) << variant;
        }
    }
    // 104: 0x68 0xED 0x32 0x81, the bytes of its DES protocol.
    EXPECT_EQ(csvFields(table.lines[5])[1], "68ED3281");
    // A remark with a comma is quoted.
    EXPECT_EQ(table.lines[4].substr(table.lines[4].find(",\"")), ",\"P = Q, so N is a square and no RSA modulus\"");
}

TEST(KeyTable, RemarksMarkExactlyTheBrokenVariants)
{
    std::vector<std::int32_t> equalPrimes, bigBlocks;
    for (std::int32_t variant = smallestVariant; variant <= largestVariant; ++variant) {
        const Report report = clicks({"RSA"}, variant);
        const long long N = numberAfter(report.lines, "N=P*Q=");
        const bool equal = numberAfter(report.lines, "P=") == numberAfter(report.lines, "Q=");
        const bool big = numberAfter(report.lines, "M1=M mod 10000 = ") >= N
                         || numberAfter(report.lines, "M2=M div 10000 = ") >= N;
        if (equal)
            equalPrimes.push_back(variant);
        if (big)
            bigBlocks.push_back(variant);
        const std::string remark = keyRemark(keyRow(variant));
        EXPECT_EQ(remark.find("P = Q") != std::string::npos, equal) << variant;
        EXPECT_EQ(remark.find("is not below N") != std::string::npos, big) << variant;
        EXPECT_EQ(remark.empty(), !equal && !big) << variant;
    }
    EXPECT_EQ(equalPrimes.size(), 38U);
    EXPECT_NE(std::find(equalPrimes.begin(), equalPrimes.end(), 50), equalPrimes.end());
    EXPECT_NE(std::find(bigBlocks.begin(), bigBlocks.end(), 24), bigBlocks.end());
    EXPECT_EQ(keyRemark(keyRow(104)), "");
}

} // namespace
