#include "ReportLines.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// How many times c stands in text, counted a run of 240 bytes at a time in
// a byte each, which the compiler does sixteen bytes a step: std::count's
// count of 64 bits unpacks every step's sixteen to them, at twice the cost.
std::size_t countOf(std::string_view text, char c)
{
    constexpr std::size_t run = 240; // 15 x 16: no byte counts past 255
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += run) {
        const std::string_view piece = text.substr(at, run);
        std::uint8_t inPiece = 0;
        for (const char byte : piece)
            inPiece = static_cast<std::uint8_t>(inPiece + (byte == c ? 1 : 0));
        count += inPiece;
    }
    return count;
}

// How many line ends the text has, CR LF counted once.
std::size_t lineEnds(std::string_view text)
{
    const std::size_t feeds = countOf(text, '\n');
    if (text.find('\r') == std::string_view::npos)
        return feeds;
    std::size_t returns = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        returns += text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n') ? 1 : 0;
    return feeds + returns;
}

} // namespace

ReportLines::ReportLines(std::string_view text) : text_(text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    // As many as there are line ends, counted first (grown one by one, the
    // starts took up to twice their room), but for a text of lines shorter
    // than four bytes on average, which is one of empty lines in runs, or
    // grows its room as it goes.
    starts_.reserve(std::min(lineEnds(text), text.size() / 4) + 2);
    // The lines of blanks at most before the line read, from the first.
    std::size_t blanks = 0;
    const auto endRun = [&] {
        if (blanks >= fewestInARun) {
            // Its first line's slot stands for the run; the others were not kept.
            starts_.resize(starts_.size() - fewestInARun + 1);
            const std::size_t before = runs_.empty() ? 0 : runs_.back().shift;
            runs_.push_back({size_ - blanks, blanks, before + blanks - 1});
        }
        blanks = 0;
    };
    // The next CR and LF, each found again only once passed.
    std::size_t start = 0, cr = text.find('\r'), lf = text.find('\n');
    while (start < text.size()) {
        const std::size_t end = std::min({cr, lf, text.size()});
        const bool blankLine = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start),
                                           text.begin() + static_cast<std::ptrdiff_t>(end), isBlank);
        if (!blankLine)
            endRun();
        if (!blankLine || ++blanks <= fewestInARun)
            starts_.push_back(static_cast<std::uint32_t>(start));
        ++size_;
        start = end == text.size() ? end : end + (end == cr && lf == end + 1 ? 2 : 1);
        if (cr < start)
            cr = text.find('\r', start);
        if (lf < start)
            lf = text.find('\n', start);
    }
    endRun();
    starts_.push_back(static_cast<std::uint32_t>(text.size()));
}

std::size_t ReportLines::slotAfterRuns(std::size_t line) const
{
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), line,
                                        [](std::size_t at, const BlankRun &run) { return at < run.line; });
    const BlankRun &run = *(after - 1); // the last that begins at the line or before it
    return line < run.line + run.count ? blank : line - run.shift;
}

ShapedLines::ShapedLines(const ProtocolShapes &templates, const ReportLines &report)
    : templates_(templates), report_(report)
{
    // Room for the stretches of a few protocols at once, so that a report's
    // first lines are not copied as the room grows.
    constexpr std::size_t room = 512;
    text_.reserve(std::min(room, report.size()));
    shapes_.reserve(text_.capacity());
}

void ShapedLines::reach(std::size_t last)
{
    for (std::size_t line = first_ + text_.size(); line < last; ++line) {
        text_.push_back(report_[line]);
        shapes_.push_back(templates_.shapeOf(text_.back()));
    }
}

Lines ShapedLines::stretch(std::size_t first, std::size_t last)
{
    if (first < first_) {
        text_.clear();
        shapes_.clear();
        first_ = first;
    }
    reach(last);
    const std::size_t from = first - first_, count = last - first;
    return {std::span<const std::string_view>(text_).subspan(from, count),
            std::span<const LineShape>(shapes_).subspan(from, count)};
}

LineShape ShapedLines::shape(std::size_t line)
{
    if (line < first_)
        return templates_.shapeOf(report_[line]);
    reach(line + 1);
    return shapes_[line - first_];
}

void ShapedLines::forget(std::size_t line)
{
    if (line <= first_)
        return;
    const std::size_t behind = std::min(line - first_, text_.size());
    // Only when at least half of the lines kept are behind: each line is
    // then moved as few times as it is kept, on average.
    if (2 * behind < text_.size())
        return;
    text_.erase(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(behind));
    shapes_.erase(shapes_.begin(), shapes_.begin() + static_cast<std::ptrdiff_t>(behind));
    first_ = text_.empty() ? line : first_ + behind;
}
