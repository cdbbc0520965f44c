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

// A line just before or after a block, in the shape of one of its
// protocol's lines, is a line of that block the student added, a second
// "L=..." above RSA's or a row repeated after DES's last: a problem, as the
// block's own added lines are, and never left as a note of the student's,
// which would let a wrong number pass.
std::vector<Finding> addedBesideBlocks(const ProtocolShapes &templates, const Lines &report, const std::vector<Block> &blocks);

// The note that says where a block's draws come from, at the report's
// line at (from 0).
Finding drawsNote(const DrawsFound &found, std::size_t at);

// A problem for each required protocol the report does not hold.
std::vector<Finding> missingRequired(const std::vector<const Command *> &required,
                                     const std::vector<const Command *> &found);
