#include "Align.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <limits>

namespace {

// The costs of the edits, in the order of what they weigh for a grade: a
// changed word or an empty line is a note and costs least; a wrong number
// costs less than a line missing and another added, so that a changed line
// pairs with the line it replaces; two lines swapped cost less than two wrong
// ones, so that a swap is named as one.
constexpr std::uint32_t otherWordsCost = 1;
constexpr std::uint32_t emptyLineCost = 1;
constexpr std::uint32_t brokenOrJoinedCost = 2;
constexpr std::uint32_t otherNumbersCost = 3;
constexpr std::uint32_t swapCost = 3;
constexpr std::uint32_t lineCost = 4; // a line missing or added

constexpr std::uint32_t infinite = std::numeric_limits<std::uint32_t>::max() / 2;

std::uint32_t likenessCost(Likeness likeness)
{
    switch (likeness) {
    case Likeness::Same: return 0;
    case Likeness::OtherWords: return otherWordsCost;
    case Likeness::OtherNumbers: return otherNumbersCost;
    case Likeness::Unlike: break;
    }
    return infinite;
}

// Whether one line as two (or two as one) keeps the numbers and, near
// enough, the words. The hashes settle the usual case, a row broken between
// two cells; the texts are compared only when the numbers agree.
bool sameWhenJoined(std::string_view whole, const LineShape &wholeShape, std::string_view first,
                    const LineShape &firstShape, std::string_view second, const LineShape &secondShape, Match match)
{
    if (firstShape.blank() || secondShape.blank() || wholeShape.blank())
        return false;
    // What the hashes need first, told by the counts alone: the same
    // numbers, or by shape alone the same length of shape.
    if (match == Match::Exact ? firstShape.numberCount + secondShape.numberCount != wholeShape.numberCount
                              : firstShape.shapeLength + secondShape.shapeLength != wholeShape.shapeLength)
        return false;
    const LineShape both = joined(firstShape, secondShape);
    if (match == Match::Exact
        && !(sameNumbers(both, wholeShape) && numbersText(whole) == numbersText(first) + numbersText(second)))
        return false;
    if (both.shape == wholeShape.shape && both.shapeLength == wholeShape.shapeLength)
        return true;
    // Words a little other than the two lines' are a join only where the
    // numbers have said so: by shape alone, a line near the join of two
    // would join a protocol's two first lines to a block's first line, for
    // less than the two missing lines cost, and shift the rest of it.
    return match == Match::Exact && similarShapes(shapeText(whole), shapeText(first) + shapeText(second));
}

// A line's likeness to another by shape alone, given whether their shapes
// are alike: the same shape is the same line, an alike one the line in
// other words.
Likeness shapeLikeness(const ShapedLine &expected, const ShapedLine &found, bool alike)
{
    if (sameShape(expected.shape, found.shape) && expected.shape.blank() == found.shape.blank())
        return Likeness::Same;
    return likenessOf(expected, found, alike) == Likeness::Unlike ? Likeness::Unlike : Likeness::OtherWords;
}

// Whether the lines' shapes are alike, worked out once for each pair of
// shapes (with where their words break, on which it also rests): a
// protocol's rows of bits are many lines of one shape, and a report's
// stretch compared with a protocol is most of its lines' pairs.
class AlikeShapes {
public:
    AlikeShapes(const Lines &expected, const Lines &found)
    {
        expected_ = shapesOf(expected);
        found_ = shapesOf(found);
        known_.assign(keys_.size() * keys_.size(), unknown);
    }

    const std::string &shapeText(bool expected, std::size_t line) const
    {
        return texts_[(expected ? expected_ : found_)[line]];
    }

    bool operator()(const ShapedLine &want, std::size_t i, const ShapedLine &got, std::size_t j)
    {
        if (sameShape(want.shape, got.shape))
            return true;
        std::int8_t &known = known_[expected_[i] * keys_.size() + found_[j]];
        if (known == unknown)
            known = alikeShapes(want, got) ? 1 : 0;
        return known == 1;
    }

private:
    static constexpr std::int8_t unknown = -1;

    std::vector<std::size_t> shapesOf(const Lines &lines)
    {
        std::vector<std::size_t> ids;
        ids.reserve(lines.size());
        for (const std::string_view line : lines.text) {
            std::string text = ::shapeText(line);
            std::string key = text + '\n' + wordShapes(line);
            const auto [at, fresh] = keys_.try_emplace(std::move(key), keys_.size());
            if (fresh)
                texts_.push_back(std::move(text));
            ids.push_back(at->second);
        }
        return ids;
    }

    std::unordered_map<std::string, std::size_t> keys_; // a shape and its word breaks, and its number
    std::vector<std::string> texts_;                     // the shape text of each number
    std::vector<std::size_t> expected_, found_;          // each line's number
    std::vector<std::int8_t> known_;
};

// The first step: the usual stretch, the protocol as the program prints it.
std::optional<Alignment> identical(const Lines &expected, const Lines &found)
{
    const std::size_t n = expected.size();
    if (n != found.size() || !std::equal(expected.text.begin(), expected.text.end(), found.text.begin()))
        return std::nullopt;
    Alignment same{std::vector<Step>(n), 0, n};
    for (std::size_t i = 0; i < n; ++i)
        same.steps[i] = {Edit::Kept, Likeness::Same, i, i};
    return same;
}

// The second: a stretch of the protocol's shape line for line, as a
// protocol with wrong numbers is, is the diagonal, since any other
// alignment adds lines missing and added; only two neighbours swapped are
// told apart.
std::optional<Alignment> sameShapesDiagonal(const Lines &expected, const Lines &found)
{
    const std::size_t n = expected.size();
    if (n != found.size())
        return std::nullopt;
    for (std::size_t i = 0; i < n; ++i)
        if (!sameShape(expected.shapes[i], found.shapes[i]) || expected.shapes[i].blank() != found.shapes[i].blank())
            return std::nullopt;
    Alignment diagonal{{}, 0, n};
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 < n && expected.text[i] != expected.text[i + 1] && expected.text[i] == found.text[i + 1]
            && expected.text[i + 1] == found.text[i]) {
            diagonal.steps.push_back({Edit::Swapped, Likeness::Unlike, i, i});
            ++i;
            continue;
        }
        diagonal.steps.push_back(
            {Edit::Kept, compareLines(expected.text[i], expected.shapes[i], found.text[i], found.shapes[i]), i, i});
    }
    return diagonal;
}

// The table of least costs: cost(i, j) of the first i protocol lines
// against the first j report lines, and the edit that reached it.
struct CostTable {
    std::size_t n, m;
    std::vector<Likeness> likeness; // of protocol line i and report line j, n by m
    std::vector<std::uint32_t> cost; // n + 1 by m + 1
    std::vector<Edit> edit;

    Likeness like(std::size_t i, std::size_t j) const { return likeness[i * m + j]; }
    std::uint32_t at(std::size_t i, std::size_t j) const { return cost[i * (m + 1) + j]; }
    Edit how(std::size_t i, std::size_t j) const { return edit[i * (m + 1) + j]; }
};

// The third step: every line's likeness to every other, then the costs.
CostTable costTable(const Lines &expected, const Lines &found, bool looseEnds, Match match)
{
    const std::size_t n = expected.size(), m = found.size(), width = m + 1;
    CostTable table{n, m, std::vector<Likeness>(n * m), std::vector<std::uint32_t>((n + 1) * width, infinite),
                    std::vector<Edit>((n + 1) * width, Edit::Kept)};
    AlikeShapes alike(expected, found);
    for (std::size_t i = 0; i < n; ++i) {
        const ShapedLine want{expected.text[i], expected.shapes[i], alike.shapeText(true, i)};
        for (std::size_t j = 0; j < m; ++j) {
            const ShapedLine got{found.text[j], found.shapes[j], alike.shapeText(false, j)};
            const bool near = want.text != got.text && !want.shape.blank() && !got.shape.blank() && alike(want, i, got, j);
            table.likeness[i * m + j] = match == Match::Exact ? likenessOf(want, got, near) : shapeLikeness(want, got, near);
        }
    }
    const auto like = [&](std::size_t i, std::size_t j) { return table.like(i, j); };
    const auto lineOrEmpty = [](const LineShape &shape) { return shape.blank() ? emptyLineCost : lineCost; };
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t & { return table.cost[i * width + j]; };
    const auto consider = [&](std::size_t i, std::size_t j, std::uint32_t candidate, Edit how) {
        if (candidate < at(i, j)) {
            at(i, j) = candidate;
            table.edit[i * width + j] = how;
        }
    };
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (i == 0 && j == 0) {
                at(0, 0) = 0;
                continue;
            }
            if (i == 0) {
                consider(0, j, looseEnds ? 0 : at(0, j - 1) + lineOrEmpty(found.shapes[j - 1]), Edit::Added);
                continue;
            }
            if (j >= 1) {
                if (const std::uint32_t kept = likenessCost(like(i - 1, j - 1)); kept != infinite)
                    consider(i, j, at(i - 1, j - 1) + kept, Edit::Kept);
            }
            if (j >= 2 && at(i - 1, j - 2) + brokenOrJoinedCost < at(i, j)
                && sameWhenJoined(expected.text[i - 1], expected.shapes[i - 1], found.text[j - 2],
                                  found.shapes[j - 2], found.text[j - 1], found.shapes[j - 1], match))
                consider(i, j, at(i - 1, j - 2) + brokenOrJoinedCost, Edit::Broken);
            if (i >= 2 && j >= 1 && at(i - 2, j - 1) + brokenOrJoinedCost < at(i, j)
                && sameWhenJoined(found.text[j - 1], found.shapes[j - 1], expected.text[i - 2],
                                  expected.shapes[i - 2], expected.text[i - 1], expected.shapes[i - 1], match))
                consider(i, j, at(i - 2, j - 1) + brokenOrJoinedCost, Edit::Joined);
            if (i >= 2 && j >= 2 && expected.text[i - 2] != expected.text[i - 1]) {
                const auto close = [](Likeness l) { return l == Likeness::Same || l == Likeness::OtherWords; };
                if (close(like(i - 2, j - 1)) && close(like(i - 1, j - 2)))
                    consider(i, j, at(i - 2, j - 2) + swapCost, Edit::Swapped);
            }
            consider(i, j, at(i - 1, j) + lineOrEmpty(expected.shapes[i - 1]), Edit::Missing);
            if (j >= 1)
                consider(i, j, at(i, j - 1) + lineOrEmpty(found.shapes[j - 1]), Edit::Added);
        }
    }
    return table;
}

// The fourth: the edits, from the table's last row back to its first.
// With loose ends the protocol ends where its last line costs least, and
// begins wherever its first line was taken.
Alignment backtrace(const CostTable &table, bool looseEnds)
{
    Alignment alignment;
    std::size_t i = table.n, j = table.m;
    if (looseEnds) {
        for (std::size_t k = 0; k <= table.m; ++k)
            if (table.at(table.n, k) < table.at(table.n, j) || (table.at(table.n, k) == table.at(table.n, j) && k < j))
                j = k;
    }
    alignment.end = j;
    while ((i > 0 || j > 0) && !(i == 0 && looseEnds)) {
        const Edit how = table.how(i, j);
        const std::size_t expectedTaken = how == Edit::Joined || how == Edit::Swapped ? 2 : how == Edit::Added ? 0 : 1;
        const std::size_t foundTaken = how == Edit::Broken || how == Edit::Swapped ? 2 : how == Edit::Missing ? 0 : 1;
        i -= expectedTaken;
        j -= foundTaken;
        alignment.steps.push_back({how, how == Edit::Kept ? table.like(i, j) : Likeness::Unlike, i, j});
    }
    alignment.first = j;
    std::reverse(alignment.steps.begin(), alignment.steps.end());
    return alignment;
}

// The fifth, with loose ends: lines added at either end of the protocol
// belong to the text around it; and the protocol's first or last line
// broken in two with one piece outside is taken whole, since taking the
// piece as the text around costs nothing, less than the break, and the line
// would be judged on half its numbers.
void trimLooseEnds(Alignment &alignment, const Lines &expected, const Lines &found, Match match)
{
    while (!alignment.steps.empty() && alignment.steps.front().edit == Edit::Added) {
        alignment.first = alignment.steps.front().found + 1;
        alignment.steps.erase(alignment.steps.begin());
    }
    while (!alignment.steps.empty() && alignment.steps.back().edit == Edit::Added) {
        alignment.end = alignment.steps.back().found;
        alignment.steps.pop_back();
    }
    if (alignment.steps.empty())
        return;
    const auto brokenWith = [&](const Step &step, std::size_t first, std::size_t second) {
        return step.edit == Edit::Kept && step.likeness != Likeness::Same
               && sameWhenJoined(expected.text[step.expected], expected.shapes[step.expected], found.text[first],
                                 found.shapes[first], found.text[second], found.shapes[second], match);
    };
    Step &last = alignment.steps.back();
    if (alignment.end < found.size() && brokenWith(last, last.found, alignment.end)) {
        last = {Edit::Broken, Likeness::Unlike, last.expected, last.found};
        ++alignment.end;
    }
    Step &first = alignment.steps.front();
    if (first.found > 0 && brokenWith(first, first.found - 1, first.found)) {
        first = {Edit::Broken, Likeness::Unlike, first.expected, first.found - 1};
        alignment.first = first.found;
    }
}

} // namespace

Alignment align(const Lines &expected, const Lines &found, bool looseEnds, Match match)
{
    if (!looseEnds) {
        if (std::optional<Alignment> same = identical(expected, found))
            return *same;
        if (std::optional<Alignment> diagonal = sameShapesDiagonal(expected, found))
            return *diagonal;
    }
    Alignment alignment = backtrace(costTable(expected, found, looseEnds, match), looseEnds);
    if (looseEnds)
        trimLooseEnds(alignment, expected, found, match);
    return alignment;
}
