#pragma once

#include "AlikeShapes.h"
#include "ReportLines.h"
#include "Templates.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Recognising the protocols in a report by their shapes, the first stage of
// a check: what the later ones compare, line by line.

// A protocol found in the report: its lines [begin, end), and for each line
// of the protocol the report's line that shows it, or none.
struct Block {
    std::size_t protocol;
    std::size_t begin;
    std::size_t end;
    std::vector<std::size_t> shownAt;
    // The shapes and numbers of its lines, one after another, hashed: the
    // same for two blocks of the same text but for blanks.
    std::uint64_t lineHash = 0;
};

// Protocols are found by their whole shape: a signpost line suggests a
// block, and it is one when enough of the protocol's lines stand around
// it in order, whatever became of its first line. Alignments take what pairs
// of shapes are alike from pairs and add to it, when given.
std::vector<Block> findBlocks(const ProtocolShapes &templates, const ReportLines &report, ShapePairs *pairs = nullptr);
