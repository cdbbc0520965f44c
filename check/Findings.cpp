/*
 * Turns what the stages of a check worked out into Finding values with translated texts. Blocks
 * are first widened over neighbouring lines that look like their own protocol's. The lines still
 * outside every block are then scanned for protocol rows, so that scan has to be given the widened
 * blocks, or the lines just beside a block would be reported as stray. The rest words where a
 * block's draws come from and which required protocols are absent. Line positions are counted from
 * 0 inside and become counted from 1 when they enter a finding.
 */
#include "Findings.h"

#include "text/Quoted.h"
#include "text/Translate.h"

#include <algorithm>
#include <string>

namespace {

Finding note(std::size_t at, std::string_view text)
{
    return {at + 1, true, noteText(text)};
}

} // namespace

std::vector<Block> besideLinesTaken(const ProtocolShapes &templates, const ReportLines &report, std::vector<Block> blocks)
{
    // Compares only with the shapes of this block's own protocol. A blank line never matches, so
    // an empty line stops a block from growing.
    const auto protocolLike = [&](const Block &block, std::size_t i) {
        const LineShape shape = templates.shapeOf(report[i]);
        return !shape.blank() && templates.lineShapes[block.protocol].count(ProtocolShapes::shapeKey(shape)) > 0;
    };
    // The lines before a block first, as a protocol's lines above the
    // first it shows are its own more likely than the last block's, which
    // may end anywhere.
    // A line with a label whose number is gone ("M1=абв") between such a
    // line and the block is the block's too: its protocol's line, wrong.
    const auto labelled = [&](std::size_t i) {
        // The label must be 1 to 16 bytes long, counted in bytes and not letters: "M1=абв" has its
        // '=' at 2 and passes, "=5" does not.
        const std::string_view line = report[i];
        const std::size_t equals = line.find('=');
        return equals != std::string_view::npos && equals > 0 && equals <= 16;
    };
    // Blocks must come in the report's order. This pass moves only the beginnings, each no further
    // up than the end of the block before, so two blocks never claim the same line.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::size_t lower = b > 0 ? blocks[b - 1].end : 0;
        std::size_t &begin = blocks[b].begin;
        for (;;) {
            if (begin > lower && protocolLike(blocks[b], begin - 1))
                --begin;
            else if (begin > lower + 1 && labelled(begin - 1) && protocolLike(blocks[b], begin - 2))
                begin -= 2;
            else
                break;
        }
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::size_t upper = b + 1 < blocks.size() ? blocks[b + 1].begin : report.size();
        while (blocks[b].end < upper && protocolLike(blocks[b], blocks[b].end))
            ++blocks[b].end;
    }
    return blocks;
}

std::vector<Finding> strayProtocolLines(const ProtocolShapes &templates, const ReportLines &report,
                                        const std::vector<Block> &blocks)
{
    // Unlike the test for a block's neighbours, this accepts the shape of any protocol, but only
    // with a number in it: words alone are never a stray line.
    const auto protocolShaped = [&](const LineShape &shape) {
        if (shape.blank() || shape.numberCount == 0)
            return false;
        const std::uint64_t key = ProtocolShapes::shapeKey(shape);
        return std::any_of(templates.lineShapes.begin(), templates.lineShapes.end(),
                           [key](const auto &shapes) { return shapes.count(key) > 0; });
    };
    // The stray lines, each with the line after it when the two are one
    // (a row a page's layout broke in two); those with nothing between but
    // lines without numbers are one run, pasted at once.
    struct Stray {
        std::size_t first, last; // the first line and the last, from 0
        std::string text;
    };
    std::vector<std::vector<Stray>> runs;
    // Adds a stray line to the last run when no line between them holds a number, else to a new
    // run. An empty run at the back means the last one was closed, and it is filled before another
    // is added.
    const auto take = [&](Stray stray) {
        const bool sameRun = !runs.empty() && !runs.back().empty() && [&] {
            for (std::size_t i = runs.back().back().last + 1; i < stray.first; ++i)
                if (!report[i].empty() && templates.shapeOf(report[i]).numberCount != 0)
                    return false;
            return true;
        }();
        if (!sameRun && (runs.empty() || !runs.back().empty()))
            runs.emplace_back();
        runs.back().push_back(std::move(stray));
    };
    // The lines from first to before last, none of a block: each that is a
    // protocol's line, alone or with the next.
    const auto strayIn = [&](std::size_t first, std::size_t last) {
        // A line is tried alone first and joined to the next only if that fails. The test i + 1 <
        // last keeps it from being joined to a block's first line.
        for (std::size_t i = first; i < last; ++i) {
            const std::string_view line = report[i];
            if (line.empty())
                continue;
            const LineShape shape = templates.shapeOf(line);
            if (shape.numberCount == 0)
                continue;
            if (protocolShaped(shape)) {
                take({i, i, std::string(line)});
            } else if (i + 1 < last && !report[i + 1].empty()) {
                std::string joined = std::string(line) + " " + std::string(report[i + 1]);
                if (protocolShaped(templates.shapeOf(joined))) {
                    take({i, i + 1, std::move(joined)});
                    // The second half is already part of this stray, so it is skipped and not
                    // tried again by itself.
                    ++i;
                }
            }
        }
        if (!runs.empty() && !runs.back().empty())
            runs.emplace_back(); // a block between ends a run
    };
    std::size_t from = 0;
    for (const Block &block : blocks) {
        if (block.begin > from)
            strayIn(from, block.begin);
        // The maximum keeps from moving forward even if a block ends before an earlier one does,
        // so no line is scanned twice.
        from = std::max(from, block.end);
    }
    strayIn(from, report.size());
    std::vector<Finding> findings;
    // A run gives one problem at its first line, however long it is. An empty run, left by the
    // closing of the last one, gives none.
    for (const std::vector<Stray> &run : runs) {
        if (run.size() == 1)
            findings.push_back({run.front().first + 1, false,
                                fill(tr("a protocol's line outside the protocols: {1}"), {quotedLine(run.front().text)})});
        else if (!run.empty())
            findings.push_back({run.front().first + 1, false,
                                fill(trn("{1} line of a protocol outside the protocols, {2} to {3}",
                                         "{1} lines of a protocol outside the protocols, {2} to {3}", run.size()),
                                     {std::to_string(run.size()), quotedLine(run.front().text), quotedLine(run.back().text)})});
    }
    return findings;
}

// The note that says where a block's draws come from.
Finding drawsNote(const DrawsFound &found, std::size_t at)
{
    const std::vector<const Command *> &clicks = found.clicks;
    // True for an empty list as well, so clicks.front() may be read only where the list is known
    // to hold something: findDraws tries later places from one click up, but restarts from none.
    const bool sameClicks =
        std::all_of(clicks.begin(), clicks.end(), [&](const Command *c) { return c == clicks.front(); });
    std::string list;
    for (const Command *click : clicks)
        list += std::string(list.empty() ? "" : ", ") + std::string(click->caption);
    const std::string count = std::to_string(clicks.size());
    switch (found.from) {
    case DrawsFound::From::LaterClicks:
        if (sameClicks)
            return note(at, fill(trn("the draws are those of a fresh start after {1} more {2} click than the report "
                                     "shows before this block (taken back with undo?)",
                                     "the draws are those of a fresh start after {1} more {2} clicks than the report "
                                     "shows before this block (taken back with undo?)",
                                     clicks.size()),
                                 {count, clicks.front()->caption}));
        return note(at, fill(tr("the draws are those of a fresh start after more clicks ({1}) than the report shows "
                                "before this block (taken back with undo?)"),
                             {list}));
    case DrawsFound::From::Restart:
        // Has to come before the test of sameClicks, which an empty list passes and which then
        // reads the first click.
        if (clicks.empty())
            return note(at, tr("the draws are those of the program started again just before this block"));
        if (sameClicks)
            return note(at, fill(trn("the draws are those of the program started again just before this block, then "
                                     "{1} {2} click",
                                     "the draws are those of the program started again just before this block, then "
                                     "{1} {2} clicks",
                                     clicks.size()),
                                 {count, clicks.front()->caption}));
        return note(at, fill(tr("the draws are those of the program started again just before this block, then the "
                                "clicks {1}"),
                             {list}));
    // Leaves the switch for the return below, the only text that uses earlierLine.
    case DrawsFound::From::EarlierBlock:
        break;
    }
    return note(at, fill(tr("the draws repeat those of the block at line {1} (the program started again, or the "
                            "block copied)"),
                         {std::to_string(found.earlierLine + 1)}));
}

std::vector<Finding> missingRequired(const std::vector<const Command *> &required,
                                     const std::vector<const Command *> &found)
{
    std::vector<Finding> findings;
    for (const Command *command : required)
        if (std::find(found.begin(), found.end(), command) == found.end())
            findings.push_back({0, false, fill(tr("no {1} protocol, which is required"), {command->caption})});
    return findings;
}
