#include "Blocks.h"

#include "Align.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

std::uint64_t hashOf(std::span<const LineShape> shapes)
{
    std::uint64_t hash = 0;
    for (const LineShape &shape : shapes)
        hash = (hash * hashBase + shape.shape) * hashBase + shape.numbers;
    return hash;
}

// Whether the stretch could show enough of the protocol's lines to be a
// block of it, told from the stretch's shapes before the alignment is
// worked out: a bound from above, the protocol's lines that have a line of
// their shape in it, or two that join into it, or one alike. A report of a
// signpost line again and again would otherwise be aligned in full at each,
// in time growing with the square of its length.
bool enoughLinesMayShow(const Run &protocol, const Lines &stretch, ShapePairs *pairs)
{
    const auto key = ShapePairs::Shape::of;
    std::unordered_map<ShapePairs::Shape, std::size_t, ShapePairs::Shape::Hash> distinct; // a line of each shape
    std::unordered_set<std::uint64_t> joinedShapes;
    for (std::size_t j = 0; j < stretch.size(); ++j) {
        const LineShape &shape = stretch.shapes[j];
        if (shape.blank())
            continue;
        distinct.try_emplace(key(shape), j);
        if (j + 1 < stretch.size() && !stretch.shapes[j + 1].blank())
            joinedShapes.insert(joined(shape, stretch.shapes[j + 1]).shape * hashBase
                                + shape.shapeLength + stretch.shapes[j + 1].shapeLength);
    }
    std::size_t may = 0;
    for (std::size_t i = 0; i < protocol.lines.size() && may < fewestLinesOfABlock; ++i) {
        const LineShape &want = protocol.shapes[i];
        if (want.blank())
            continue;
        bool shown = distinct.count(key(want)) != 0 || joinedShapes.count(want.shape * hashBase + want.shapeLength) != 0;
        for (auto at = distinct.begin(); !shown && at != distinct.end(); ++at) {
            const std::size_t j = at->second;
            shown = rememberedAlike(pairs, key(want), at->first, [&] {
                return alikeShapes({protocol.lines[i], want, {}}, {stretch.text[j], stretch.shapes[j], {}});
            });
        }
        may += shown ? 1 : 0;
    }
    return may >= fewestLinesOfABlock;
}

// The block that the signpost at line at stands in, if enough of its
// protocol's lines stand around it.
std::optional<Block> blockAround(const ProtocolShapes &templates, ShapedLines &report, std::size_t at,
                                 const ProtocolShapes::Signpost &signpost, std::size_t from, ShapePairs *pairs)
{
    const Run &protocol = templates.protocols[signpost.protocol];
    const std::size_t length = protocol.lines.size();
    // The protocol as the program prints it, maybe without the empty
    // lines it ends with at the end of the report.
    if (at >= from + signpost.position) {
        const std::size_t begin = at - signpost.position;
        std::size_t shown = length;
        while (shown > 0 && begin + shown > report.size() && protocol.shapes[shown - 1].blank())
            --shown;
        bool same = begin + shown <= report.size();
        const Lines lines = same ? report.stretch(begin, begin + shown) : Lines{};
        for (std::size_t p = 0; same && p < shown; ++p)
            same = protocol.shapes[p].shape == lines.shapes[p].shape
                   && protocol.shapes[p].shapeLength == lines.shapes[p].shapeLength;
        if (same) {
            Block block{signpost.protocol, begin, begin + shown, std::vector<std::size_t>(length, none),
                        hashOf(lines.shapes)};
            for (std::size_t p = 0; p < shown; ++p)
                block.shownAt[p] = begin + p;
            return block;
        }
    }
    // Else the protocol aligned with the lines around the signpost, up to
    // where another protocol's signpost, or this one's again, shows that
    // the next block begins.
    const std::size_t first = std::max(from, at > signpost.position + leadingSlack
                                                 ? at - signpost.position - leadingSlack
                                                 : std::size_t{0});
    std::size_t last = std::min(report.size(), at + 2 * length + leadingSlack);
    std::size_t reached = signpost.position;
    std::size_t reachedLine = at;
    LineShape reachedAt = report.shape(at);
    for (std::size_t j = at + 1; j < last; ++j) {
        const LineShape shape = report.shape(j);
        const ProtocolShapes::Signpost *next = templates.signpost(shape);
        const bool same = next && next->protocol == signpost.protocol;
        // The signpost just reached again, word for word and number for
        // number, is that line repeated, not the next click's; the one
        // before it, on the very next line, is the two swapped.
        const bool repeated = same && next->position == reached && sameShape(shape, reachedAt) && sameNumbers(shape, reachedAt);
        const bool swapped = same && next->position + 1 == reached && reachedLine + 1 == j;
        if (next && !repeated && !swapped && (!same || next->position <= reached)) {
            last = j;
            break;
        }
        if (next && !swapped) {
            reached = next->position;
            reachedAt = shape;
            reachedLine = j;
        }
    }
    const Lines stretch = report.stretch(first, last);
    if (!enoughLinesMayShow(protocol, stretch, pairs))
        return {};
    const Alignment alignment =
        align(protocol.view(), stretch, true, Match::Shapes,
              static_cast<std::ptrdiff_t>(at - first) - static_cast<std::ptrdiff_t>(signpost.position), pairs);
    Block block{signpost.protocol, first + alignment.first, first + alignment.end, std::vector<std::size_t>(length, none),
                hashOf(stretch.shapes.subspan(alignment.first, alignment.end - alignment.first))};
    std::size_t shown = 0;
    for (const Step &step : alignment.steps) {
        if (step.edit == Edit::Kept || step.edit == Edit::Broken) {
            block.shownAt[step.expected] = first + step.found;
            if (!protocol.shapes[step.expected].blank())
                ++shown;
        }
    }
    // The signpost's line is the one the block stands around, or that line
    // repeated, which the shapes alone cannot tell from it.
    const std::size_t signpostAt = block.shownAt[signpost.position];
    const bool atSignpost = signpostAt == at || (signpostAt != none && report.text(signpostAt) == report.text(at));
    if (shown < fewestLinesOfABlock || !atSignpost)
        return {};
    return block;
}

} // namespace

std::vector<Block> findBlocks(const ProtocolShapes &templates, const ReportLines &lines, ShapePairs *pairs)
{
    // No block reaches further back from its signpost than the longest
    // protocol and the slack before it.
    std::size_t longest = 0;
    for (const Run &protocol : templates.protocols)
        longest = std::max(longest, protocol.lines.size());
    const std::size_t lookBack = longest + leadingSlack;

    ShapedLines report(templates, lines);
    std::vector<Block> blocks;
    std::size_t from = 0;
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (i < from)
            continue;
        report.forget(std::max(from, i > lookBack ? i - lookBack : 0));
        const ProtocolShapes::Signpost *signpost = templates.signpost(report.shape(i));
        if (!signpost)
            continue;
        if (std::optional<Block> block = blockAround(templates, report, i, *signpost, from, pairs)) {
            from = block->end;
            i = from - 1;
            blocks.push_back(std::move(*block));
        }
    }
    return blocks;
}
