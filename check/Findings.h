#pragma once

#include "Blocks.h"
#include "Check.h"
#include "Draws.h"
#include "Templates.h"

#include <cstddef>
#include <vector>

// Findings worked out from a stage's result, as values: the lines a
// student put beside a block, where a block's draws come from, and the
// protocols a report lacks.

// What a line of a block is found to be, and so whether it is a problem
// or a note: numbers are graded, words are not. The one place that says
// which.
enum class LineFinding {
    // Problems: a number other than the protocol's, a line missing or
    // added, two lines swapped.
    WrongNumber,
    MissingLine,
    AddedLine,
    Swapped,
    // Notes: the same numbers in other words, an empty line more or less, a
    // line broken in two or two joined.
    OtherWords,
    Blanks, // the same line but for its blanks
    MissingEmptyLine,
    AddedEmptyLine,
    Broken,
    Joined,
};

constexpr bool isProblem(LineFinding finding)
{
    return finding <= LineFinding::Swapped;
}

// Whether a page's layout may have made it, which a PDF's lines tell
// nothing of.
constexpr bool layoutMay(LineFinding finding)
{
    return finding >= LineFinding::Blanks;
}

// The blocks, each taking in the lines just before and after it in the
// shape of one of its protocol's lines: a second "L=..." above RSA's, or a
// DES row repeated, after which the shapes alone cannot tell where the
// protocol's last row is. Such a line is a line of that block the student
// added, judged as the block's own added lines are by the block's alignment
// number by number, which says which of two alike is the one added; never
// left as a note of the student's, which would let a wrong number pass.
std::vector<Block> besideLinesTaken(const ProtocolShapes &templates, const ReportLines &report, std::vector<Block> blocks);

// A line outside every block that holds numbers in the shape of a line of
// any protocol (a round's rows pasted again further down, a numbered draw
// put where a block's closing empty line was) is a problem: a number the
// alignment never compared must keep the report from being right. A run
// of them, with nothing between but lines without numbers, is one problem.
std::vector<Finding> strayProtocolLines(const ProtocolShapes &templates, const ReportLines &report,
                                        const std::vector<Block> &blocks);

// The note that says where a block's draws come from, at the report's
// line at (from 0).
Finding drawsNote(const DrawsFound &found, std::size_t at);

// A problem for each required protocol the report does not hold.
std::vector<Finding> missingRequired(const std::vector<const Command *> &required,
                                     const std::vector<const Command *> &found);
