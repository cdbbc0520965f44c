#include "text/ErrorReport.h"
#include "text/Ascii.h"
#include "text/Quoted.h"
#include "text/Utf8.h"
#include "text/Windows1251.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(ErrorReport, AppendsAFullStopAfterCharactersAboveIt)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Division by zero", "Division by zero."},
        {"Ends already.", "Ends already."},
        {"", ""},
        {"dash-", "dash-"},   // '-' is below '.'
        {"comma,", "comma,"}, // so is ','
        {"slash/", "slash/."},
        {"7", "7."},
        {"Деление", "Деление."},
    };
    for (const auto &[message, text] : cases)
        EXPECT_EQ(errorReportText(message), text) << message;
}

TEST(Windows1251, ConvertsTheProgramsAlphabet)
{
    // Э л ь - Г а м м а л я; the Cyrillic capitals start at 0xC0 (А).
    EXPECT_EQ(toWindows1251("Эль-Гаммаля"), "\xDD\xEB\xFC-\xC3\xE0\xEC\xEC\xE0\xEB\xFF");
    EXPECT_EQ(toWindows1251("№ Ёё"), "\xB9 \xA8\xB8");
    EXPECT_EQ(toWindows1251("plain ASCII `\"+"), "plain ASCII `\"+");
    EXPECT_EQ(toWindows1251("€"), "\x88");
    for (const std::string_view unrepresentable : {"中", "\xC3\xA9" /* é */, "\xFF", "\xD0", "\xC0\x80"})
        EXPECT_EQ(toWindows1251(unrepresentable), std::nullopt) << unrepresentable;
}

TEST(Quoted, ArgumentsAsOneLineOfPlainText)
{
    EXPECT_EQ(quoted("aes"), "'aes'");
    EXPECT_EQ(quoted(""), "''");
    EXPECT_EQ(quoted("Эль-Гаммаля"), "'Эль-Гаммаля'");
    EXPECT_EQ(quoted("\x1B[31mRED"), "$'\\e[31mRED'");
    EXPECT_EQ(quoted("two\nlines\ttab\r"), "$'two\\nlines\\ttab\\r'");
    EXPECT_EQ(quoted("it's"), "$'it\\'s'");
    EXPECT_EQ(quoted("back\\slash\x01"), "$'back\\\\slash\\x01'");
    // Bytes that are not UTF-8 by their number, good sequences kept.
    EXPECT_EQ(quoted("\xFF\xD0\xAD\xD0"), "$'\\xFFЭ\\xD0'");
    EXPECT_EQ(quoted("\x7F"), "$'\\x7F'");
}

// A line a finding quotes is at most 200 characters, Cyrillic counted as
// characters, and says how long it was.
TEST(Quoted, ALongLineIsCutWithItsLength)
{
    EXPECT_EQ(quotedLine(std::string(200, 'x')), "'" + std::string(200, 'x') + "'");
    std::string cyrillic;
    for (int i = 0; i < 250; ++i)
        cyrillic += "ж";
    std::string first;
    for (int i = 0; i < 200; ++i)
        first += "ж";
    EXPECT_EQ(quotedLine(cyrillic), "'" + first + "'… (250 characters in all)");
}

TEST(Latin, CaseIsIgnoredForLatinLettersOnly)
{
    EXPECT_TRUE(equalIgnoringLatinCase("ElGamal", "elgamal"));
    EXPECT_TRUE(equalIgnoringLatinCase("", ""));
    EXPECT_FALSE(equalIgnoringLatinCase("ЭЛЬ", "Эль")); // Cyrillic is compared as it stands
    EXPECT_FALSE(equalIgnoringLatinCase("des", "dess"));
}

} // namespace

// Well-formed UTF-8 is read eight bytes at a time where they are ASCII and
// two-byte characters: each case puts its bytes at every place of such a
// word, after ASCII and Cyrillic, so that a character split between two
// words is read too.
TEST(Utf8, WellFormedTextWhereverItStandsInAWord)
{
    const struct {
        std::string_view bytes;
        bool wellFormed;
    } cases[] = {
        {"M1=5", true},
        {"Исходное", true},
        {"\xC2\xA0", true},              // a non-breaking space, the smallest two-byte character
        {"\xDF\xBF", true},              // the largest
        {"№", true},                      // three bytes
        {"\xF0\x9F\x98\x80", true},      // four
        {"\xC0\xAF", false},             // '/' overlong
        {"\xC1\xBF", false},
        {"\xD0", false},                 // a lead alone
        {"\xD0 ", false},
        {"\xA0", false},                 // a continuation alone
        {"\xD0\xB8\xB8", false},         // one continuation too many
        {"\xE2\x84", false},             // three bytes cut short
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xF4\x90\x80\x80", false},     // past U+10FFFF
        {"\xFF", false},
    };
    for (const auto &c : cases) {
        for (std::size_t before = 0; before < 16; ++before) {
            for (const std::string_view filler : {"a", "ж"}) {
                std::string text;
                while (text.size() < before)
                    text.append(filler);
                text.append(c.bytes).append("конец строки");
                EXPECT_EQ(isUtf8(text), c.wellFormed) << testing::PrintToString(text);
            }
        }
    }
}
