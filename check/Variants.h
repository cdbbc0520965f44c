#pragma once

#include "Blocks.h"
#include "Check.h"
#include "Templates.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Which variant's protocol each block is: what its lines state of it, and
// which of those the most of its lines agree with.

// A block's variant, and the report's line that shows it.
struct Chosen {
    std::int32_t variant;
    std::size_t line; // where the variant is shown, or none
};

// What the block's lines state of its variant: each variant stated, in
// the protocol's modulus, with the number of lines that state it and the
// first of them.
struct Reading {
    std::int64_t variant;
    std::size_t lines;
    std::size_t first;
};

// Each block's variant: of those its lines state (the three stated most)
// and the student's, the one whose protocol agrees with most of its
// lines, the student's of equals; so one mistyped line is one finding.
std::vector<Chosen> chooseVariants(const ProtocolShapes &templates, const ReportLines &report, const std::vector<Block> &blocks,
                                   std::optional<std::int32_t> student);

// The report's variant as its protocols show it, and the findings that
// judge it: another variant than the student's, a block of another
// variant than the rest, the window's own variant with no student's given.
struct JudgedVariant {
    std::optional<ShownVariant> shown;
    std::vector<Finding> findings;
};
// The report's variant is its first block's that shows it whole (RSA's),
// else its first block's that shows it reduced (DES's, modulo 256); a
// block of another variant, or a report of another variant than the
// student's, is one finding.
JudgedVariant judgeVariants(const ProtocolShapes &templates, const std::vector<Block> &blocks,
                            const std::vector<Chosen> &chosen, std::optional<std::int32_t> student,
                            CheckOptions::VariantGiven variantGiven);
