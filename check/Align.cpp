#include "Align.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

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
    if (match == Match::Exact && !sameNumbers(both, wholeShape))
        return false;
    const bool sameShapes = both.shape == wholeShape.shape && both.shapeLength == wholeShape.shapeLength;
    if (match == Match::Shapes)
        return sameShapes;
    // Words a little other than the two lines' are a join only where the
    // numbers have said so: by shape alone, a line near the join of two
    // would join a protocol's two first lines to a block's first line, for
    // less than the two missing lines cost, and shift the rest of it. The
    // numbers, which their hashes say agree, are compared by value last,
    // when the shapes have said yes.
    return (sameShapes || similarShapes(shapeText(whole), shapeText(first) + shapeText(second)))
           && sameNumberValues(whole, {first, second});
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

// Where in each row the table is worked out: the report lines j from lo(i)
// to hi(i) for protocol line i, a band around the diagonal the alignment is
// expected to keep to, or every line. Cells outside cost too much to take.
struct Band {
    std::size_t n, m;
    std::vector<std::ptrdiff_t> path; // the report line the band is centred on at each row, 0 to n
    std::size_t width = 0;            // on either side of the centre; 0 for every line

    bool whole() const { return width == 0; }
    std::ptrdiff_t centre(std::size_t i) const { return path[std::min(i, n)]; }
    std::size_t lo(std::size_t i) const
    {
        if (whole())
            return 0;
        return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(centre(i) - static_cast<std::ptrdiff_t>(width), 0,
                                                                   static_cast<std::ptrdiff_t>(m)));
    }
    std::size_t hi(std::size_t i) const
    {
        if (whole())
            return m;
        return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(centre(i) + static_cast<std::ptrdiff_t>(width), 0,
                                                                   static_cast<std::ptrdiff_t>(m)));
    }
    // Whether a cell lies on an edge of the band that cuts the table, where
    // a wider band might have found a cheaper way.
    bool atEdge(std::size_t i, std::size_t j) const
    {
        return !whole() && ((j == lo(i) && j > 0) || (j == hi(i) && j < m));
    }
};

// Where the alignment is likely to run: from row 0 at report line start, a
// walk that keeps a line of the same shape, takes a line broken in two (or
// two joined) where the shapes say so, passes empty lines the protocol does
// not have, and else goes on along the diagonal.
// A protocol hard-wrapped by an editor drifts by a line at each long row,
// which a straight band would be widened again and again to follow. Without
// loose ends the walk is bent to end in the table's corner, where the
// alignment must.
std::vector<std::ptrdiff_t> likelyPath(const Lines &expected, const Lines &found, std::ptrdiff_t start, bool looseEnds)
{
    const std::size_t n = expected.size(), m = found.size();
    const auto inReport = [&](std::ptrdiff_t j, std::size_t lines) {
        return j >= 0 && static_cast<std::size_t>(j) + lines <= m;
    };
    const auto shapeAt = [&](std::ptrdiff_t j) -> const LineShape & { return found.shapes[static_cast<std::size_t>(j)]; };
    std::vector<std::ptrdiff_t> path(n + 1);
    std::ptrdiff_t j = start;
    for (std::size_t i = 0; i < n; ++i) {
        const LineShape &want = expected.shapes[i];
        // Empty lines where the protocol has a line are added ones.
        while (!want.blank() && inReport(j, 1) && shapeAt(j).blank())
            ++j;
        path[i] = j;
        if (inReport(j, 2) && !sameShape(want, shapeAt(j)) && !want.blank()
            && sameShape(joined(shapeAt(j), shapeAt(j + 1)), want)) {
            j += 2;
        } else if (i + 1 < n && inReport(j, 1) && !sameShape(want, shapeAt(j)) && !shapeAt(j).blank()
                   && sameShape(joined(want, expected.shapes[i + 1]), shapeAt(j))) {
            path[++i] = j++;
        } else {
            ++j;
        }
    }
    path[n] = j;
    if (!looseEnds) {
        const std::ptrdiff_t miss = static_cast<std::ptrdiff_t>(m) - j;
        for (std::size_t i = 0; i <= n; ++i)
            path[i] += n == 0 ? miss : miss * static_cast<std::ptrdiff_t>(i) / static_cast<std::ptrdiff_t>(n);
    }
    return path;
}

// The table of least costs: cost(i, j) of the first i protocol lines
// against the first j report lines, and the edit that reached it.
struct CostTable {
    std::size_t n, m;
    Band band;
    std::vector<Likeness> likeness; // of protocol line i and report line j, n by m
    std::vector<std::uint32_t> cost; // n + 1 by m + 1
    std::vector<Edit> edit;

    Likeness like(std::size_t i, std::size_t j) const { return likeness[i * m + j]; }
    std::uint32_t at(std::size_t i, std::size_t j) const { return cost[i * (m + 1) + j]; }
    Edit how(std::size_t i, std::size_t j) const { return edit[i * (m + 1) + j]; }
};

// The third step, first half: the lines' likeness, only where the band
// needs it.
void fillLikeness(CostTable &table, const Lines &expected, const Lines &found, Match match, AlikeShapes &alike)
{
    const std::size_t n = table.n, m = table.m;
    const Band &band = table.band;
    for (std::size_t i = 0; i < n; ++i) {
        const ShapedLine want{expected.text[i], expected.shapes[i], {}};
        // Cell (i + 1, j + 1) takes this row's likeness, and a swap at
        // (i + 2, j + 2) this row's at j + 1.
        const std::size_t from = band.lo(i + 1) >= 2 ? band.lo(i + 1) - 2 : 0;
        const std::size_t to = std::min(m, band.hi(std::min(n, i + 2)));
        for (std::size_t j = from; j < to; ++j) {
            const ShapedLine got{found.text[j], found.shapes[j], {}};
            const bool near = want.text != got.text && !want.shape.blank() && !got.shape.blank() && alike(want, i, got, j);
            table.likeness[i * m + j] = match == Match::Exact ? likenessOf(want, got, near) : shapeLikeness(want, got, near);
        }
    }
}

// The second half: each cell's least cost, from the edits that reach it,
// each its own step, tried in this order (of equal costs the first is
// kept).
class CostFilling {
public:
    CostFilling(CostTable &table, const Lines &expected, const Lines &found, bool looseEnds, Match match)
        : table_(table), expected_(expected), found_(found), looseEnds_(looseEnds), match_(match)
    {
    }

    void fill()
    {
        const Band &band = table_.band;
        for (std::size_t i = 0; i <= table_.n; ++i)
            for (std::size_t j = band.lo(i); j <= band.hi(i); ++j)
                cell(i, j);
    }

private:
    void cell(std::size_t i, std::size_t j)
    {
        if (i == 0 && j == 0) {
            at(0, 0) = 0;
        } else if (i == 0) {
            consider(0, j, looseEnds_ ? 0 : at(0, j - 1) + lineOrEmpty(found_.shapes[j - 1]), Edit::Added);
        } else {
            kept(i, j);
            broken(i, j);
            joined(i, j);
            swapped(i, j);
            missing(i, j);
            added(i, j);
        }
    }

    // The protocol's line i - 1 as the report's j - 1, at its likeness's cost.
    void kept(std::size_t i, std::size_t j)
    {
        if (j >= 1)
            if (const std::uint32_t cost = likenessCost(table_.like(i - 1, j - 1)); cost != infinite)
                consider(i, j, at(i - 1, j - 1) + cost, Edit::Kept);
    }

    // The protocol's line broken into the report's two.
    void broken(std::size_t i, std::size_t j)
    {
        if (j >= 2 && at(i - 1, j - 2) + brokenOrJoinedCost < at(i, j)
            && sameWhenJoined(expected_.text[i - 1], expected_.shapes[i - 1], found_.text[j - 2], found_.shapes[j - 2],
                              found_.text[j - 1], found_.shapes[j - 1], match_))
            consider(i, j, at(i - 1, j - 2) + brokenOrJoinedCost, Edit::Broken);
    }

    // The protocol's two lines joined into the report's one.
    void joined(std::size_t i, std::size_t j)
    {
        if (i >= 2 && j >= 1 && at(i - 2, j - 1) + brokenOrJoinedCost < at(i, j)
            && sameWhenJoined(found_.text[j - 1], found_.shapes[j - 1], expected_.text[i - 2], expected_.shapes[i - 2],
                              expected_.text[i - 1], expected_.shapes[i - 1], match_))
            consider(i, j, at(i - 2, j - 1) + brokenOrJoinedCost, Edit::Joined);
    }

    // Two different lines of the protocol, each like the other's place.
    void swapped(std::size_t i, std::size_t j)
    {
        if (i < 2 || j < 2 || expected_.text[i - 2] == expected_.text[i - 1])
            return;
        const auto close = [](Likeness l) { return l == Likeness::Same || l == Likeness::OtherWords; };
        if (close(table_.like(i - 2, j - 1)) && close(table_.like(i - 1, j - 2)))
            consider(i, j, at(i - 2, j - 2) + swapCost, Edit::Swapped);
    }

    void missing(std::size_t i, std::size_t j)
    {
        if (at(i - 1, j) != infinite)
            consider(i, j, at(i - 1, j) + lineOrEmpty(expected_.shapes[i - 1]), Edit::Missing);
    }

    void added(std::size_t i, std::size_t j)
    {
        if (j >= 1 && at(i, j - 1) != infinite)
            consider(i, j, at(i, j - 1) + lineOrEmpty(found_.shapes[j - 1]), Edit::Added);
    }

    static std::uint32_t lineOrEmpty(const LineShape &shape) { return shape.blank() ? emptyLineCost : lineCost; }
    std::uint32_t &at(std::size_t i, std::size_t j) { return table_.cost[i * (table_.m + 1) + j]; }
    void consider(std::size_t i, std::size_t j, std::uint32_t candidate, Edit how)
    {
        if (candidate < at(i, j)) {
            at(i, j) = candidate;
            table_.edit[i * (table_.m + 1) + j] = how;
        }
    }

    CostTable &table_;
    const Lines &expected_;
    const Lines &found_;
    const bool looseEnds_;
    const Match match_;
};

// The third step: the lines' likeness where the band needs it, then the
// costs in the band.
CostTable costTable(const Lines &expected, const Lines &found, bool looseEnds, Match match, const Band &band,
                    AlikeShapes &alike)
{
    const std::size_t n = expected.size(), m = found.size(), width = m + 1;
    CostTable table{n, m, band, std::vector<Likeness>(n * m, Likeness::Unlike),
                    std::vector<std::uint32_t>((n + 1) * width, infinite), std::vector<Edit>((n + 1) * width, Edit::Kept)};
    fillLikeness(table, expected, found, match, alike);
    CostFilling(table, expected, found, looseEnds, match).fill();
    return table;
}

// The fourth: the edits, from the table's last row back to its first.
// With loose ends the protocol ends where its last line costs least, and
// begins wherever its first line was taken. Says whether the way back ran
// along an edge of the band.
Alignment backtrace(const CostTable &table, bool looseEnds, bool &atEdge)
{
    Alignment alignment;
    const Band &band = table.band;
    std::size_t i = table.n, j = table.m;
    if (looseEnds) {
        j = band.lo(table.n);
        for (std::size_t k = band.lo(table.n); k <= band.hi(table.n); ++k)
            if (table.at(table.n, k) < table.at(table.n, j))
                j = k;
    }
    alignment.end = j;
    atEdge = false;
    while ((i > 0 || j > 0) && !(i == 0 && looseEnds)) {
        atEdge = atEdge || band.atEdge(i, j);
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

namespace {

// The first lines and the last that are the protocol's word for word are
// kept as they stand, and only what lies between them is aligned, as diff
// does: a protocol with a line deleted is then a table of a line or two,
// not of the protocol's length. Nothing when no line at either end is the
// same.
std::optional<Alignment> betweenSameEnds(const Lines &expected, const Lines &found, Match match, ShapePairs *pairs)
{
    const std::size_t n = expected.size(), m = found.size();
    std::size_t head = 0, tail = 0;
    while (head < n && head < m && expected.text[head] == found.text[head])
        ++head;
    while (tail < n - head && tail < m - head && expected.text[n - 1 - tail] == found.text[m - 1 - tail])
        ++tail;
    if (head == 0 && tail == 0)
        return std::nullopt;
    const Lines expectedMiddle{expected.text.subspan(head, n - head - tail), expected.shapes.subspan(head, n - head - tail)};
    const Lines foundMiddle{found.text.subspan(head, m - head - tail), found.shapes.subspan(head, m - head - tail)};
    Alignment whole{{}, 0, m};
    whole.steps.reserve(n + 2);
    for (std::size_t i = 0; i < head; ++i)
        whole.steps.push_back({Edit::Kept, Likeness::Same, i, i});
    if (expectedMiddle.size() == 0) {
        for (std::size_t j = 0; j < foundMiddle.size(); ++j)
            whole.steps.push_back({Edit::Added, Likeness::Unlike, head, head + j});
    } else if (foundMiddle.size() == 0) {
        for (std::size_t i = 0; i < expectedMiddle.size(); ++i)
            whole.steps.push_back({Edit::Missing, Likeness::Unlike, head + i, head});
    } else {
        for (Step step : align(expectedMiddle, foundMiddle, false, match, std::nullopt, pairs).steps) {
            step.expected += head;
            step.found += head;
            whole.steps.push_back(step);
        }
    }
    for (std::size_t k = 0; k < tail; ++k)
        whole.steps.push_back({Edit::Kept, Likeness::Same, n - tail + k, m - tail + k});
    return whole;
}

} // namespace

Alignment align(const Lines &expected, const Lines &found, bool looseEnds, Match match,
                std::optional<std::ptrdiff_t> diagonal, ShapePairs *pairs)
{
    if (!looseEnds) {
        if (std::optional<Alignment> same = identical(expected, found))
            return *same;
        if (std::optional<Alignment> withoutEnds = betweenSameEnds(expected, found, match, pairs))
            return *withoutEnds;
        if (std::optional<Alignment> diagonalOnly = sameShapesDiagonal(expected, found))
            return *diagonalOnly;
    }
    // The table in a band around the likely path (from the table's corner,
    // or from where the protocol is known to stand in the stretch), wide
    // enough for a student's added or missing lines to move the alignment
    // off it; should the way back run along the band's edge, the band was
    // too narrow there, and the table is made again twice as wide, and at
    // last whole. A damaged protocol thus costs a few times a band, not the
    // protocol's lines times the stretch's. The first band is two lines
    // either side: the likely path follows lines broken and joined, so that
    // what moves the alignment off it is a line or two deleted or added, and
    // a band widened now and then costs less than a wide one from the start
    // (bench/run's damaged reports show it, and on reports of many edits it
    // finds as few problems as wider bands). A narrow band can only miss a cheaper
    // alignment, one with fewer problems, never make a wrong line pass.
    const std::size_t n = expected.size(), m = found.size();
    constexpr std::size_t firstBand = 2;
    Band band{n, m, likelyPath(expected, found, looseEnds ? diagonal.value_or(0) : 0, looseEnds), 0};
    // With loose ends and nowhere known to centre on: the whole table.
    band.width = looseEnds && !diagonal ? 0 : firstBand;
    // What pairs of shapes are alike holds for every band tried.
    AlikeShapes alike(expected, found, pairs);
    for (;;) {
        if (band.width >= n + m)
            band.width = 0;
        bool atEdge = false;
        Alignment alignment = backtrace(costTable(expected, found, looseEnds, match, band, alike), looseEnds, atEdge);
        if (atEdge && !band.whole()) {
            band.width *= 2;
            continue;
        }
        if (looseEnds)
            trimLooseEnds(alignment, expected, found, match);
        return alignment;
    }
}
