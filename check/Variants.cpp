/*
 * Settles which variant each block of a report was worked for, then whether the blocks agree with
 * each other and with the student. chooseVariants gathers the variants a block's lines state,
 * reruns the command for the likeliest and keeps the one that matches best. judgeVariants takes
 * that result, which must have one entry for each block in the same order, picks one block as the
 * source of the report's variant and measures the others against it. Only commands with traits
 * enter templates.commands, so the traits are dereferenced without a check.
 */
#include "Variants.h"

#include "text/Translate.h"

#include <algorithm>
#include <numeric>

namespace {

// Returns the variants the block states, the most often stated first. The caller must have made
// sure that traits.readVariant is set.
std::vector<Reading> readings(const ProtocolShapes &templates, const ReportLines &report, const Block &block)
{
    const ProtocolTraits &traits = *templates.commands[block.protocol]->traits;
    std::vector<Reading> found;
    for (const std::size_t p : traits.variantLines) {
        // A protocol line the block does not show has nothing to read.
        if (p >= block.shownAt.size() || block.shownAt[p] == none)
            continue;
        // Read as the program writes it, without the blanks a student may add.
        std::string line(report[block.shownAt[p]]);
        std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
        const auto reading = traits.readVariant(p, line);
        if (!reading)
            continue;
        // Reduced before counting, so that 97 and 353 count as one variant modulo 256.
        const std::int64_t variant = reduced(reading->variant, traits.variantModulus);
        // Only a variant shown whole can be out of range, as a mistyped number may be; a reduced
        // one already lies from 0 to modulus - 1.
        if (traits.variantModulus == 0 && (variant < smallestVariant || variant > largestVariant))
            continue;
        const auto same = std::find_if(found.begin(), found.end(), [&](const Reading &r) { return r.variant == variant; });
        if (same == found.end())
            found.push_back({variant, 1, block.shownAt[p]});
        else
            ++same->lines;
    }
    // Stable, so variants stated equally often stay in the order the protocol's lines gave them,
    // which decides who survives the caller's cut to three.
    std::stable_sort(found.begin(), found.end(), [](const Reading &a, const Reading &b) { return a.lines > b.lines; });
    return found;
}

// How many of the block's lines are those of the variant's protocol.
std::size_t agreement(const ProtocolShapes &templates, const ReportLines &report, const Block &block, std::int32_t variant)
{
    // A full run of the command, which is why the candidates are few. Only texts are compared, so
    // no shapes are worked out.
    const Run run = simulate(*templates.commands[block.protocol], Generator{}, variant, Shapes::Later);
    std::size_t same = 0;
    for (std::size_t p = 0; p < block.shownAt.size() && p < run.lines.size(); ++p)
        if (block.shownAt[p] != none && report[block.shownAt[p]] == run.lines[p])
            ++same;
    return same;
}

} // namespace

// Each block's variant: of those its lines state (the three stated most)
// and the student's, the one whose protocol agrees with most of its
// lines, the student's of equals; so one mistyped line is one finding.
std::vector<Chosen> chooseVariants(const ProtocolShapes &templates, const ReportLines &report, const std::vector<Block> &blocks,
                                   std::optional<std::int32_t> student)
{
    constexpr std::size_t mostCandidates = 3;
    std::vector<Chosen> chosen;
    for (const Block &block : blocks) {
        const ProtocolTraits &traits = *templates.commands[block.protocol]->traits;
        const std::int32_t modulus = traits.variantModulus;
        // Modulo 1 all variants are the same, and without readVariant none can be read. The line
        // none makes judgeVariants pass the block by.
        if (modulus == 1 || !traits.readVariant) {
            chosen.push_back({student.value_or(defaultVariant), none});
            continue;
        }
        std::vector<Reading> candidates = readings(templates, report, block);
        if (candidates.size() > mostCandidates)
            candidates.resize(mostCandidates);
        const bool hasOwn = student.has_value();
        const std::int64_t own = hasOwn ? reduced(*student, modulus) : 0;
        // The student's variant competes even when no line states it, as a candidate with no lines
        // of its own, so up to four may be tried.
        if (hasOwn && std::none_of(candidates.begin(), candidates.end(), [&](const Reading &r) { return r.variant == own; }))
            candidates.push_back({own, 0, none});
        // No line states a variant and no student's is known.
        if (candidates.empty()) {
            chosen.push_back({student.value_or(defaultVariant), none});
            continue;
        }
        // best points into candidates, so the vector must not change from here on.
        const Reading *best = &candidates.front();
        // A lone candidate wins without a run.
        if (candidates.size() > 1) {
            std::size_t bestScore = 0;
            for (const Reading &candidate : candidates) {
                const std::size_t score = agreement(templates, report, block, static_cast<std::int32_t>(candidate.variant));
                // Without a student's variant, equals leave the one stated more often. With it, 97
                // stated by five lines and the student's 12 by none, both agreeing with 40 lines,
                // give 12.
                if (score > bestScore || (score == bestScore && hasOwn && candidate.variant == own)) {
                    best = &candidate;
                    bestScore = score;
                }
            }
        }
        const bool isOwn = hasOwn && best->variant == own;
        const auto line = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const Reading &r) { return r.variant == best->variant && r.first != none; });
        // The student's variant is given back unreduced: for 353 modulo 256 the candidate is 97,
        // but the block gets 353.
        chosen.push_back({static_cast<std::int32_t>(isOwn ? *student : best->variant),
                          line == candidates.end() ? none : line->first});
    }
    return chosen;
}

// The report's variant is its first block's that shows it whole (RSA's),
// else its first block's that shows it reduced (DES's, modulo 256); a
// block of another variant, or a report of another variant than the
// student's, is one finding.
JudgedVariant judgeVariants(const ProtocolShapes &templates, const std::vector<Block> &blocks,
                            const std::vector<Chosen> &chosen, std::optional<std::int32_t> student,
                            CheckOptions::VariantGiven variantGiven)
{
    JudgedVariant judged;
    const auto traitsOf = [&](const Block &block) -> const ProtocolTraits & {
        return *templates.commands[block.protocol]->traits;
    };
    std::size_t source = none;
    // The first pass takes only modulus 0, the second only moduli above 1, so a later block that
    // shows its variant whole goes before an earlier one that shows it reduced. The inner loop
    // stops at the first found.
    for (const bool whole : {true, false}) {
        for (std::size_t b = 0; b < blocks.size() && source == none; ++b) {
            const std::int32_t modulus = traitsOf(blocks[b]).variantModulus;
            if ((whole ? modulus == 0 : modulus > 1) && chosen[b].line != none)
                source = b;
        }
    }
    // No block shows a variant: shown stays empty and there are no findings.
    if (source == none)
        return judged;
    const std::int32_t modulus = traitsOf(blocks[source]).variantModulus;
    const ShownVariant shown{static_cast<std::int32_t>(reduced(chosen[source].variant, modulus)), modulus};
    const std::size_t sourceLine = chosen[source].line;
    // Compared only as far as the protocol shows it: a student's 353 fits a shown 97 modulo 256.
    // Findings count lines from 1, the report's index from 0.
    if (student && !sameVariant(shown.variant, *student, modulus)) {
        const char *pattern = modulus > 1 ? tr("the protocols are variant {1}'s modulo {3}; the student's variant is {2}")
                                          : tr("the protocols are variant {1}'s; the student's variant is {2}");
        judged.findings.push_back(
            {sourceLine + 1, false,
             fill(pattern, {std::to_string(shown.variant), std::to_string(*student), std::to_string(modulus)})});
    } else if (!student && shown.variant == defaultVariant) {
        const char *pattern =
            variantGiven == CheckOptions::VariantGiven::ByOption
                ? tr("the protocols are variant {1}'s, which the window works without --variant; no variant "
                     "of the student's is given to tell whether it is theirs")
                : tr("the protocols are variant {1}'s, which the page and the window work until another is "
                     "chosen; no variant of the student's is given (the field {2} or a roster) to tell "
                     "whether it is theirs");
        judged.findings.push_back(
            {sourceLine + 1, true, noteText(fill(pattern, {std::to_string(defaultVariant), "«Вариант для всех»"}))});
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::int32_t own = traitsOf(blocks[b]).variantModulus;
        if (b == source || own == 1 || chosen[b].line == none)
            continue;
        // Two variants shown modulo their own moduli agree modulo both.
        const std::int32_t common = own == 0 ? modulus : modulus == 0 ? own : std::gcd(own, modulus);
        // The chosen variant may be the student's unreduced one, so it is reduced again for the
        // message.
        if (!sameVariant(chosen[b].variant, shown.variant, common))
            judged.findings.push_back({chosen[b].line + 1, false,
                                       fill(tr("this protocol is of {1}, while the one at line {2} is of {3}"),
                                            {variantText(reduced(chosen[b].variant, own), own),
                                             std::to_string(sourceLine + 1), variantText(shown.variant, modulus)})});
    }
    judged.shown = shown;
    return judged;
}
