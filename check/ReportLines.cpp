#include "ReportLines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

ReportLines::ReportLines(std::string_view text) : text_(text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    // Room for a line in every four bytes, taken at once: grown one by one,
    // the starts took up to twice their room. A text of shorter lines grows
    // it as it goes; one of empty lines in runs takes far less, and what is
    // left over is given back at the end.
    starts_.reserve(text.size() / 4 + 2);
    // How many lines of nothing but blanks stand just before the line read.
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
    const char *const begin = text.data(), *const stop = begin + text.size();
    const auto next = [stop](const char *from, char c) {
        const void *found = std::memchr(from, c, static_cast<std::size_t>(stop - from));
        return found ? static_cast<const char *>(found) : stop;
    };
    const char *cr = next(begin, '\r'), *lf = next(begin, '\n');
    for (const char *start = begin; start < stop;) {
        const char *const end = std::min(cr, lf);
        const char *first = start; // the first byte other than a blank
        while (first < end && isBlank(*first))
            ++first;
        if (first != end) {
            if (blanks != 0)
                endRun();
            starts_.push_back(static_cast<std::uint32_t>(start - begin));
        } else if (++blanks <= fewestInARun) {
            starts_.push_back(static_cast<std::uint32_t>(start - begin));
        }
        ++size_;
        start = end == stop ? end : end + (end == cr && end + 1 < stop && end[1] == '\n' ? 2 : 1);
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
    }
    endRun();
    starts_.push_back(static_cast<std::uint32_t>(text.size()));
    if (constexpr std::size_t small = 4096; starts_.capacity() > 2 * starts_.size() + small)
        starts_.shrink_to_fit();
}

bool ReportLines::holds(std::size_t first, std::span<const std::string_view> lines) const
{
    if (first + lines.size() > size_)
        return false;
    const std::size_t from = slotOf(first), to = slotOf(first + lines.size());
    if (from != blank && to != blank) {
        const char *at = text_.data() + starts_[from];
        const char *const end = text_.data() + starts_[to];
        bool written = true;
        for (const std::string_view line : lines) {
            const auto size = static_cast<std::ptrdiff_t>(line.size());
            written = end - at > size && at[size] == '\n' && std::memcmp(at, line.data(), line.size()) == 0
                      && (line.empty() || !isBlank(line.back()));
            if (!written)
                break;
            at += size + 1;
        }
        if (written)
            return at == end;
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!holds(first + i, lines[i]))
            return false;
    return true;
}

std::size_t ReportLines::slotAfterRuns(std::size_t line) const
{
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), line,
                                        [](std::size_t at, const BlankRun &run) { return at < run.line; });
    const BlankRun &run = *(after - 1); // the last that begins at the line or before it
    return line < run.line + run.count ? blank : line - run.shift;
}

void ShapedLines::reach(std::size_t last)
{
    // Room for the stretches of a few protocols at once, so that a report's
    // first lines are not copied as the room grows; taken only when a
    // stretch is first asked for, as most reports' blocks need none.
    if (constexpr std::size_t room = 512; text_.capacity() == 0) {
        text_.reserve(std::min(room, report_.size()));
        shapes_.reserve(text_.capacity());
    }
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
