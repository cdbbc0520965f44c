#include "check/Align.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The edits of an alignment as letters: Kept, Missing, Added, Broken,
// Joined, Swapped.
std::string editsOf(const Alignment &alignment)
{
    std::string letters;
    for (const Step &step : alignment.steps)
        letters += "KMABJS"[static_cast<int>(step.edit)];
    return letters;
}

struct Text {
    std::vector<std::string_view> lines;
    std::vector<LineShape> shapes;

    explicit Text(std::vector<std::string_view> text) : lines(std::move(text))
    {
        for (const std::string_view line : lines)
            shapes.push_back(shapeOf(line));
    }
    Lines view() const { return {lines, shapes}; }
};

} // namespace

// How a report's line compares with a protocol's: numbers are graded by
// their values, words and blanks are not.
TEST(Lines, ALineIsLikeAnotherByItsNumbersAndWords)
{
    const struct {
        std::string_view expected, found;
        Likeness likeness;
    } cases[] = {
        {"L=97", "L=97", Likeness::Same},
        {"L=97", "L = 97", Likeness::OtherWords},
        {"Kc=145499", "KC=145499", Likeness::OtherWords},
        {"P=601", "P=0601", Likeness::OtherWords},
        {"P=601", "P=601.0", Likeness::OtherWords},
        {"L=97", "L=98", Likeness::OtherNumbers},
        {"Kc=145499", "Кc=145498", Likeness::OtherNumbers}, // a Cyrillic К, and a wrong digit
        {"Исходное значение M: 12", "Исходное значение сообщения M: 12", Likeness::OtherWords},
        {"P=613", "Сообщение, которое будем шифровать", Likeness::Unlike},
        {"L=97", "", Likeness::Unlike},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compareLines(c.expected, shapeOf(c.expected), c.found, shapeOf(c.found)), c.likeness)
            << c.expected << " / " << c.found;
    EXPECT_TRUE(sameButBlanks("  0  1  1", "0 1 1"));
    EXPECT_FALSE(sameButBlanks("0 1 1", "01 1"));
}

// Numbers are compared by value wherever the hashes say they agree: a line
// whose numbers hashed like the right ones (given here the right line's
// hashes, as a crafted line could have) is still a line with other numbers.
TEST(Lines, NumbersAreComparedByValueWhereTheHashesAgree)
{
    const struct {
        std::string_view expected, found;
        Likeness likeness;
    } cases[] = {
        {"M2=230", "M2=231", Likeness::OtherNumbers},
        {"  0  1  1  0", "  0  1  0  1", Likeness::OtherNumbers},
        {"Kc=117617", "Kc=117671", Likeness::OtherNumbers},
        {"L=97", "L = 97", Likeness::OtherWords},
        {"M2=230", "M2=230", Likeness::Same},
    };
    for (const auto &c : cases) {
        const LineShape right = shapeOf(c.expected);
        EXPECT_EQ(compareLines(c.expected, right, c.found, right), c.likeness) << c.found;
    }
    // The values themselves, of a line and of the lines it was broken into.
    const struct {
        std::string_view line;
        std::initializer_list<std::string_view> parts;
        bool same;
    } values[] = {
        {"  0  1  1", {"  0", "  1  1"}, true},
        {"  0  1  1", {"  0  1"}, false},         // one left out
        {"  0  1", {"  0", "  1  1"}, false},     // one too many
        {"P=0601", {"P=601"}, true},
        {"M=117617.0", {"M=117617"}, true},
        {"K=-5 7", {"K=-5", " 7"}, true},
        {"K=-5 7", {"K=5", " 7"}, false},         // the sign
        {"x-5", {"x 5"}, true},                   // after a letter '-' is no sign
        {"", {}, true},
    };
    for (const auto &v : values)
        EXPECT_EQ(sameNumberValues(v.line, v.parts), v.same) << v.line;
}

// Small protocols against small stretches, with the edits the alignment
// must name and the stretch it takes.
TEST(Align, EachEditIsNamedWhereItIs)
{
    const std::string_view row = "  1  0  1  1", left = "  1  0", right = "  1  1";
    const struct {
        std::string_view name;
        std::vector<std::string_view> expected, found;
        bool looseEnds;
        std::string edits;
        std::size_t first, end;
    } cases[] = {
        {"the same", {"a=1", "b=2", "c=3"}, {"a=1", "b=2", "c=3"}, false, "KKK", 0, 3},
        {"a number wrong", {"a=1", "b=2", "c=3"}, {"a=1", "b=5", "c=3"}, false, "KKK", 0, 3},
        {"a line missing", {"a=1", "b=2", "c=3"}, {"a=1", "c=3"}, false, "KMK", 0, 2},
        {"a line added", {"a=1", "b=2", "c=3"}, {"a=1", "тут я не понял", "b=2", "c=3"}, false, "KAKK", 0, 4},
        {"a row broken in two", {"a=1", row, "c=3"}, {"a=1", left, right, "c=3"}, false, "KBK", 0, 4},
        {"two lines joined", {"M1=97", "M2=230", "c=3"}, {"M1=97 M2=230", "c=3"}, false, "JK", 0, 2},
        {"two lines swapped", {"L=97", "P=613", "Q=997"}, {"L=97", "Q=997", "P=613"}, false, "KS", 0, 3},
        {"inside notes", {"a=1", "b=2"}, {"Вариант 97", "a=1", "b=2", "Вывод"}, true, "KK", 1, 3},
        {"its last row broken, a piece outside", {"a=1", row}, {"a=1", left, right, "Вывод"}, true, "KB", 0, 3},
        {"its first row broken, a piece outside", {row, "a=1"}, {"Отчёт", left, right, "a=1"}, true, "BK", 1, 4},
    };
    for (const auto &c : cases) {
        const Text expected(c.expected), found(c.found);
        const Alignment alignment = align(expected.view(), found.view(), c.looseEnds);
        EXPECT_EQ(editsOf(alignment), c.edits) << c.name;
        EXPECT_EQ(alignment.first, c.first) << c.name;
        EXPECT_EQ(alignment.end, c.end) << c.name;
    }
}
