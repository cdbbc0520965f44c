#include "commands/Commands.h"
#include "check/Canonical.h"
#include "check/Check.h"
#include "text/Csv.h"
#include "check/Lines.h"
#include "check/ReportLines.h"
#include "check/Templates.h"
#include "grading/Grading.h"
#include "documents/Document.h"
#include "commands/KeyTable.h"
#include "text/Windows1251.h"
#include "pubkey/Generator.h"
#include "Protocols.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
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

Report clicks(std::vector<std::string_view> names, std::int32_t variant = defaultVariant)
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

CheckOptions student(std::int32_t variant)
{
    CheckOptions options;
    options.studentVariant = variant;
    return options;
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

// A report's line that is one of the protocols' own is given its shape from
// them: it must be the shape its text has, and a line that differs from one
// of them only inside, where the table's key does not look, is shaped from
// its own text.
TEST(Templates, ALineIsShapedAsItsOwnTextSays)
{
    const ProtocolShapes templates(programCommands());
    const auto same = [](const LineShape &a, const LineShape &b) {
        return a.shape == b.shape && a.numbers == b.numbers && a.shapeLength == b.shapeLength
               && a.numberCount == b.numberCount && a.words == b.words && a.breaks == b.breaks;
    };
    std::size_t known = 0;
    for (const std::int32_t variant : {1, 97, defaultVariant, 256, 1000}) {
        for (std::string line : protocolLines(variant)) {
            known += templates.ownLines.find(line) ? 1 : 0;
            EXPECT_TRUE(same(templates.shapeOf(line), shapeOf(line))) << line;
            if (line.size() < 17)
                continue;
            char &middle = line[line.size() / 2];
            middle = middle == '0' ? '1' : '0';
            EXPECT_TRUE(same(templates.shapeOf(line), shapeOf(line))) << line;
        }
    }
    EXPECT_GT(known, 200u); // the headings and formulas of every variant's protocols
}

TEST(ReportLines, SplitAtEveryKindOfLineEndAndLoseTrailingBlanks)
{
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\r\n\n\rb \r", {"a", "", "", "", "b"}},
        {"a \t\n  b  \n\t\n", {"a", "  b", ""}},
        {"", {}},
        {"\n", {""}},
    };
    for (const auto &[text, lines] : cases) {
        const ReportLines split(text);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < split.size(); ++i)
            found.emplace_back(split[i]);
        EXPECT_EQ(found, lines) << text;
    }
}

// Runs of empty lines, long enough to be kept as one, between lines, at the
// start and at the end, with blanks and CR LF in them, beside runs a line
// too short: every line reads as it stands, and is the text it holds.
TEST(ReportLines, ReadEveryLineOfLongRunsOfEmptyLines)
{
    std::string text;
    std::vector<std::string> lines;
    const auto add = [&](std::string_view line, std::string_view written, std::size_t times = 1) {
        for (std::size_t i = 0; i < times; ++i) {
            text += written;
            lines.emplace_back(line);
        }
    };
    add("", "\n", 40);
    add("a", "a\n");
    add("", " \t\r\n", 33);
    add("", "\r", 31);
    add("  b", "  b \r\n");
    add("", "\n", 32);
    add("c", "c\n");
    add("", "\n", 100);
    add("d", "d");
    const ReportLines split(text);
    ASSERT_EQ(split.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(split[i], lines[i]) << "line " << i + 1;
        EXPECT_TRUE(split.holds(i, lines[i])) << "line " << i + 1;
        EXPECT_FALSE(split.holds(i, lines[i] + "x")) << "line " << i + 1;
    }
    std::vector<std::string_view> views(lines.begin(), lines.end());
    EXPECT_TRUE(split.holds(0, views));
    EXPECT_TRUE(split.holds(41, std::span(views).subspan(41, 70)));
    views[80] = "x";
    EXPECT_FALSE(split.holds(41, std::span(views).subspan(41, 70)));
}

// Stretches of lines told at once from the bytes, and line by line where the
// bytes are not as the program writes them: the same answers.
TEST(ReportLines, HoldAStretchOfLines)
{
    const ReportLines split("a\nb\n\nc \r\nd\n\ne");
    using Stretch = std::vector<std::string_view>;
    const struct {
        std::size_t first;
        Stretch lines;
        bool held;
    } cases[] = {
        {0, {"a", "b", ""}, true},          {1, {"b", "", "c", "d"}, true}, {4, {"d", "", "e"}, true},
        {0, {"a", "b", "", "c ", "d"}, false}, {0, {"a", "b "}, false},     {5, {"", "e", ""}, false},
        {0, {"a", "c"}, false},              {6, {}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(split.holds(c.first, c.lines), c.held) << c.first << ", " << c.lines.size() << " lines";
}

// What a file that is no text is said to be, in the console and the page
// alike: it names the documents that are read.
const std::string notText = documentTrouble::notText();

TEST(ReportText, ReadsWhatEditorsSave)
{
    const struct {
        std::string_view name;
        std::string bytes;
        std::string_view text; // or the trouble
        bool trouble;
    } cases[] = {
        {"UTF-8", "L=97\n", "L=97\n", false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFL=97\n", "L=97\n", false},
        {"Windows-1251", "\xC2\xE0\xF0\xE8\xE0\xED\xF2 97", "Вариант 97", false},
        {"UTF-16, little end first (Notepad's Unicode)", std::string("\xFF\xFEL\0=\0\x12\x04\r\0\n\0", 12), "L=В\r\n", false},
        {"UTF-16, big end first", std::string("\xFE\xFF\0L\xD8\x3D\xDE\x00", 8), "L\xF0\x9F\x98\x80", false},
        {"UTF-16 cut off", std::string("\xFF\xFEL", 3), "is not UTF-16 text, though it begins with UTF-16's byte-order mark", true},
        {"UTF-16 with a lone surrogate", std::string("\xFF\xFE\x00\xDC", 4), "is not UTF-16 text, though it begins with UTF-16's byte-order mark", true},
        {"empty", "", "is empty", true},
        {"a NUL byte", std::string("L=97\0", 5), notText, true},
    };
    for (const auto &c : cases) {
        const ReportText text(c.bytes, ReportEncoding::Detect);
        EXPECT_EQ(c.trouble ? std::string_view(text.trouble()) : text.text(), c.text) << c.name;
    }
    EXPECT_TRUE(showsBinary(std::string_view("\xFF\xFEL\0", 4), false));
    EXPECT_FALSE(showsBinary(std::string_view("\xFF\xFEL\0", 4), isMarkedUtf16("\xFF\xFE")));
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
        {{"DES"}, 360, "variant 104 modulo 256, DES"},
        {{"RSA", "RSA", "RSA"}, -42, "variant -42, RSA (3 clicks)"},
        {{"Эль-Гаммаля", "Эль-Гаммаля"}, 104, "no variant shown, Эль-Гаммаля Эль-Гаммаля"},
        {{"RSA", "DES"}, 9242, "variant 9242, RSA DES"},
    };
    for (const auto &c : cases) {
        const ReportCheck result = check(clicks(c.clicks, c.variant).text(), student(c.variant));
        EXPECT_TRUE(result.findings.empty()) << c.summary << listed(result);
        EXPECT_EQ(result.summary(), c.summary);
        EXPECT_EQ(result.verdict(), "right");
    }
}

TEST(Check, TheWaysAReportTravelsChangeNothing)
{
    Report report = clicks({"DES", "RSA", "Эль-Гаммаля"}, 97);
    const std::string text = report.text();
    std::string blanks;
    for (const std::string &line : report.lines)
        blanks += line + " \t \n";
    std::string utf16 = "\xFF\xFE";
    const std::string windowsText = *toWindows1251(report.text("\r\n"));
    for (const char c : windowsText) {
        const std::string letter = *fromWindows1251(std::string(1, c));
        // The code point of the UTF-8 letter, written low byte first.
        unsigned point = static_cast<unsigned char>(letter[0]) & (letter.size() == 1 ? 0x7Fu : 0x3Fu >> (letter.size() - 1));
        for (std::size_t k = 1; k < letter.size(); ++k)
            point = point << 6 | (static_cast<unsigned char>(letter[k]) & 0x3Fu);
        utf16 += static_cast<char>(point & 0xFF);
        utf16 += static_cast<char>(point >> 8);
    }
    const std::pair<std::string_view, std::string> cases[] = {
        {"CR LF", report.text("\r\n")},
        {"CR", report.text("\r")},
        {"Windows-1251", *toWindows1251(text)},
        {"Windows-1251 with CR LF", *toWindows1251(report.text("\r\n"))},
        {"UTF-16 with CR LF", utf16},
        {"byte-order mark", "\xEF\xBB\xBF" + text},
        {"blanks and tabs at the line ends", blanks},
        {"no line end after the last line", text.substr(0, text.size() - 1)},
        {"the last empty lines lost", text.substr(0, text.find_last_not_of('\n') + 1)},
        {"a title and notes around it", "Лабораторная работа 1\nИванов И., гр. 13\n\n" + text + "\nВывод: ...\n"},
    };
    for (const auto &[name, variantText] : cases) {
        const ReportCheck result = check(variantText, student(97));
        EXPECT_EQ(result.verdict(), "right") << name << listed(result);
    }
    // Forced to the wrong reading: UTF-8's "И" holds 0x98, which Windows-1251
    // lacks.
    CheckOptions windows = student(97);
    windows.encoding = ReportEncoding::Windows1251;
    EXPECT_EQ(check(text, windows).trouble, "is not Windows-1251 text");
    EXPECT_EQ(check(*toWindows1251(text), windows).verdict(), "right");
}

// Every number of a protocol is graded and every line of it counts: a digit
// changed is one problem at its line, a line deleted one finding at or next
// to it, and never a right report; a word of a fixed text changed is a note.
TEST(Check, EveryDigitAndEveryLineCounts)
{
    const std::pair<std::vector<std::string_view>, std::int32_t> reports[] = {
        {{"DES", "RSA", "Эль-Гаммаля"}, 97},
        {{"Эль-Гаммаля", "RSA", "RSA"}, -42},
    };
    for (const auto &[names, variant] : reports) {
        const Report right = clicks(names, variant);
        for (std::size_t i = 0; i < right.lines.size(); ++i) {
            const std::string &line = right.lines[i];
            const std::size_t digit = line.find_first_of("0123456789");
            const std::string where = std::to_string(variant) + ", line " + std::to_string(i + 1) + " '" + line + "'";
            if (digit != std::string::npos) {
                Report changed = right;
                changed.lines[i][digit] = line[digit] == '7' ? '8' : '7';
                const ReportCheck result = check(changed.text(), student(variant));
                ASSERT_FALSE(result.findings.empty()) << where;
                EXPECT_EQ(result.findings[0].line, i + 1) << where << listed(result);
                EXPECT_FALSE(result.findings[0].note) << where << listed(result);
                EXPECT_EQ(result.findings.size(), 1U) << where << listed(result);
            } else if (!line.empty()) {
                Report reworded = right;
                reworded.lines[i].insert(0, "Итак, ");
                const ReportCheck result = check(reworded.text(), student(variant));
                ASSERT_EQ(result.findings.size(), 1U) << where << listed(result);
                EXPECT_TRUE(result.findings[0].note) << where;
                EXPECT_EQ(result.findings[0].line, i + 1) << where;
            }
            Report deleted = right;
            deleted.lines.erase(deleted.lines.begin() + static_cast<std::ptrdiff_t>(i));
            const ReportCheck result = check(deleted.text(), student(variant));
            if (line.empty()) {
                // A note, somewhere among the empty lines around it; none
                // for the report's very last line, which copying often loses.
                EXPECT_LE(result.findings.size(), 1U) << where << " deleted" << listed(result);
                EXPECT_EQ(result.problems(), 0U) << where << " deleted" << listed(result);
                EXPECT_EQ(result.findings.empty(), i + 1 == right.lines.size()) << where << " deleted";
                continue;
            }
            ASSERT_EQ(result.findings.size(), 1U) << where << " deleted" << listed(result);
            EXPECT_LE(result.findings[0].line, i + 2) << where << " deleted";
            EXPECT_GE(result.findings[0].line + 1, i + 1) << where << " deleted";
            EXPECT_FALSE(result.findings[0].note) << where << " deleted" << listed(result);
        }
    }
}

// A finding expected: its line, whether it is a note, and a part of its text.
struct Expected {
    std::size_t line;
    bool note;
    std::string_view text;
};

void expectFindings(const ReportCheck &result, const std::vector<Expected> &expected, std::string_view name)
{
    ASSERT_EQ(result.findings.size(), expected.size()) << name << listed(result);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(result.findings[k].line, expected[k].line) << name << listed(result);
        EXPECT_EQ(result.findings[k].note, expected[k].note) << name << listed(result);
        EXPECT_NE(result.findings[k].text.find(expected[k].text), std::string::npos) << name << listed(result);
    }
}

// What students do to their reports, each with what the check must say. The
// report is DES, RSA and ElGamal of variant 97: lines 1-109, 110-129 and
// 130-147. Its P" = (97+256)^2 mod 1000 = 609 gives P = 613, Q" =
// (97*5+129)^2 mod 1000 = 996 gives Q = 997.
TEST(Check, EditsOfAReportAreFoundWhereTheyAre)
{
    struct Case {
        std::string_view name;
        std::function<void(Report &)> edit;
        std::vector<Expected> findings;
    };
    const auto erase = [](Report &r, std::size_t at) { r.lines.erase(r.lines.begin() + static_cast<std::ptrdiff_t>(at)); };
    // DES's row at line at broken in two at a blank, the blank dropped, as an editor wraps it.
    const auto breakRow = [](Report &r, std::size_t at, std::size_t cut) {
        const std::string row = r.at(0, at);
        r.at(0, at) = row.substr(0, cut);
        r.lines.insert(r.lines.begin() + static_cast<std::ptrdiff_t>(at + 1), row.substr(cut + 1));
    };
    const Case cases[] = {
        {"DES's first line mistyped", [](Report &r) { r.at(0, 0) = "M1=№гр*9+№п.п"; },
         {{1, false, "wrong line: expected 'M1=№гр*8+№п.п', found 'M1=№гр*9+№п.п'"}}},
        {"DES's first line deleted", [&](Report &r) { erase(r, 0); }, {{1, false, "missing line: expected 'M1=№гр*8+№п.п'"}}},
        {"RSA's first line with blanks", [](Report &r) { r.at(1, 0) = "L = 97"; },
         {{110, true, "the text of this line differs, its numbers are right: expected 'L=97', found 'L = 97'"}}},
        {"RSA's first line deleted", [&](Report &r) { erase(r, 109); }, {{110, false, "missing line: expected 'L=97'"}}},
        {"ElGamal's first line mistyped", [](Report &r) { r.at(2, 0) = "P = 610"; },
         {{130, false, "wrong line: expected 'P = 601', found 'P = 610'"}}},
        {"ElGamal's first line deleted", [&](Report &r) { erase(r, 129); },
         {{130, false, "missing line: expected 'P = 601'"}}},
        {"notes between protocols that begin as ElGamal does",
         [](Report &r) {
             r.lines.insert(r.lines.begin() + 129, {"P = 613 и Q = 997 — простые числа", "P = NP?", "P = 5"});
         },
         // The last stands right above ElGamal's "P = 601" in its shape: a
         // line of the block with a wrong number, not a note.
         {{132, false, "added line: 'P = 5'"}}},
        {"a line in the shape of the block's first above it", [](Report &r) { r.lines.insert(r.lines.begin() + 109, "L=98"); },
         {{110, false, "added line: 'L=98'"}}},
        {"DES's last row repeated with a wrong cell",
         [](Report &r) { r.lines.insert(r.lines.begin() + 109, r.at(0, 108).substr(0, 93) + " 23"); },
         {{110, false, "added line: '  9 15"}}},
        {"M1 mistyped", [](Report &r) { r.at(0, 1) = "M1=98"; }, {{2, false, "expected 'M1=97', found 'M1=98'"}}},
        {"a bit of a labelled row turned", [](Report &r) {
             std::string &row = r.at(0, 39); // K2=, its cells three characters each after the label
             char &cell = row[row.find('=') + 6];
             cell = cell == '0' ? '1' : '0';
         },
         {{40, false, "bit 2 differs"}}},
        {"M1 moved two lines down",
         [&](Report &r) {
             const std::string m1 = r.at(0, 1);
             erase(r, 1);
             r.lines.insert(r.lines.begin() + 3, m1);
         },
         {{4, false, "this line of the protocol is out of its place: 'M1=97' belongs after 'M1=№гр*8+№п.п'"}}},
        {"M1's number replaced by a word", [](Report &r) { r.at(0, 1) = "M1=абв"; },
         {{2, false, "wrong line: expected 'M1=97', found 'M1=абв'"}}},
        {"a formula typed as a number", [](Report &r) { r.at(0, 2) = "M2=999"; },
         {{3, false, "wrong line: expected 'M2=(M1+133) mod 256', found 'M2=999'"}}},
        {"a page's running header kept in a text report, twice",
         [](Report &r) {
             const std::string header = "Лабораторная работа №2 — Иванов И.И.";
             r.lines.insert(r.lines.begin() + 100, header);
             r.lines.insert(r.lines.begin() + 49, header);
         },
         {{50, true, "a page's running header or footer is left out"},
          {102, true, "a page's running header or footer is left out"}}},
        {"a word before Kc's label", [](Report &r) { r.at(1, 11) = "Итак " + r.at(1, 11); },
         {{121, true, "the text of this line differs, its numbers are right: expected 'Kc="}}},
        {"L mistyped", [](Report &r) { r.at(1, 0) = "L=79"; }, {{110, false, "expected 'L=97', found 'L=79'"}}},
        {"a wrong row broken in two by an editor",
         [&](Report &r) {
             std::string &row = r.at(0, 9);
             char &cell = row[row.find_first_of("01")];
             cell = cell == '0' ? '1' : '0';
             breakRow(r, 9, 48);
         },
         {{10, false, "bit 1 differs"}}},
        {"a row broken in two by an editor", [&](Report &r) { breakRow(r, 9, 48); },
         {{10, true, "the line is broken in two, its numbers are right"}}},
        // Its last piece would be text after the block, and the row judged
        // on half its numbers, were the ends of a block not looked at again.
        {"DES's last row broken in two", [&](Report &r) { breakRow(r, 108, 78); },
         {{109, true, "the line is broken in two, its numbers are right"}}},
        {"two lines joined", [&](Report &r) { r.at(0, 1) += " " + r.at(0, 2); erase(r, 2); },
         {{2, true, "two lines are joined into one, their numbers are right: expected 'M1=97' and 'M2=(M1+133) mod 256'"}}},
        {"an empty line added inside a block", [](Report &r) { r.lines.insert(r.lines.begin() + 30, ""); },
         {{31, true, "an empty line added"}}},
        {"an empty line of a block deleted", [&](Report &r) { erase(r, 18); },
         {{19, true, "an empty line of the protocol is missing here"}}},
        {"the program's spelling corrected", [](Report &r) { r.at(0, 10).replace(0, 18, "Секретный"); },
         {{11, true, "expected 'Секртеный ключ"}}},
        {"two lines swapped", [](Report &r) { std::swap(r.at(1, 4), r.at(1, 5)); },
         {{114, false, "lines 114 and 115 are swapped: expected 'P=613' before 'Q=997'"}}},
        // The right number under another label claims another number: never
        // a note, whatever the words.
        {"P's number labelled Q", [](Report &r) { r.at(1, 4) = "Q=613"; },
         {{114, false, "wrong line: expected 'P=613', found 'Q=613'"}}},
        {"Q's number labelled P", [](Report &r) { r.at(1, 5) = "P=997"; },
         {{115, false, "wrong line: expected 'Q=997', found 'P=997'"}}},
        {"a label in small letters", [](Report &r) { r.at(1, 4) = "p=613"; },
         {{114, true, "the text of this line differs, its numbers are right"}}},
        {"a note inside a block", [](Report &r) { r.lines.insert(r.lines.begin() + 30, "тут я не понял"); },
         {{31, false, "added line: 'тут я не понял'"}}},
        // Numbers no alignment compared, outside every block: never right.
        {"a round's rows pasted again after the report, one cell turned",
         [](Report &r) {
             std::string left = r.at(0, 37);
             left.back() = left.back() == '0' ? '1' : '0';
             r.lines.insert(r.lines.end(), {"Повторный расчёт:", left, r.at(0, 38), r.at(0, 39)});
         },
         // One paste, one problem.
         {{149, false, "3 lines of a protocol outside the protocols, 'L1="}}},
        {"the bits of DES's result repeated before its last rows",
         [](Report &r) { r.lines.insert(r.lines.begin() + 107, r.at(0, 106)); },
         {{108, false, "added line: '"}}},
        {"DES's last row repeated, broken in two as a page's layout breaks it",
         [](Report &r) {
             const std::string row = r.at(0, 108);
             r.lines.insert(r.lines.begin() + 109, {row.substr(0, 78), row.substr(79)});
         },
         {{110, false, "a protocol's line outside the protocols: '  9 15"}}},
        {"a numbered draw in place of ElGamal's closing empty line", [](Report &r) { r.at(2, 17) = "3) Ko=236"; },
         {{147, false, "a protocol's line outside the protocols: '3) Ko=236'"}}},
        {"DES's line in place of RSA's closing empty line", [](Report &r) { r.at(1, 19) = "M3=12"; },
         {{128, true, "an empty line of the protocol is missing here"},
          {129, false, "a protocol's line outside the protocols: 'M3=12'"}}},
        {"ElGamal cut short after its draws",
         [](Report &r) { r.lines.resize(129 + 7); },
         // One edit, one problem: where the protocol stops, and how much is missing.
         {{136, false, "7 lines of the protocol are missing here, 'P=601' to '++++"}}},
    };
    for (const Case &c : cases) {
        Report report = clicks({"DES", "RSA", "Эль-Гаммаля"}, 97);
        c.edit(report);
        expectFindings(check(report.text(), student(97)), c.findings, c.name);
    }
}

// After a restart (ElGamal, the program started again, RSA), a slip in Kc
// is the one problem: the right Ko tells the place as it does without it.
TEST(Check, ASlipInKcAfterARestartIsOneProblemAtKc)
{
    Report report = clicks({"Эль-Гаммаля"}, 97);
    const Report fresh = clicks({"RSA"}, 97);
    const std::size_t rsa = report.lines.size();
    report.lines.insert(report.lines.end(), fresh.lines.begin(), fresh.lines.end());
    report.lines[rsa + 11] = withValue(report.lines[rsa + 11], 12345);
    const ReportCheck result = check(report.text(), student(97));
    ASSERT_EQ(result.problems(), 1U) << listed(result);
    const Finding &problem = *std::find_if(result.findings.begin(), result.findings.end(), [](const Finding &f) { return !f.note; });
    EXPECT_EQ(problem.line, rsa + 12) << listed(result);
    EXPECT_NE(problem.text.find("Kc must be the inverse of Ko="), std::string::npos) << listed(result);
}

// A DES round moved above the one before it is one problem: the two runs
// of lines swapped.
TEST(Check, TwoRoundsSwappedAreOneProblem)
{
    Report report = clicks({"DES"}, 97);
    const auto heading = [&](std::string_view text) {
        return static_cast<std::size_t>(std::find(report.lines.begin(), report.lines.end(), text) - report.lines.begin());
    };
    const std::size_t second = heading("Цикл шифрования 2"), third = heading("Цикл шифрования 3");
    ASSERT_LT(second, third);
    const std::size_t length = third - second; // a round's lines, to the next round's heading
    std::rotate(report.lines.begin() + static_cast<std::ptrdiff_t>(second),
                report.lines.begin() + static_cast<std::ptrdiff_t>(third),
                report.lines.begin() + static_cast<std::ptrdiff_t>(third + length));
    const ReportCheck result = check(report.text(), student(97));
    ASSERT_EQ(result.problems(), 1U) << listed(result);
    const Finding &swap = *std::find_if(result.findings.begin(), result.findings.end(), [](const Finding &f) { return !f.note; });
    EXPECT_EQ(swap.line, second + 1) << listed(result);
    EXPECT_NE(swap.text.find("are swapped: expected 'Цикл шифрования 2' before 'Цикл шифрования 3'"), std::string::npos)
        << listed(result);
}

// A protocol cut short is found wherever it stands, with its wrong numbers
// and its missing lines: a DES of variant 97 pasted after the report and cut
// after its first six lines, M2 = (97+133) mod 256 = 230 mistyped 231; and
// the same with M1 = 98 too, which makes it variant 98's (231 = 98+133).
TEST(Check, AProtocolCutShortIsFoundWithItsWrongNumbers)
{
    const auto fragment = [](std::string_view m1) {
        return std::vector<std::string>{"M1=№гр*8+№п.п",      std::string(m1), "M2=(M1+133) mod 256",
                                        "M2=231",             "M3=(M2+69) mod 256", "M3=43"};
    };
    const struct {
        std::string_view name;
        std::vector<std::string_view> before;
        std::string_view m1;
        std::size_t at; // the line of the problem expected, counted from the fragment's first
        std::string_view problem;
    } cases[] = {
        {"after a whole report", {"DES", "RSA", "Эль-Гаммаля"}, "M1=97", 3, "expected 'M2=230', found 'M2=231'"},
        {"after RSA and ElGamal", {"RSA", "Эль-Гаммаля"}, "M1=97", 3, "expected 'M2=230', found 'M2=231'"},
        {"alone", {}, "M1=97", 3, "expected 'M2=230', found 'M2=231'"},
        {"of another variant, after a whole report", {"DES", "RSA", "Эль-Гаммаля"}, "M1=98", 1,
         "this protocol is of variant 98 modulo 256"},
    };
    for (const auto &c : cases) {
        Report report = clicks(c.before, 97);
        const std::size_t first = report.lines.size() + 1;
        const std::vector<std::string> lines = fragment(c.m1);
        report.lines.insert(report.lines.end(), lines.begin(), lines.end());
        CheckOptions options = student(97);
        options.required = {&programCommands()[0], &programCommands()[1], &programCommands()[2]};
        const ReportCheck result = check(report.text(), options);
        ASSERT_TRUE(result.trouble.empty()) << c.name << listed(result);
        ASSERT_EQ(result.protocols.size(), c.before.size() + 1) << c.name << listed(result);
        EXPECT_EQ(result.protocols.back(), &programCommands()[0]) << c.name;
        const auto problemAt = [&](std::size_t line, std::string_view text) {
            return std::any_of(result.findings.begin(), result.findings.end(), [&](const Finding &f) {
                return f.line == line && !f.note && f.text.find(text) != std::string::npos;
            });
        };
        EXPECT_TRUE(problemAt(first + c.at, c.problem)) << c.name << listed(result);
        EXPECT_TRUE(problemAt(first + 5, "lines of the protocol are missing here")) << c.name << listed(result);
        EXPECT_NE(result.verdict(), "right") << c.name;
    }
}

// The forms a title names the variant in, above the protocols; the variant
// read is the student's, and the protocols of another are one problem.
TEST(Check, ATitleNamesTheStudentsVariantInAnyOfItsForms)
{
    const struct {
        std::string_view title;
        std::optional<std::int32_t> variant;
    } cases[] = {
        {"Вариант 97", 97},          {"вариант: 97", 97},        {"Вариант № 97", 97},     {"вариант №97", 97},
        {"Вариант – 97", 97},        {"Вариант — 97", 97},       {"Вариант - 97", 97},     {"Вариант N 97", 97},
        {"Вариант No. 97", 97},      {"Вар. 97", 97},            {"Вариант (97)", 97},     {"Номер варианта — 97", 97},
        {"ВАРИАНТ 97", 97},          {"Variant 97", 97},         {"Вариант -42", -42},     {"Отчёт, вариант 97, группа 12", 97},
        {"В-т 12", 12},              {"В-т. 12", 12},            {"Вар-т 12", 12},         {"вар 12", 12},
        {"Вариант-97", 97},          {"Вариант–97", 97},         {"Вариант-12", 12},       {"Вариант: -12", -12},
        {"Вариант расчёта 2", std::nullopt}, {"Переменная 97", std::nullopt}, {"Вариантов 3: 97", std::nullopt},
        {"в тетради 12 листов", std::nullopt}, {"Варенье 12", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::string report = std::string(c.title) + "\n" + clicks({"RSA"}, 98).text();
        const ReportCheck result = check(report);
        EXPECT_EQ(result.studentVariant, c.variant) << c.title;
        EXPECT_EQ(result.problems(), c.variant ? 1u : 0u) << c.title << listed(result);
    }
    // A title that begins as one but whose variant cannot be read says so.
    for (const std::string_view title : {"Вариант: девяносто седьмой", "Вар. ?", "Variant: ninety-seven"}) {
        const ReportCheck result = check(std::string(title) + "\n" + clicks({"RSA"}, 98).text());
        EXPECT_EQ(result.studentVariant, std::nullopt) << title;
        expectFindings(result, {{1, true, "seems to name the student's variant"}}, title);
    }
}

// Blanks an editor adds or drops around "=" and after ")" on the draws'
// lines are notes, on the Ko and the Kc line at once too; a Kc that is then
// wrong is still the one problem, with its reason.
TEST(Check, BlanksAroundTheDrawsSignsAreNotes)
{
    const auto spaced = [](std::string line) {
        const std::size_t equals = line.find('=');
        return "  " + line.substr(0, equals) + " =  " + line.substr(equals + 1) + " ";
    };
    const struct {
        std::string_view name;
        std::function<void(Report &)> edit;
        std::size_t problems;
        std::string_view why;
    } cases[] = {
        {"Ko and Kc", [&](Report &r) { r.at(1, 9) = spaced(r.at(1, 9)); r.at(1, 11) = spaced(r.at(1, 11)); }, 0, ""},
        {"S1 without the blank after its count",
         [](Report &r) { r.at(2, 4).replace(r.at(2, 4).find(") "), 2, ")"); }, 0, ""},
        {"Ko spaced, Kc wrong",
         [&](Report &r) {
             r.at(1, 9) = spaced(r.at(1, 9));
             r.at(1, 11) = spaced(r.at(1, 11));
             r.at(1, 11).back() = '9';
             r.at(1, 11) += "9";
         },
         1, "Kc must be the inverse of Ko="},
    };
    for (const auto &c : cases) {
        Report report = clicks({"DES", "RSA", "Эль-Гаммаля"}, 97);
        c.edit(report);
        const ReportCheck result = check(report.text(), student(97));
        EXPECT_EQ(result.problems(), c.problems) << c.name << listed(result);
        if (!c.why.empty()) {
            EXPECT_NE(listed(result).find(c.why), std::string::npos) << c.name << listed(result);
        }
    }
}

// Labels typed on a Russian keyboard in letters that look like Latin ones,
// or in capitals, are the protocol's with a note, and so are words added
// after a line's number; the numbers are graded.
TEST(Check, LabelsInLookAlikeLettersAreTheProtocols)
{
    const struct {
        std::string_view name;
        std::size_t block, offset;
        std::string_view from, to;
        std::size_t problems;
    } cases[] = {
        {"Ko in Cyrillic", 1, 9, "Ko=", "Ко=", 0},
        {"Kc in Cyrillic", 1, 11, "Kc=", "Кс=", 0},
        {"Evklid in capitals", 2, 14, "Evklid=", "EVKLID=", 0},
        {"M and mod in Cyrillic", 1, 16, "M mod", "М mоd", 0},
        {"Kc in Cyrillic and wrong", 1, 11, "Kc=", "Кс=1", 1},
        // Words after a number: a note; the number graded.
        {"P said prime", 1, 4, "613", "613 (простое)", 0},
        {"Kc ticked", 1, 11, "Kc=", "Kc=", 0},
        {"b checked", 2, 12, "217", "217 - проверено", 0},
        {"L said the student's", 1, 0, "97", "97 (мой вариант)", 0},
        {"Ko said taken", 1, 9, "Ko=", "Ko=", 0},
        {"P said prime, and wrong", 1, 4, "613", "614 (простое)", 1},
    };
    for (const auto &c : cases) {
        Report report = clicks({"DES", "RSA", "Эль-Гаммаля"}, 97);
        std::string &line = report.at(c.block, c.offset);
        ASSERT_NE(line.find(c.from), std::string::npos) << c.name << ": " << line;
        line.replace(line.find(c.from), c.from.size(), c.to);
        if (c.from == c.to)
            line += c.offset == 9 ? " — подходит" : " ✓";
        const ReportCheck result = check(report.text(), student(97));
        EXPECT_EQ(result.problems(), c.problems) << c.name << listed(result);
        ASSERT_FALSE(result.findings.empty()) << c.name;
        for (const Finding &finding : result.findings)
            EXPECT_EQ(finding.line, report.lineNumber(c.block, c.offset)) << c.name << listed(result);
    }
}

TEST(Canonical, APagesNumberIsToldFromAPiece)
{
    for (const std::string_view number : {"- 2 -", "— 12 —", " – 3 – ", "Стр. 2", "стр 2 из 3", "Страница 12 из 13",
                                          "2 из 3", "2/3", "Page 2 of 3"})
        EXPECT_TRUE(isPageNumber(number)) << number;
    // A bare number is a piece of a row a page broke; the rest are words.
    for (const std::string_view other : {"2", "97", "M1=97", "Вариант 97", "  0  1", "1/x", "Страница", "2 из",
                                         "L=97", "- 2 - 3", "Стр. 2, 3"})
        EXPECT_FALSE(isPageNumber(other)) << other;
}

// A double-spaced report, a bulleted list and page numbers between a
// protocol's lines are undone with a note: a right report stays right, and a wrong digit is one
// problem at its line of the report as it stands.
TEST(Check, DoubleSpacingListsAndPageNumbersAreNotes)
{
    const auto doubleSpaced = [](const Report &r) {
        std::string text;
        for (const std::string &line : r.lines)
            text.append(line).append("\n\n");
        return text;
    };
    Report report = clicks({"DES", "RSA", "Эль-Гаммаля"}, 97);
    const ReportCheck spaced = check(doubleSpaced(report), student(97));
    EXPECT_EQ(spaced.problems(), 0u) << listed(spaced);
    EXPECT_EQ(spaced.clickOrder(), "DES RSA Эль-Гаммаля");
    expectFindings(spaced, {{0, true, "double-spaced"}}, "double-spaced");

    Report wrong = report;
    wrong.at(1, 4) = "P=614";
    const ReportCheck spacedWrong = check(doubleSpaced(wrong), student(97));
    expectFindings(spacedWrong, {{0, true, "double-spaced"}, {2 * 114 - 1, false, "found 'P=614'"}}, "double-spaced, wrong");

    // A bulleted list, as a word processor makes of lines pasted into one.
    std::string bulleted;
    for (const std::string &line : report.lines)
        bulleted += (line.empty() ? "" : "\u2022 " + line) + "\n";
    expectFindings(check(bulleted, student(97)), {{0, true, "bullets are left out"}}, "a list");

    Report paged = report;
    paged.lines.insert(paged.lines.begin() + 60, "- 2 -");
    paged.lines.insert(paged.lines.begin() + 120, "Страница 3 из 4");
    expectFindings(check(paged.text(), student(97)),
                   {{61, true, "a page's number is left out"}, {121, true, "a page's number is left out"}}, "paged");
}

// What word processors and PDF readers put for a protocol's plain
// characters is read as what it stands for, and a number as its value: a
// right report stays right (with a note at most), and one with a wrong
// digit has that one problem.
TEST(Check, WhatWordProcessorsPutForPlainCharactersIsReadAsThem)
{
    const auto replaced = [](std::string text, std::string_view from, std::string_view to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        return text;
    };
    const struct {
        std::string_view name;
        std::function<std::string(const std::string &)> edit;
    } cases[] = {
        {"non-breaking spaces", [&](const std::string &t) { return replaced(t, " ", "\u00A0"); }},
        {"thin and figure spaces", [&](const std::string &t) { return replaced(replaced(t, "  ", "\u2009\u2007"), " ", "\u2002"); }},
        {"en dashes for hyphens", [&](const std::string &t) { return replaced(t, "-", "\u2013"); }},
        {"minus signs", [&](const std::string &t) { return replaced(t, "-", "\u2212"); }},
        {"a zero-width space first", [](const std::string &t) { return "\u200B" + t; }},
        {"a second byte-order mark", [](const std::string &t) { return "\uFEFF" + t; }},
        {"soft hyphens in words", [&](const std::string &t) { return replaced(t, "ван", "ва\u00ADн"); }},
        {"typographic quotes", [&](const std::string &t) { return replaced(t, "\"", "\u201D"); }},
        {"line separators", [&](const std::string &t) { return replaced(t, "\n", "\u2028"); }},
        {"vertical tabs for line breaks", [&](const std::string &t) { return replaced(t, "\n", "\v"); }},
        // A number is wrong only when its value is: P = 601, M3 = (230+69) mod 256 = 43.
        {"a leading zero", [&](const std::string &t) { return replaced(t, "\nP = 601\n", "\nP = 0601\n"); }},
        {"a fraction of zeros", [&](const std::string &t) { return replaced(t, "\nM3=43\n", "\nM3=43.0\n"); }},
    };
    const std::string right = clicks({"DES", "RSA", "Эль-Гаммаля"}, 97).text();
    const std::string wrong = replaced(right, "M2=230\n", "M2=231\n");
    for (const auto &c : cases) {
        const ReportCheck asRight = check(c.edit(right), student(97));
        EXPECT_EQ(asRight.problems(), 0u) << c.name << listed(asRight);
        EXPECT_EQ(asRight.protocols.size(), 3u) << c.name << listed(asRight);
        const ReportCheck asWrong = check(c.edit(wrong), student(97));
        EXPECT_EQ(asWrong.problems(), 1u) << c.name << listed(asWrong);
    }
}

// A restart with one draw mistyped: where the block's draws come from is
// where all but that one agree, so it is a restart's note and one problem,
// not four. A fresh start's ElGamal draws S1 = 121 on its second try.
TEST(Check, ARestartWithOneSlipIsARestartAndOneProblem)
{
    Report report = clicks({"RSA", "Эль-Гаммаля"});
    const Report fresh = clicks({"Эль-Гаммаля"});
    report.starts.push_back(report.lines.size());
    report.lines.insert(report.lines.end(), fresh.lines.begin(), fresh.lines.end());
    std::string &s1 = report.at(2, 4);
    ASSERT_EQ(s1, "2) S1=121");
    s1 = "2) S1=125";
    const ReportCheck result = check(report.text(), student(104));
    expectFindings(result,
                   {{report.lineNumber(2, 1), true, "the draws are those of the program started again just before this block"},
                    {report.lineNumber(2, 4), false, "expected '2) S1=121', found '2) S1=125'"}},
                   "a restart with S1 mistyped");
}

// ElGamal, then the program started again, then RSA: right with the
// restart's note, also where the restarted RSA's Ko is the one the clicks
// before would have drawn too, with another count (the first draws of a
// fresh start refused, as at variant 98).
TEST(Check, ARestartBeforeABlockIsANoteWhateverItsCounts)
{
    for (std::int32_t variant = 97; variant <= 112; ++variant) {
        Report report = clicks({"Эль-Гаммаля"}, variant);
        const Report fresh = clicks({"RSA"}, variant);
        report.starts.push_back(report.lines.size());
        report.lines.insert(report.lines.end(), fresh.lines.begin(), fresh.lines.end());
        const ReportCheck result = check(report.text(), student(variant));
        EXPECT_EQ(result.problems(), 0u) << variant << listed(result);
        expectFindings(result, {{report.lineNumber(1, 9), true, "started again"}}, "variant " + std::to_string(variant));
    }
}

TEST(Check, TheVariantIsTheStudentsAndOneLineCannotChangeIt)
{
    const std::string book = clicks({"DES", "RSA", "Эль-Гаммаля"}).text();
    struct Case {
        std::string_view name;
        std::string text;
        CheckOptions options;
        std::vector<Expected> findings;
        std::optional<std::int32_t> studentVariant;
    };
    const Case cases[] = {
        {"the book's protocols handed in for variant 107", book, student(107),
         {{110, false, "the protocols are variant 104's; the student's variant is 107"}}, 107},
        {"the same with the variant in the title", "Вариант № 107\n\n" + book, {},
         {{112, false, "the protocols are variant 104's; the student's variant is 107"}}, 107},
        {"a title that says 'вариант: 104'", "Иванов И. И., вариант: 104\n" + book, {}, {}, 104},
        {"a title that says 'VARIANT 104'", "VARIANT 104\n" + book, {}, {}, 104},
        {"no variant of the student's, and the window's own", book, {},
         {{110, true, "the protocols are variant 104's, which the window works without --variant"}}, std::nullopt},
        {"DES alone of variant 360, which is 104 modulo 256", clicks({"DES"}).text(), student(360), {}, 360},
        {"DES of variant 97 beside RSA of 104", clicks({"DES"}, 97).text() + clicks({"RSA"}).text(), student(104),
         {{2, false, "this protocol is of variant 97 modulo 256, while the one at line 110 is of variant 104"}}, 104},
    };
    for (const Case &c : cases) {
        const ReportCheck result = check(c.text, c.options);
        expectFindings(result, c.findings, c.name);
        EXPECT_EQ(result.studentVariant, c.studentVariant) << c.name;
    }
}

TEST(Check, ARequiredProtocolMustBeThere)
{
    CheckOptions options = student(104);
    options.required = {findCommand(programCommands(), "des"), findCommand(programCommands(), "elgamal")};
    const ReportCheck result = check(clicks({"RSA", "Эль-Гаммаля"}).text(), options);
    expectFindings(result, {{0, false, "no DES protocol, which is required"}}, "DES left out");
    options.required.push_back(findCommand(programCommands(), "rsa"));
    EXPECT_EQ(check(clicks({"Эль-Гаммаля", "DES", "RSA"}).text(), options).verdict(), "right");
}

// Why a drawn number is wrong. Variant 104: Y = 126000 = 2^4 * 3^2 * 5^3 * 7,
// P = 601, Q = 211; ElGamal's P - 1 = 600.
TEST(Check, AWrongDrawSaysWhy)
{
    struct Case {
        std::string_view name;
        std::function<void(Report &)> mutate;
        std::size_t block, offset; // the line of the finding
        std::string_view text;
    };
    const Case cases[] = {
        {"Ko not coprime to Y", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 3955); }, 1, 9,
         ": Ko=3955 shares the divisor 35 with Y=126000"},
        {"Ko equal to P", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 601); }, 1, 9, ": Ko=601 is P"},
        {"Ko equal to Q", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 211); }, 1, 9, ": Ko=211 is Q"},
        {"Ko of 1", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 1); }, 1, 9, ": Ko=1 is not greater than 1"},
        {"Ko of Y", [](Report &r) { r.at(1, 9) = withValue(r.at(1, 9), 126000); }, 1, 9,
         ": Ko=126000 is not below Y=126000"},
        // 11 * 103091 = 1134001 = 9 * 126000 + 1: the line of Kc follows the
        // Ko found, so it is no second finding.
        {"another good Ko with its own Kc",
         [](Report &r) {
             r.at(1, 9) = withValue(r.at(1, 9), 11);
             r.at(1, 11) = "Kc=103091";
         },
         1, 9, ": Ko=11 meets the conditions of RSA, but is not the program's draw"},
        {"Kc not the inverse", [](Report &r) { r.at(1, 11) += "1"; }, 1, 11, ": Kc must be the inverse of Ko="},
        {"the count of draws",
         [](Report &r) { r.at(1, 9) = std::to_string(std::stoi(r.at(1, 9)) + 1) + r.at(1, 9).substr(r.at(1, 9).find(')')); },
         1, 9, " draws, not "},
        {"ElGamal's Q above the bound", [](Report &r) { r.at(2, 1) = "Q=random(P-1) = 700"; }, 2, 1,
         ": Q=700 is not a number from 0 to P-2=599"},
        {"ElGamal's Kc another number",
         [](Report &r) { r.at(2, 2) = "Kc=random(P-1) = " + std::to_string((std::stoi(r.at(2, 2).substr(17)) + 1) % 600); },
         2, 2, "is a number below P-1=600, but not the program's draw"},
        {"S1 even", [](Report &r) { r.at(2, 4) = withValue(r.at(2, 4), 164); }, 2, 4,
         ": S1=164 shares the divisor 4 with P-1=600"},
        {"S2 coprime but another", [](Report &r) { r.at(2, 6) = withValue(r.at(2, 6), r.at(2, 6).ends_with("=7") ? 11 : 7); },
         2, 6, "is coprime to P-1=600, but not the program's draw"},
    };
    for (const Case &c : cases) {
        Report report = clicks({"DES", "RSA", "Эль-Гаммаля"});
        c.mutate(report);
        const ReportCheck result = check(report.text(), student(104));
        ASSERT_EQ(result.findings.size(), 1U) << c.name << listed(result);
        EXPECT_EQ(result.findings[0].line, report.lineNumber(c.block, c.offset)) << c.name;
        EXPECT_NE(result.findings[0].text.find(c.text), std::string::npos) << c.name << listed(result);
        EXPECT_EQ(result.verdict(), "1 problem") << c.name;
    }
}

// A Ko that is not the program's draw is the problem; its Kc is right as
// the program's, or as the inverse of the Ko shown, and wrong otherwise.
TEST(Check, AKcIsJudgedByTheProgramsKoAndByTheKoShown)
{
    // 11 * 103091 = 1134001 = 9 * 126000 + 1.
    const Expected ko{10, false, "Ko=11 meets the conditions of RSA, but is not the program's draw"};
    const struct {
        std::string_view name;
        std::optional<std::int64_t> kc; // the Kc shown, or the program's
        std::vector<Expected> findings;
    } cases[] = {
        {"the program's Kc", std::nullopt, {ko}},
        {"Ko=11's own inverse", 103091, {ko}},
        {"neither", 103092, {ko, {12, false, "Kc must be the inverse of Ko=11"}}},
    };
    for (const auto &c : cases) {
        Report report = clicks({"RSA"});
        report.at(0, 9) = withValue(report.at(0, 9), 11);
        if (c.kc)
            report.at(0, 11) = withValue(report.at(0, 11), *c.kc);
        expectFindings(check(report.text(), student(104)), c.findings, c.name);
    }
}

// Draws from another place of the generator's sequence are the program's
// own: a click taken back, a new start, a block pasted again. Each is a
// note, never a problem.
TEST(Check, DrawsFromAnotherPlaceOfTheSequenceAreNotes)
{
    struct Case {
        std::string_view name;
        Report report;
        std::size_t line;
        std::string_view text;
    };
    Report undone = clicks({"RSA", "RSA", "Эль-Гаммаля"}); // the second RSA taken back with undo
    undone.lines.erase(undone.lines.begin() + 20, undone.lines.begin() + 40);
    Report otherOrder = clicks({"DES"}); // ElGamal after two RSA clicks
    const Report afterTwo = clicks({"RSA", "RSA", "Эль-Гаммаля"});
    otherOrder.lines.insert(otherOrder.lines.end(), afterTwo.lines.begin() + 40, afterTwo.lines.end());
    Report restarted = clicks({"RSA", "Эль-Гаммаля"}); // RSA, then the program started again for ElGamal
    const Report elGamal = clicks({"Эль-Гаммаля"});
    restarted.lines.resize(20);
    restarted.lines.insert(restarted.lines.end(), elGamal.lines.begin(), elGamal.lines.end());
    Report twice = clicks({"RSA", "Эль-Гаммаля"}); // two runs pasted one after the other
    const Report run = twice;
    twice.lines.insert(twice.lines.end(), run.lines.begin(), run.lines.end());
    Report far = clicks({"Эль-Гаммаля", "Эль-Гаммаля", "Эль-Гаммаля", "Эль-Гаммаля", "Эль-Гаммаля", "Эль-Гаммаля"});
    // The last block again: a fresh start and five clicks, more than are tried.
    far.lines.insert(far.lines.end(), far.lines.begin() + 90, far.lines.begin() + 108);
    const Case cases[] = {
        {"a click taken back", undone, 22, "after 1 more RSA click than the report shows before this block"},
        {"another click order", otherOrder, 111, "after 2 more RSA clicks"},
        {"a new start", restarted, 22, "started again just before this block"},
        {"two runs pasted", twice, 48, "started again just before this block"},
        {"a block pasted again", far, 110, "the draws repeat those of the block at line 91"},
    };
    for (const Case &c : cases) {
        const ReportCheck result = check(c.report.text(), student(104));
        expectFindings(result, {{c.line, true, c.text}}, c.name);
    }
}

TEST(Check, WhatIsNoReportIsTrouble)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "is empty"},
        {std::string_view("\x7F" "ELF\0\0\0", 7), notText},
        {"Отчёт по лабораторной работе\nЗдесь ничего нет.\n", "holds no protocol"},
        {"P = 613 и Q = 997\nP = 5\nL=104\n", "holds no protocol"},
        {"M1=\x98\xFF\n", "is neither UTF-8 nor Windows-1251 text"},
    };
    for (const auto &[bytes, trouble] : cases)
        EXPECT_EQ(check(bytes).trouble, trouble) << bytes;
    CheckOptions utf8;
    utf8.encoding = ReportEncoding::Utf8;
    EXPECT_EQ(check("\xC0\n", utf8).trouble, "is not UTF-8 text");
}

TEST(Grading, TheRosterNamesEachStudentsVariant)
{
    const struct {
        std::string_view name;
        std::string bytes;
        std::string_view trouble;
        std::size_t rows;
    } cases[] = {
        {"commas", "file,variant,name\nivanov.txt,97,Иванов\npetrova.txt,98,\"Петрова, А.\"\n", "", 2},
        {"semicolons, as a Russian spreadsheet writes", "\xEF\xBB\xBFИмя;file;Variant\r\nИванов;ivanov.txt;97\r\n;;\r\n", "", 1},
        {"Windows-1251", "name,file,variant\n\xC8\xE2\xE0\xED\xEE\xE2,ivanov.txt,97\n", "", 1},
        {"no variant column", "file,name\nivanov.txt,Иванов\n", "the header row has no column 'file' or no column 'variant'", 0},
        {"a variant out of range", "file,variant\nivanov.txt,97\npetrova.txt,100000\n", "", 1},
        {"headers in capitals, as a teacher types them", "№;ФИО;ВАРИАНТ;ФАЙЛ\n1;Иванов;97;ivanov.txt\n", "", 1},
        {"headers in Latin capitals", "FILE,VARIANT,NAME\nivanov.txt,97,Иванов\n", "", 1},
        {"Фамилия for the name", "Фамилия;Файл;Вариант\nИванов;ivanov.txt;97\n", "", 1},
    };
    for (const auto &c : cases) {
        const Roster roster = readRoster(c.bytes);
        EXPECT_EQ(roster.trouble.substr(0, c.trouble.size()), c.trouble) << c.name;
        EXPECT_EQ(rosterTrouble("group.csv", roster),
                  c.trouble.empty() ? "group.csv: " : "group.csv:1: " + std::string(c.trouble)) << c.name;
        if (c.trouble.empty()) {
            EXPECT_EQ(roster.rows.size(), c.rows) << c.name;
        }
    }
    Roster roster = readRoster("file,variant,name\nreports/ivanov.txt,97,Иванов\npetrova.txt,98,\"Петрова, А.\"\n");
    ASSERT_EQ(roster.rows.size(), 2U);
    EXPECT_EQ(roster.rows[1].name, "Петрова, А.");
    EXPECT_EQ(rosterRow(roster, "reports/ivanov.txt"), &roster.rows[0]);
    EXPECT_EQ(rosterRow(roster, "/home/teacher/ivanov.txt"), &roster.rows[0]);
    EXPECT_EQ(rosterRow(roster, "C:\\Отчёты\\petrova.txt"), &roster.rows[1]);
    EXPECT_EQ(rosterRow(roster, "sidorov.txt"), nullptr);
    // The same file name in two folders: each report its own row, whatever
    // way its path is spelt; a name alone that two rows have is neither.
    Roster folders = readRoster("file,variant\ng1/ivanov.txt,97\ng2/ivanov.txt,98\n");
    EXPECT_EQ(rosterRow(folders, "./g2/ivanov.txt"), &folders.rows[1]);
    EXPECT_EQ(rosterRow(folders, "g2//ivanov.txt"), &folders.rows[1]);
    EXPECT_EQ(rosterRow(folders, "/home/teacher/g1/ivanov.txt"), &folders.rows[0]);
    EXPECT_EQ(rosterRow(folders, "g1\\ivanov.txt"), &folders.rows[0]);
    EXPECT_EQ(rosterRow(folders, "ivanov.txt"), nullptr);
    EXPECT_EQ(rosterRow(folders, "g3/ivanov.txt"), nullptr);
    // A file named with another extension or none, in the other case, or
    // with its ё decomposed as macOS keeps it ("е" and U+0308): the same
    // student's; of two rows, the one with the report's extension.
    Roster named = readRoster("ФИО;Файл;Вариант\nСеменов;Семёнов ЛР2.docx;105\nИванов;ivanov.odt;106\n"
                              "Иванов;ivanov.txt;107\nПетров;petrov;108\n");
    ASSERT_EQ(named.rows.size(), 4U);
    EXPECT_EQ(rosterRow(named, "Семёнов ЛР2.txt"), &named.rows[0]);
    EXPECT_EQ(rosterRow(named, "reports/Семе\u0308нов ЛР2.docx"), &named.rows[0]);
    EXPECT_EQ(rosterRow(named, "СЕМЁНОВ ЛР2.PDF"), &named.rows[0]);
    EXPECT_EQ(rosterRow(named, "ivanov.txt"), &named.rows[2]);
    EXPECT_EQ(rosterRow(named, "ivanov.odt"), &named.rows[1]);
    std::vector<const Roster::Row *> tied;
    EXPECT_EQ(rosterRow(named, "ivanov.docx", &tied), nullptr); // two as near: no guess, and which they are
    EXPECT_EQ(tied, (std::vector<const Roster::Row *>{&named.rows[1], &named.rows[2]}));
    EXPECT_EQ(rosterRow(named, "petrov.pdf"), &named.rows[3]);
    EXPECT_EQ(rosterRow(named, "petrova.pdf"), nullptr);
    EXPECT_EQ(readRoster("Фамилия;Файл;Вариант\nИванов;ivanov.txt;97\n").rows.at(0).name, "Иванов");

    // A row that cannot be used is one trouble at its line, and the others
    // are used: a variant that is no variant, a file named twice, a quote
    // never closed; an empty file cell is a student who handed nothing in.
    const Roster rows = readRoster("ФИО;Вариант;Файл\n"
                                   "Иванов;97;ivanov.txt\n"
                                   "Орлов;97.0;orlov.txt\n"
                                   "Петрова;98;\n"
                                   "Иванов;97;ivanov.txt\n"
                                   "Сидоров;\"99;sidorov.txt\n"
                                   "Козлов;100;kozlov.txt\n"
                                   "Левин;100000;levin.txt\n");
    EXPECT_EQ(rows.trouble, "");
    ASSERT_EQ(rows.rowTroubles.size(), 4U);
    EXPECT_EQ(rows.rowTroubles[0].line, 3U);
    EXPECT_EQ(rows.rowTroubles[0].text, "'97.0' is not a variant number");
    EXPECT_EQ(rows.rowTroubles[1].line, 5U);
    EXPECT_EQ(rows.rowTroubles[1].text, "the file 'ivanov.txt' is named at line 2 already");
    EXPECT_EQ(rows.rowTroubles[2].line, 6U);
    EXPECT_EQ(rows.rowTroubles[2].text, "a quote opened in this row is never closed");
    EXPECT_EQ(rows.rowTroubles[3].line, 8U);
    ASSERT_EQ(rows.rows.size(), 3U);
    EXPECT_EQ(rows.rows[1].name, "Петрова");
    EXPECT_EQ(rows.rows[1].file, "");
    EXPECT_EQ(rows.rows[2].name, "Козлов");
    EXPECT_EQ(rows.rows[2].line, 7U);
}

TEST(Grading, CopiesAreNotedAndTheSheetSaysEachVerdict)
{
    Roster roster = readRoster("file,variant,name\na.txt,97,Иванов\nb.txt,98,Петрова\nc.txt,99,Сидоров\n");
    const std::string ivanov = clicks({"DES", "RSA"}, 97).text();
    std::vector<GradedReport> reports;
    for (const auto &[name, text] : {std::pair<std::string, std::string>{"a.txt", ivanov}, {"b.txt", ivanov},
                                     {"c.txt", clicks({"RSA"}, 99).text()}}) {
        GradedReport report{name, rosterRow(roster, name), {}};
        report.studentName = report.student->name;
        report.order = report.student->line;
        report.check = check(text, student(report.student->variant));
        reports.push_back(std::move(report));
    }
    reports.push_back({"d.txt", nullptr, {}});
    reports.back().check.trouble = "is empty";
    noteCopies(reports);
    // The notes go with the group's grading, the checks stay as made.
    const auto notes = [](const GradedReport &report) {
        std::vector<std::string> texts;
        for (const Finding &note : report.notes)
            texts.push_back(std::to_string(note.line) + (note.note ? " " : " problem: ") + note.text);
        return texts;
    };
    EXPECT_EQ(notes(reports[0]),
              std::vector<std::string>{"0 note: the protocols are word for word those of 'b.txt' (a copy?)"});
    EXPECT_TRUE(reports[0].check.findings.empty()) << listed(reports[0].check);
    EXPECT_EQ(notes(reports[1]),
              std::vector<std::string>{"0 note: the protocols are word for word those of 'a.txt' (a copy?)"});
    expectFindings(reports[1].check, {{110, false, "the protocols are variant 97's; the student's variant is 98"}},
                   "b.txt");
    EXPECT_TRUE(reports[2].notes.empty() && reports[2].check.findings.empty()) << listed(reports[2].check);
    EXPECT_EQ(reports[0].verdict(), "right, 1 note");
    EXPECT_EQ(closingLine(reports), "4 reports: 2 right, 1 with problems, 1 not checked");

    // A point for each of the three protocols right, none for another
    // variant's; out of 3, or of --max over the protocols required.
    VectorLog sheet;
    writeGradeSheet(sheet, gradeSheet(reports, absentStudents(roster), gradeScale(programCommands(), {})));
    ASSERT_EQ(sheet.lines.size(), 5U);
    EXPECT_EQ(sheet.lines[0],
              "\xEF\xBB\xBF" "file,name,student_variant,variant_found,protocols,problems,notes,points,grade,verdict,reason");
    EXPECT_EQ(sheet.lines[1], "a.txt,Иванов,97,97,DES RSA,0,1,2,2,right,");
    EXPECT_EQ(sheet.lines[2], "b.txt,Петрова,98,97,DES RSA,1,1,0,0,problems,");
    EXPECT_EQ(sheet.lines[3], "c.txt,Сидоров,99,99,RSA,0,0,1,1,right,");
    EXPECT_EQ(sheet.lines[4], "d.txt,,,,,,,,,not checked,is empty");
    const CommandTable &table = programCommands();
    const GradeScale outOfTen = gradeScale(table, {&table[0], &table[1]}, 10.0);
    EXPECT_EQ(gradeSheet(reports, absentStudents(roster), outOfTen).rows[0][8].text, "10");
    EXPECT_EQ(gradeSheet(reports, absentStudents(roster), outOfTen).rows[2][8].text, "5");
    EXPECT_EQ(gradeSheet(reports, absentStudents(roster), gradeScale(table, {}, 5.0)).rows[2][8].text, "1.67");
    // A wrong number in a protocol takes its point, not another's.
    std::string slip = ivanov;
    slip.replace(slip.find("\nM2=230\n"), 8, "\nM2=231\n");
    ReportCheck wrong = check(slip, student(97));
    ASSERT_EQ(wrong.problems(), 1U) << listed(wrong);
    EXPECT_EQ(pointsOf(wrong, gradeScale(table, {})), 1U);
}

// A student who handed nothing in is a row of the listing, the tally and the
// sheet; a late report against a whole roster counts the rows without one.
TEST(Grading, AStudentWhoHandedNothingInIsOnTheSheet)
{
    Roster roster = readRoster("ФИО;Вариант;Файл\nИванов;97;ivanov.txt\nПетрова;98;\nСидоров;99;sidorov.txt\n"
                               "Козлов;100;kozlov.txt\n");
    Grading grading(programCommands(), {}, &roster, "group.csv");
    grading.add("ivanov.txt", clicks({"DES"}, 97).text());
    std::vector<std::string> listing;
    for (const Grading::Line &line : grading.listing())
        listing.push_back(line.text);
    const std::vector<std::string> expected = {
        "ivanov.txt: variant 97 modulo 256, DES: right",
        "group.csv:3: Петрова handed nothing in",
        "group.csv: 2 rows name reports not given",
        "1 report: 1 right, 0 with problems, 0 not checked; 1 student handed nothing in",
    };
    EXPECT_EQ(listing, expected);
    VectorLog sheet;
    writeGradeSheet(sheet, grading.sheet());
    ASSERT_EQ(sheet.lines.size(), 3U);
    EXPECT_EQ(sheet.lines[2], ",Петрова,98,,,,,,,not handed in,");
    EXPECT_EQ(grading.status(), CheckStatus::Right);
}

// The notes of copies are made once, whatever the order of adding and
// reading: a report added after the reports were read adds its own.
TEST(Grading, CopiesAreNotedOnceWhateverTheOrderOfCalls)
{
    const std::string text = clicks({"DES", "RSA"}, 97).text();
    Grading grading(programCommands(), student(97), nullptr, "");
    grading.add("a.txt", text);
    grading.add("b.txt", text);
    ASSERT_EQ(grading.reports().size(), 2U);
    grading.add("c.txt", text);
    static_cast<void>(grading.listing());
    const std::vector<GradedReport> &reports = grading.reports();
    ASSERT_EQ(reports.size(), 3U);
    for (const GradedReport &report : reports) {
        const auto copies = std::count_if(report.notes.begin(), report.notes.end(),
                                          [](const Finding &f) { return f.text.find("word for word") != std::string::npos; });
        EXPECT_EQ(copies, 1) << report.name << listed(report.check);
    }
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

// A cell of outside text that a spreadsheet would run as a formula is
// written as text; the program's own numbers stay numbers.
TEST(Csv, FieldsThatLookLikeFormulasAreWrittenAsText)
{
    const struct {
        std::string_view text, field;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=1+2.txt", "\"'=1+2.txt\""},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"@SUM(1+1).txt", "\"'@SUM(1+1).txt\""},
        {"+7 912", "\"'+7 912\""},
        {"-x", "\"'-x\""},
        {"\tcmd", "\"'\tcmd\""},
        {"\rcmd", "\"'\rcmd\""},
        {"-", "\"'-\""},
        {"-42", "-42"},
        {"+5", "+5"},
        {"-0.5", "-0.5"},
        {"-1.", "\"'-1.\""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

TEST(KeyTable, RowsSayWhatTheProtocolsShow)
{
    const VariantRange variants[] = {{-42, -41}, {24, 24}, {50, 50}, {104, 104}, {9242, 9242}};
    VectorLog table;
    writeKeyTable(table, variants, true);
    ASSERT_EQ(table.lines.size(), 7U);
    EXPECT_EQ(table.lines[0], "variant,message,ciphertext,P,Q,N,Y,Ko if RSA first,Kc if RSA first,M1,M2,remark");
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
            char message[11], ciphertext[11];
            std::snprintf(message, sizeof message, "0x%08X", after("Сообщение, которое будем шифровать M=(M1,M2,M3,M4)"));
            std::snprintf(ciphertext, sizeof ciphertext, "0x%08X", after("Результат обратной перестановки C[invIP[i]]:=temp32[i]"));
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
    EXPECT_EQ(csvFields(table.lines[5])[1], "0x68ED3281");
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

// RSA shows its variant twice, in L and in the message (97*3 + 127) * 233 =
// 97394: without its L the protocol is still variant 97's.
TEST(Check, RsaShowsItsVariantInItsMessageToo)
{
    std::string report = clicks({"RSA"}, 97).text();
    report.erase(0, report.find('\n') + 1);
    const ReportCheck result = check(report, student(98));
    ASSERT_TRUE(result.variant.has_value()) << listed(result);
    EXPECT_EQ(result.variant->variant, 97);
    expectFindings(result, {{1, false, "missing line: expected 'L=97'"},
                            {15, false, "the protocols are variant 97's; the student's variant is 98"}},
                   "RSA without its L");
}
