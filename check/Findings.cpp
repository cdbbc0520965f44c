/*
 * Turns what the block and draw searches found into findings for the reader of a check. One
 * function walks outward from the blocks over the lines that no block holds, one words the result
 * of the draw search as a note, and one compares two lists of commands. They keep no state between
 * calls. Line indexes count from 0 on the way in and from 1 in a finding, where 0 stands for no
 * line at all.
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

// A line just before or after a block, in the shape of one of its
// protocol's lines, is a line of that block the student added, a
// second "L=..." above RSA's or a row repeated after DES's last: judged
// as the block's own added lines are, and never left as a note of the
// student's, which would let a wrong number pass.
std::vector<Finding> addedBesideBlocks(const ProtocolShapes &templates, const ReportLines &report, const std::vector<Block> &blocks)
{
    std::vector<Finding> findings;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block &block = blocks[b];
        const std::unordered_set<std::uint64_t> &shapes = templates.lineShapes[block.protocol];
        const auto protocolLike = [&](std::size_t i) {
            const LineShape shape = templates.shapeOf(report[i]);
            return !shape.blank() && shapes.count(ProtocolShapes::shapeKey(shape)) > 0;
        };
        // The walk stays between the neighbouring blocks, so it takes no line that belongs to one
        // of them. This needs the blocks in the order of the report, with end one past a block's
        // last line.
        const std::size_t lower = b > 0 ? blocks[b - 1].end : 0;
        const std::size_t upper = b + 1 < blocks.size() ? blocks[b + 1].begin : report.size();
        for (std::size_t i = block.begin; i > lower && protocolLike(i - 1); --i)
            findings.push_back({i, false, fill(tr("added line: {1}"), {quotedLine(report[i - 1])})});
        for (std::size_t i = block.end; i < upper && protocolLike(i); ++i)
            findings.push_back({i + 1, false, fill(tr("added line: {1}"), {quotedLine(report[i])})});
    }
    return findings;
}

// The note that says where a block's draws come from.
Finding drawsNote(const DrawsFound &found, std::size_t at)
{
    const std::vector<const Command *> &clicks = found.clicks;
    // Also true of an empty list, since the comparison is then not run at all. front() below
    // therefore needs a list with a click in it: findDraws looks for later clicks from one click
    // up, and a restart is asked for none first.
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
        // Has to come before the sameClicks case, which an empty list would enter too and then
        // read front() of nothing.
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
    // Commands are compared by address, so both lists must point into the same table; an equal
    // command held elsewhere would count as missing. A command required twice and not found is
    // reported twice.
    for (const Command *command : required)
        if (std::find(found.begin(), found.end(), command) == found.end())
            findings.push_back({0, false, fill(tr("no {1} protocol, which is required"), {command->caption})});
    return findings;
}
