#include "Check.h"

#include "Align.h"
#include "Likeness.h"
#include "Lines.h"
#include "Templates.h"
#include "Blocks.h"
#include "Canonical.h"
#include "Draws.h"
#include "Findings.h"
#include "Variants.h"
#include "Titles.h"
#include "log/Logs.h"
#include "pubkey/Generator.h"
#include "text/CaseFolding.h"
#include "text/Quoted.h"
#include "text/RunningLines.h"
#include "text/Translate.h"
#include "text/Ascii.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <unordered_map>

namespace {

class OneReport {
public:
    OneReport(const ProtocolShapes &templates, ShapePairs &pairs, const ReportLines &lines,
              const CanonicalText &canonical, const CheckOptions &options)
        : templates_(templates), pairs_(pairs), lines_(lines), canonical_(canonical), options_(options)
    {
    }

    ReportCheck run()
    {
        ReportCheck result;
        const std::vector<Block> blocks = besideLinesTaken(templates_, lines_, findBlocks(templates_, lines_, &pairs_));
        if (blocks.empty()) {
            result.trouble = tr("holds no protocol");
            return result;
        }
        result.studentVariant = options_.studentVariant ? options_.studentVariant : variantFromTitle(blocks.front());
        const std::vector<Chosen> chosen = chooseVariants(templates_, lines_, blocks, result.studentVariant);
        JudgedVariant judged = judgeVariants(templates_, blocks, chosen, result.studentVariant, options_.variantGiven);
        result.variant = judged.shown;
        append(std::move(judged.findings));
        checkBlocks(blocks, chosen);
        append(strayProtocolLines(templates_, lines_, blocks));
        std::uint64_t fingerprint = 0;
        bool variantMatters = false;
        for (const Block &block : blocks) {
            const Command &command = *templates_.commands[block.protocol];
            result.protocols.push_back(&command);
            variantMatters = variantMatters || command.traits->variantModulus != 1;
            fingerprint = fingerprint * hashBase + block.lineHash;
        }
        result.fingerprint = variantMatters ? fingerprint | 1 : 0;
        append(missingRequired(options_.required, result.protocols));
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });
        result.findings = std::move(findings_);
        result.protocolProblems = problemsByBlock(blocks, result.findings);
        for (Finding &finding : result.findings)
            if (finding.line != 0)
                finding.line = canonical_.numberOf(finding.line - 1);
        // What the canonical form undid, at the report's own lines.
        if (!canonical_.undone().empty()) {
            for (const CanonicalText::Undone &undone : canonical_.undone())
                result.findings.push_back({undone.line, true, noteText(undone.text)});
            std::stable_sort(result.findings.begin(), result.findings.end(),
                             [](const Finding &a, const Finding &b) { return a.line < b.line; });
        }
        return result;
    }

private:
    // The problems of each block: those at its lines, and those beside it
    // (a line it was given too many), each counted for the nearest block,
    // the earlier of two as near. The blocks stand in order, so the nearest
    // is the last that begins at the line or before it, or the next: a
    // search, as a saved log's blocks may be tens of thousands, each with a
    // problem.
    static std::vector<std::size_t> problemsByBlock(const std::vector<Block> &blocks, const std::vector<Finding> &findings)
    {
        std::vector<std::size_t> problems(blocks.size());
        const auto away = [&](std::size_t b, std::size_t at) {
            return at < blocks[b].begin ? blocks[b].begin - at : at >= blocks[b].end ? at - blocks[b].end + 1 : 0;
        };
        for (const Finding &finding : findings) {
            if (finding.note || finding.line == 0)
                continue;
            const std::size_t at = finding.line - 1;
            const auto next = std::upper_bound(blocks.begin(), blocks.end(), at,
                                               [](std::size_t line, const Block &block) { return line < block.begin; });
            const auto after = static_cast<std::size_t>(next - blocks.begin());
            std::size_t nearest = after == 0 ? 0 : after - 1;
            if (after != 0 && after < blocks.size() && away(after, at) < away(after - 1, at))
                nearest = after;
            ++problems[nearest];
        }
        return problems;
    }

    void problem(std::size_t index, std::string text) { findings_.push_back({index + 1, false, std::move(text)}); }
    void append(std::vector<Finding> findings)
    {
        findings_.insert(findings_.end(), std::make_move_iterator(findings.begin()), std::make_move_iterator(findings.end()));
    }
    void note(std::size_t index, std::string_view text)
    {
        findings_.push_back({index + 1, true, noteText(text)});
    }

    // The student's variant as a title before the first protocol names it;
    // a title that begins as one but names no number read is a note, so
    // that the teacher knows the variant was not taken from it.
    std::optional<std::int32_t> variantFromTitle(const Block &first)
    {
        for (std::size_t i = 0; i < first.begin; ++i)
            if (const auto variant = titleVariant(lines_[i]))
                return variant;
        for (std::size_t i = 0; i < first.begin; ++i) {
            if (looksLikeVariantTitle(lines_[i])) {
                note(i, fill(tr("this line seems to name the student's variant, but no variant number can be "
                                "read from it: {1}"),
                             {quotedLine(lines_[i])}));
                break;
            }
        }
        return {};
    }

    const ProtocolTraits &traitsOf(const Block &block) const
    {
        return *templates_.commands[block.protocol]->traits;
    }

    struct Draws {
        std::size_t present = 0;
        std::size_t differing = 0;
        bool countsOnly = true; // the differing ones differ only in their counts
    };

    // A draw line without its blanks and count: "4) Ko = 47999" as "Ko=47999".
    static std::string withoutCount(std::string_view line)
    {
        std::string compact;
        for (const char c : line)
            if (c != ' ' && c != '\t')
                compact += c;
        const std::size_t close = compact.find(')');
        if (close <= 3 && isDigits(std::string_view(compact).substr(0, close)))
            compact.erase(0, close + 1);
        return compact;
    }

    // An alignment with each line the same as two of the protocol's (a row
    // printed twice, as DES's result is) taken as the first of them where
    // the lines between are missing: a protocol cut short after the first
    // is then one run of missing lines, not a missing line on either side
    // of a kept one.
    static void earliestSameLines(Alignment &alignment, const Run &run)
    {
        std::vector<Step> &steps = alignment.steps;
        for (std::size_t k = 1; k < steps.size(); ++k) {
            if (steps[k].edit != Edit::Kept || steps[k].likeness != Likeness::Same)
                continue;
            std::optional<std::size_t> earliest;
            for (std::size_t j = k; j-- > 0 && steps[j].edit == Edit::Missing;)
                if (run.lines[steps[j].expected] == run.lines[steps[k].expected])
                    earliest = j;
            if (!earliest)
                continue;
            const std::size_t found = steps[k].found;
            steps[*earliest].edit = Edit::Kept;
            steps[*earliest].likeness = Likeness::Same;
            steps[*earliest].found = found;
            for (std::size_t j = *earliest + 1; j <= k; ++j) {
                steps[j].edit = Edit::Missing;
                steps[j].found = found + 1;
            }
        }
    }

    // The report's line that shows each line of the protocol, as aligned.
    static std::vector<std::size_t> shownLines(const Alignment &alignment, std::size_t length, std::size_t begin)
    {
        std::vector<std::size_t> shown(length, none);
        for (const Step &step : alignment.steps)
            if (step.edit == Edit::Kept)
                shown[step.expected] = begin + step.found;
        return shown;
    }

    // The blocks in order, each against the protocol its variant and the
    // generator's state give, the state going on from block to block.
    void checkBlocks(const std::vector<Block> &blocks, const std::vector<Chosen> &chosen)
    {
        Generator state;
        for (std::size_t b = 0; b < blocks.size(); ++b)
            checkBlock(blocks[b], chosen[b].variant, b + 1 == blocks.size(), state);
    }

    // The blocks before by the numbers of their draws, those as printed
    // worked out first: only when a block's draws are searched for, which
    // most reports never need.
    EarlierDraws &earlier()
    {
        for (const auto &[block, start] : printedBehind_) {
            const ProtocolTraits &traits = traitsOf(*block);
            std::vector<std::size_t> shown(block->end - block->begin);
            for (std::size_t p = 0; p < shown.size(); ++p)
                shown[p] = block->begin + p;
            const ShapeAt shapeAt = [&](std::size_t line) { return templates_.shapeOf(lines_[line]); };
            if (const std::uint64_t signature = drawSignature(*block, traits, shown, shapeAt))
                earlier_.try_emplace(signature, Earlier{block->begin, start});
        }
        printedBehind_.clear();
        return earlier_;
    }

    // A protocol aligned with a block's lines: the steps, and the report's
    // line that shows each of the protocol's.
    struct Aligned {
        Alignment alignment;
        std::vector<std::size_t> shown;
    };
    Aligned aligned(const Run &run, const Lines &found, const Block &block)
    {
        Alignment alignment = align(run.view(), found, false, Match::Exact, std::nullopt, &pairs_);
        earliestSameLines(alignment, run);
        std::vector<std::size_t> shown = shownLines(alignment, run.lines.size(), block.begin);
        return {std::move(alignment), std::move(shown)};
    }

    // How the block's draws stand against a protocol's, the lines aligned.
    static Draws drawsAgainst(const Run &protocol, const ProtocolTraits &traits, const std::vector<std::size_t> &shown,
                              const Lines &found, std::size_t begin)
    {
        Draws draws;
        for (const DrawLine &draw : traits.draws) {
            if (draw.position >= protocol.shapes.size() || shown[draw.position] == none)
                continue;
            ++draws.present;
            const std::size_t at = shown[draw.position] - begin;
            if (!sameNumbers(protocol.shapes[draw.position], found.shapes[at])) {
                ++draws.differing;
                draws.countsOnly =
                    draws.countsOnly && withoutCount(protocol.lines[draw.position]) == withoutCount(found.text[at]);
            }
        }
        return draws;
    }

    void checkBlock(const Block &block, std::int32_t variant, bool last, Generator &state)
    {
        const Command &command = *templates_.commands[block.protocol];
        const ProtocolTraits &traits = *command.traits;

        Run run = simulate(command, state, variant, Shapes::Later);
        trimEnd(run, block, last);
        if (printedAsIs(run, block)) {
            // The protocol as the program prints it: nothing to report.
            if (!traits.draws.empty())
                printedBehind_.push_back({&block, run.start});
            state = run.after;
            return;
        }
        blockLines_.forget(block.begin);
        const Lines found = blockLines_.stretch(block.begin, block.end);
        run.addShapes(&templates_.ownLines);
        Aligned lines = aligned(run, found, block);
        const std::uint64_t signature =
            traits.draws.empty() ? 0 : drawSignature(block, traits, lines.shown, [&](std::size_t line) {
                return found.shapes[line - block.begin];
            });
        if (std::optional<DrawsFound> elsewhere = drawsElsewhere(block, variant, state, run, lines, found, signature)) {
            findings_.push_back(drawsNote(*elsewhere, firstDrawLine(traits, lines.shown, block.begin)));
            run = std::move(elsewhere->run);
            trimEnd(run, block, last);
            lines = aligned(run, found, block);
        }
        if (signature != 0)
            earlier().try_emplace(signature, Earlier{block.begin, run.start});
        state = run.after;
        wordAlignment(block, traits, run, lines.alignment, lines.shown, variant, found);
    }

    // Where the block's draws come from when they are not the program's:
    // the protocol with the draws of another place of the generator's
    // sequence, or none when they are the program's, or mistyped. One draw
    // of several other than the program's is a mistyped draw, judged where
    // it stands, unless the draws of another place are all the block's (a
    // restart that drew a Ko the clicks before would have drawn too, with
    // another count); two (or the one a block has) say the draws come from
    // another place.
    std::optional<DrawsFound> drawsElsewhere(const Block &block, std::int32_t variant, const Generator &state,
                                             const Run &run, const Aligned &lines, const Lines &found,
                                             std::uint64_t signature)
    {
        const ProtocolTraits &traits = traitsOf(block);
        const Draws draws = drawsAgainst(run, traits, lines.shown, found, block.begin);
        constexpr std::size_t drawsThatMoved = 2;
        const bool moved = draws.present != 0 && draws.differing >= std::min(drawsThatMoved, draws.present);
        if (!moved && draws.differing == 0)
            return std::nullopt;
        const ShapeAt shapeAt = [&](std::size_t line) { return found.shapes[line - block.begin]; };
        std::optional<DrawsFound> elsewhere = findDraws(templates_, shapeAt, block, variant, state, lines.shown,
                                                        signature, earlier(), fresh_, draws.countsOnly);
        if (!elsewhere)
            return std::nullopt;
        elsewhere->run.addShapes(&templates_.ownLines);
        if (!moved && drawsAgainst(elsewhere->run, traits, lines.shown, found, block.begin).differing != 0)
            return std::nullopt;
        // The note names the earlier block by its line in the report.
        if (elsewhere->from == DrawsFound::From::EarlierBlock)
            elsewhere->earlierLine = canonical_.numberOf(elsewhere->earlierLine) - 1;
        return elsewhere;
    }

    // Whether the block's lines are the protocol's as the program prints them.
    bool printedAsIs(const Run &run, const Block &block) const
    {
        return run.lines.size() == block.end - block.begin && lines_.holds(block.begin, run.lines);
    }

    // A report that ends with a protocol may lose the empty lines it ends with.
    void trimEnd(Run &run, const Block &block, bool last) const
    {
        if (!last)
            return;
        // A line of blanks and tabs alone is empty once they are taken off its end.
        std::size_t foundBlanks = 0;
        while (block.begin + foundBlanks < block.end && lines_[block.end - 1 - foundBlanks].empty())
            ++foundBlanks;
        std::size_t runBlanks = 0;
        while (runBlanks < run.lines.size() && run.lines[run.lines.size() - 1 - runBlanks].empty())
            ++runBlanks;
        for (std::size_t k = foundBlanks; k < runBlanks; ++k) {
            run.lines.pop_back();
            if (!run.shapes.empty())
                run.shapes.pop_back();
        }
    }

    const DrawLine *drawAt(const ProtocolTraits &traits, std::size_t position) const
    {
        for (const DrawLine &draw : traits.draws)
            if (draw.position == position)
                return &draw;
        return nullptr;
    }

    // The finding of a line of the protocol that the report shows at at,
    // if any: a draw's line judged by its own rule (the number may be
    // another right draw), or when a line it follows from changed.
    void keptLine(std::size_t at, const Step &step, std::string_view want, const ProtocolTraits &traits, const Run &run,
                  const std::vector<std::size_t> &shown, std::int32_t variant, const std::string &place)
    {
        const std::string_view got = lines_[at];
        const DrawLine *draw = drawAt(traits, step.expected);
        const bool followedChanged = draw && draw->followsFrom != draw->position && shown[draw->followsFrom] != none
                                     && lines_[shown[draw->followsFrom]] != run.lines[draw->followsFrom];
        // The program's own line is right even when a line it follows from
        // is wrong: that line's slip is the one problem.
        if (step.likeness == Likeness::Same)
            return;
        if (draw && (step.likeness == Likeness::OtherNumbers || followedChanged)) {
            const std::function<std::optional<std::string_view>(std::size_t)> foundAt =
                [&](std::size_t position) -> std::optional<std::string_view> {
                if (position >= shown.size() || shown[position] == none)
                    return {};
                return lines_[shown[position]];
            };
            const LineJudgement judgement = draw->judge({variant, want, got, foundAt});
            if (!judgement.right)
                wrongNumber(at, judgement.expected.empty() ? want : judgement.expected, got, judgement.why, place);
            else if (step.likeness == Likeness::OtherWords)
                otherWords(at, want, got);
            return;
        }
        if (step.likeness == Likeness::OtherNumbers)
            wrongNumber(at, want, got, {}, place);
        else if (step.likeness == Likeness::OtherWords)
            otherWords(at, want, got);
    }

    // A run of missing lines from step k on that holds at least a few of
    // the protocol's lines (not only its empty ones), or two where the
    // protocol ends: its steps [k, end),
    // and the first and last of them that are not empty.
    struct MissingRun {
        std::size_t end = 0, first = 0, last = 0, lines = 0;
    };
    static std::optional<MissingRun> missingRun(const std::vector<Step> &steps, std::size_t k, const Run &run)
    {
        constexpr std::size_t fewestInARun = 3;
        MissingRun missing{k, 0, 0, 0};
        for (; missing.end < steps.size() && steps[missing.end].edit == Edit::Missing; ++missing.end) {
            if (run.shapes[steps[missing.end].expected].blank())
                continue;
            if (missing.lines++ == 0)
                missing.first = steps[missing.end].expected;
            missing.last = steps[missing.end].expected;
        }
        // Two at the protocol's end are where it was cut short.
        if (missing.lines < (missing.end == steps.size() ? 2 : fewestInARun))
            return std::nullopt;
        return missing;
    }

    // A block that shows a piece from the middle or the end of its
    // protocol (its first line missing), and less than half of it (rows pasted again further down,
    // a round copied out): one problem, where the piece begins, since what
    // is wrong is that the rest is missing, not each line around it.
    bool pieceOfProtocol(const Block &block, const Run &run, const Alignment &alignment)
    {
        const std::vector<Step> &steps = alignment.steps;
        const auto missingFirst = std::find_if(steps.begin(), steps.end(), [&](const Step &step) {
            return step.edit == Edit::Added || !run.shapes[step.expected].blank();
        });
        if (missingFirst == steps.end() || missingFirst->edit != Edit::Missing)
            return false;
        std::size_t lines = 0, shownLines = 0;
        std::optional<std::size_t> first, last;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Step &step = steps[k];
            const bool blank = step.edit != Edit::Added && run.shapes[step.expected].blank();
            if (step.edit != Edit::Added && !blank)
                ++lines;
            if (step.edit == Edit::Missing || step.edit == Edit::Added || blank)
                continue;
            ++shownLines;
            if (!first)
                first = k;
            last = k;
        }
        if (!first || 2 * shownLines >= lines)
            return false;
        // Where the piece begins, with the empty lines it begins with.
        const auto begins = std::find_if(steps.begin(), steps.end(), [](const Step &step) {
            return step.edit != Edit::Missing && step.edit != Edit::Added;
        });
        const std::size_t at = std::min(block.begin + begins->found, block.end - 1);
        say(at, LineFinding::MissingLine,
            fill(trn("a piece of the protocol, its lines {1} to {2}, without the rest: {3} line of it is missing",
                     "a piece of the protocol, its lines {1} to {2}, without the rest: {3} lines of it are missing",
                     lines - shownLines),
                 {std::to_string(steps[*first].expected + 1), std::to_string(steps[*last].expected + 1),
                  std::to_string(lines - shownLines)}),
            placeOf(block, run, steps[*first].expected));
        return true;
    }

    // Lines of the protocol that stand elsewhere in the block, word for
    // word (a line or a DES round moved): each run of them is one problem
    // where it stands, not lines missing in one place and added in
    // another. The steps without them.
    std::vector<Step> movedLinesSaid(const Block &block, const Run &run, const std::vector<Step> &steps,
                                     const Lines &found, std::size_t end)
    {
        std::unordered_map<std::string_view, std::vector<std::size_t>> missing; // by text, the steps
        for (std::size_t k = 0; k < steps.size(); ++k)
            if (steps[k].edit == Edit::Missing && !run.shapes[steps[k].expected].blank())
                missing[run.lines[steps[k].expected]].push_back(k);
        struct Moved {
            std::size_t added, missing; // the steps
        };
        std::vector<Moved> moved;
        for (std::size_t k = 0; k < steps.size() && !missing.empty(); ++k) {
            if (steps[k].edit != Edit::Added || found.shapes[steps[k].found].blank())
                continue;
            const auto same = missing.find(found.text[steps[k].found]);
            if (same == missing.end() || same->second.empty())
                continue;
            moved.push_back({k, same->second.front()});
            same->second.erase(same->second.begin());
        }
        if (moved.empty())
            return steps;
        std::vector<bool> taken(steps.size(), false);
        for (std::size_t g = 0; g < moved.size();) {
            // A run: each next line of it the next of the report and of the
            // protocol, but for empty lines between.
            std::size_t last = g;
            while (last + 1 < moved.size()
                   && steps[moved[last + 1].added].found <= steps[moved[last].added].found + 2
                   && steps[moved[last + 1].missing].expected > steps[moved[last].missing].expected
                   && steps[moved[last + 1].missing].expected <= steps[moved[last].missing].expected + 2)
                ++last;
            const std::size_t at = std::min(block.begin + steps[moved[g].added].found, end);
            const std::size_t first = steps[moved[g].missing].expected, final = steps[moved[last].missing].expected;
            const std::size_t count = last - g + 1;
            const std::string after = first == 0 ? tr("the protocol's start") : quotedLine(run.lines[first - 1]);
            say(at, LineFinding::MissingLine,
                count == 1 ? fill(tr("this line of the protocol is out of its place: {1} belongs after {2}"),
                                  {quotedLine(run.lines[first]), after})
                           : fill(trn("{1} line of the protocol is out of its place, {2} to {3}: it belongs after {4}",
                                      "{1} lines of the protocol are out of their place, {2} to {3}: they belong after {4}",
                                      count),
                                  {std::to_string(count), quotedLine(run.lines[first]), quotedLine(run.lines[final]), after}),
                placeOf(block, run, first));
            for (std::size_t k = g; k <= last; ++k)
                taken[moved[k].added] = taken[moved[k].missing] = true;
            g = last + 1;
        }
        std::vector<Step> rest;
        rest.reserve(steps.size());
        for (std::size_t k = 0; k < steps.size(); ++k)
            if (!taken[k])
                rest.push_back(steps[k]);
        return rest;
    }

    // Two runs of the protocol's lines swapped (a DES round moved above the
    // one before it): the lines are all the protocol's, word for word, each
    // where the other run's should be; one problem, not a wrong line each.
    // The steps without them.
    std::vector<Step> swappedRunsSaid(const Block &block, const Run &run, const std::vector<Step> &steps,
                                      const Lines &found, std::size_t end)
    {
        // A run of kept lines each of which is another line of the protocol
        // word for word, the next of each the next of the protocol: its
        // steps and the protocol's lines it shows.
        struct Shifted {
            std::size_t firstStep, lastStep, firstShown, lastShown;
        };
        std::unordered_map<std::string_view, std::size_t> lineOf;
        std::vector<Shifted> runs;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Step &step = steps[k];
            if (step.edit != Edit::Kept || step.likeness == Likeness::Same || run.shapes[step.expected].blank())
                continue;
            if (lineOf.empty())
                for (std::size_t e = 0; e < run.lines.size(); ++e)
                    if (!run.shapes[e].blank())
                        lineOf.try_emplace(run.lines[e], e);
            const auto shows = lineOf.find(found.text[step.found]);
            if (shows == lineOf.end() || shows->second == step.expected)
                continue;
            if (!runs.empty() && shows->second > runs.back().lastShown && shows->second <= runs.back().lastShown + 2
                && step.expected <= steps[runs.back().lastStep].expected + 2) {
                runs.back().lastStep = k;
                runs.back().lastShown = shows->second;
            } else {
                runs.push_back({k, k, shows->second, shows->second});
            }
        }
        std::vector<bool> taken(steps.size(), false);
        bool any = false;
        for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
            const Shifted &a = runs[r], &b = runs[r + 1];
            // Each shows the other's place in the protocol.
            if (a.lastStep - a.firstStep < 1 || b.lastStep - b.firstStep < 1
                || a.firstShown != steps[b.firstStep].expected || b.firstShown != steps[a.firstStep].expected)
                continue;
            const std::size_t at = std::min(block.begin + steps[a.firstStep].found, end);
            const auto line = [&](std::size_t k) {
                return std::to_string(canonical_.numberOf(std::min(block.begin + steps[k].found, end)));
            };
            say(at, LineFinding::Swapped,
                fill(tr("lines {1} to {2} and {3} to {4} are swapped: expected {5} before {6}"),
                     {line(a.firstStep), line(a.lastStep), line(b.firstStep), line(b.lastStep),
                      quotedLine(run.lines[steps[a.firstStep].expected]), quotedLine(run.lines[steps[b.firstStep].expected])}),
                placeOf(block, run, steps[a.firstStep].expected));
            for (std::size_t k = a.firstStep; k <= b.lastStep; ++k)
                taken[k] = true;
            any = true;
            ++r;
        }
        if (!any)
            return steps;
        std::vector<Step> rest;
        for (std::size_t k = 0; k < steps.size(); ++k)
            if (!taken[k])
                rest.push_back(steps[k]);
        return rest;
    }

    // Whether the line, added to a block, is a page's running header or
    // footer that a text report kept (a document printed and copied back):
    // words, no title, in the shape of no protocol's line, and in the
    // report again but for its numbers. A note, as a page's number is.
    bool runningLine(std::size_t at)
    {
        const std::string_view line = lines_[at];
        if (!hasWords(line) || looksLikeVariantTitle(line))
            return false;
        const std::uint64_t key = ProtocolShapes::shapeKey(templates_.shapeOf(line));
        if (std::any_of(templates_.lineShapes.begin(), templates_.lineShapes.end(),
                        [key](const auto &shapes) { return shapes.count(key) > 0; }))
            return false;
        if (!wordLines_) {
            wordLines_.emplace();
            for (std::size_t i = 0; i < lines_.size(); ++i)
                if (hasWords(lines_[i]))
                    ++(*wordLines_)[withoutNumbers(lines_[i])];
        }
        return (*wordLines_)[withoutNumbers(line)] >= 2;
    }

    // Many lines missing in a row are one thing the student did (a
    // protocol cut short, or a piece of one): one problem.
    void sayMissingRun(std::size_t at, const Block &block, const Run &run, const MissingRun &missing)
    {
        const std::string count = std::to_string(missing.lines);
        say(at, LineFinding::MissingLine,
            fill(trn("{1} line of the protocol is missing here, {2} to {3}",
                     "{1} lines of the protocol are missing here, {2} to {3}", missing.lines),
                 {count, quotedLine(run.lines[missing.first]), quotedLine(run.lines[missing.last])}),
            placeOf(block, run, missing.first),
            fill(trn("{1} line of the protocol is missing here", "{1} lines of the protocol are missing here", missing.lines),
                 {count}));
    }

    // Whether the report's lines first and first + 1, read as one line,
    // are a line of the protocol's shape, as a row a page broke in two.
    bool piecesOf(std::size_t first, const Lines &found, std::size_t foundFirst, const Run &run, std::size_t expected) const
    {
        const LineShape &shape = run.shapes[expected];
        const LineShape both = joined(found.shapes[foundFirst], found.shapes[foundFirst + 1]);
        return !shape.blank() && both.numberCount == shape.numberCount
               && (sameShape(both, shape)
                   || similarShapes(shapeText(run.lines[expected]), shapeText(lines_[first]) + shapeText(lines_[first + 1])));
    }

    // Steps the alignment left apart that are one edit, said as one: a
    // wrong row a page broke in two (kept and added, or both pieces added
    // where it is missing) is one wrong line, its pieces read as one; a
    // line replaced by one of another shape (a formula typed as a number)
    // is one wrong line, or a note where its numbers are the same in other
    // words ("Итак Kc=…"). The steps taken from k on, or none.
    std::size_t pairedSteps(const Block &block, const Run &run, const std::vector<Step> &steps, std::size_t k,
                            const Lines &found, std::size_t end)
    {
        const auto edits = [&](std::initializer_list<Edit> wanted) {
            if (k + wanted.size() > steps.size())
                return false;
            std::size_t j = k;
            for (const Edit edit : wanted)
                if (steps[j++].edit != edit)
                    return false;
            return true;
        };
        const auto sayRow = [&](const Step &piece, std::size_t expected) {
            const std::size_t first = block.begin + piece.found;
            wrongNumber(first, run.lines[expected], std::string(lines_[first]) + " " + std::string(lines_[first + 1]), {},
                        placeOf(block, run, expected));
        };
        // Kept and added, or added and kept.
        if (edits({Edit::Kept, Edit::Added}) || edits({Edit::Added, Edit::Kept})) {
            const Step &kept = steps[k].edit == Edit::Kept ? steps[k] : steps[k + 1];
            if (kept.likeness == Likeness::OtherNumbers && steps[k + 1].found == steps[k].found + 1
                && piecesOf(block.begin + steps[k].found, found, steps[k].found, run, kept.expected)) {
                sayRow(steps[k], kept.expected);
                return 2;
            }
        }
        // Both pieces added, the row missing before or after them.
        const bool missingFirst = edits({Edit::Missing, Edit::Added, Edit::Added});
        if (missingFirst || edits({Edit::Added, Edit::Added, Edit::Missing})) {
            const Step &missing = steps[missingFirst ? k : k + 2];
            const Step &piece = steps[missingFirst ? k + 1 : k];
            if (steps[missingFirst ? k + 2 : k + 1].found == piece.found + 1
                && piecesOf(block.begin + piece.found, found, piece.found, run, missing.expected)) {
                sayRow(piece, missing.expected);
                return 3;
            }
        }
        if (k + 1 < steps.size() && replacedLine(steps[k], steps[k + 1], run, found)) {
            const Step &missing = steps[k].edit == Edit::Missing ? steps[k] : steps[k + 1];
            const Step &added = steps[k].edit == Edit::Added ? steps[k] : steps[k + 1];
            const std::size_t line = std::min(block.begin + added.found, end);
            const std::string_view expected = run.lines[missing.expected];
            if (sameNumbers(run.shapes[missing.expected], found.shapes[added.found])
                && sameNumberValues(expected, {lines_[line]}))
                otherWords(line, expected, lines_[line]);
            else
                wrongNumber(line, expected, lines_[line], {}, placeOf(block, run, missing.expected));
            return 2;
        }
        return 0;
    }

    // Whether two steps are a line missing and one added in its place, both
    // with words or numbers (not empty lines).
    static bool replacedLine(const Step &a, const Step &b, const Run &run, const Lines &found)
    {
        const bool missingThenAdded = a.edit == Edit::Missing && b.edit == Edit::Added;
        const bool addedThenMissing = a.edit == Edit::Added && b.edit == Edit::Missing;
        if (!missingThenAdded && !addedThenMissing)
            return false;
        const Step &missing = missingThenAdded ? a : b;
        const Step &added = missingThenAdded ? b : a;
        return !run.shapes[missing.expected].blank() && !found.shapes[added.found].blank();
    }

    // The findings of a block, in words, from its alignment with the
    // protocol: numbers are graded, words are not.
    void wordAlignment(const Block &block, const ProtocolTraits &traits, const Run &run, const Alignment &alignment,
                       const std::vector<std::size_t> &shown, std::int32_t variant, const Lines &found)
    {
        if (pieceOfProtocol(block, run, alignment))
            return;
        const std::size_t end = std::max(block.begin, block.end - 1); // the last line, where a line at the end is missing
        const std::vector<Step> steps =
            swappedRunsSaid(block, run, movedLinesSaid(block, run, alignment.steps, found, end), found, end);
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Step &step = steps[k];
            const std::size_t at = std::min(block.begin + step.found, end);
            const std::string_view want = run.lines[std::min(step.expected, run.lines.size() - 1)];
            const std::string place = placeOf(block, run, step.expected);
            if (step.edit == Edit::Missing && (k == 0 || steps[k - 1].edit != Edit::Missing)) {
                if (const std::optional<MissingRun> missing = missingRun(steps, k, run)) {
                    sayMissingRun(at, block, run, *missing);
                    k = missing->end - 1;
                    continue;
                }
            }
            if (const std::size_t taken = pairedSteps(block, run, steps, k, found, end)) {
                k += taken - 1;
                continue;
            }
            switch (step.edit) {
            case Edit::Kept:
                keptLine(at, step, want, traits, run, shown, variant, place);
                break;
            case Edit::Missing:
                if (run.shapes[step.expected].blank())
                    say(at, LineFinding::MissingEmptyLine, tr("an empty line of the protocol is missing here"));
                else
                    say(at, LineFinding::MissingLine, fill(tr("missing line: expected {1}"), {quotedLine(want)}), place,
                        tr("a line of the protocol is missing here"));
                break;
            case Edit::Added:
                if (found.shapes[at - block.begin].blank())
                    say(at, LineFinding::AddedEmptyLine, tr("an empty line added"));
                else if (runningLine(at))
                    note(at, fill(tr("a page's running header or footer is left out: {1}"), {quotedLine(lines_[at])}));
                else
                    say(at, LineFinding::AddedLine, fill(tr("added line: {1}"), {quotedLine(lines_[at])}),
                        placeOf(block, run, step.expected == 0 ? 0 : step.expected - 1));
                break;
            case Edit::Broken:
                say(at, LineFinding::Broken,
                    fill(tr("the line is broken in two, its numbers are right: expected {1}"), {quotedLine(want)}));
                break;
            case Edit::Joined:
                say(at, LineFinding::Joined,
                    fill(tr("two lines are joined into one, their numbers are right: expected {1} and {2}"),
                         {quotedLine(want), quotedLine(run.lines[step.expected + 1])}));
                break;
            case Edit::Swapped: {
                const std::string lines[] = {std::to_string(canonical_.numberOf(at)), std::to_string(canonical_.numberOf(at + 1))};
                say(at, LineFinding::Swapped,
                    fill(tr("lines {1} and {2} are swapped: expected {3} before {4}"),
                         {lines[0], lines[1], quotedLine(want), quotedLine(run.lines[step.expected + 1])}),
                    place, fill(tr("lines {1} and {2} are swapped"), {lines[0], lines[1]}));
                break;
            }
            }
        }
    }

    // A finding of a block's line, a problem or a note as isProblem says,
    // and none at all of what a PDF's layout may have made.
    void say(std::size_t at, LineFinding finding, std::string_view text, std::string place = {},
             std::string withoutAnswer = {})
    {
        if (options_.source == ReportSource::PageLayout && layoutMay(finding))
            return;
        if (isProblem(finding)) {
            problem(at, std::string(text));
            findings_.back().place = std::move(place);
            findings_.back().withoutAnswer = std::move(withoutAnswer);
        } else {
            note(at, text);
        }
    }

    // Where a line of a block's protocol is, by its label ("RSA, Kc") or
    // else its place in the protocol ("DES, line 12 of the protocol").
    std::string placeOf(const Block &block, const Run &run, std::size_t position) const
    {
        const std::string_view caption = templates_.commands[block.protocol]->caption;
        const std::string_view line = run.lines[std::min(position, run.lines.size() - 1)];
        const std::size_t equals = line.find('=');
        std::string_view label = equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
        if (const std::size_t close = label.find(") "); close <= 3)
            label.remove_prefix(close + 2); // "4) Ko": the label is Ko
        while (!label.empty() && label.back() == ' ')
            label.remove_suffix(1);
        const bool named = !label.empty() && label.size() <= 12 && label.find(' ') == std::string_view::npos;
        return named ? fill(tr("{1}, {2}"), {caption, label})
                     : fill(tr("{1}, line {2} of the protocol"), {caption, std::to_string(position + 1)});
    }

    // The cells of two rows of numbers that differ, counted from 1, where
    // both rows have as many and the same label before them: a DES row's
    // wrong bits.
    static std::vector<std::size_t> differingCells(std::string_view want, std::string_view got)
    {
        const auto cells = [](std::string_view row) {
            std::vector<std::string_view> found;
            for (std::size_t at = row.find_first_not_of(' '); at != std::string_view::npos; at = row.find_first_not_of(' ', at)) {
                const std::size_t end = std::min(row.find(' ', at), row.size());
                found.push_back(row.substr(at, end - at));
                at = end;
            }
            return found;
        };
        const auto isRow = [](std::string_view row) {
            return row.find_first_not_of(" 0123456789") == std::string_view::npos;
        };
        const std::size_t label = want.find('=');
        const std::size_t gotLabel = got.find('=');
        if (label != gotLabel || want.substr(0, label == std::string_view::npos ? 0 : label + 1)
                                     != got.substr(0, gotLabel == std::string_view::npos ? 0 : gotLabel + 1))
            return {};
        const std::string_view wantRow = label == std::string_view::npos ? want : want.substr(label + 1);
        const std::string_view gotRow = gotLabel == std::string_view::npos ? got : got.substr(gotLabel + 1);
        if (!isRow(wantRow) || !isRow(gotRow))
            return {};
        const std::vector<std::string_view> a = cells(wantRow), b = cells(gotRow);
        constexpr std::size_t fewestCells = 4;
        if (a.size() != b.size() || a.size() < fewestCells)
            return {};
        std::vector<std::size_t> differing;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k] != b[k])
                differing.push_back(k + 1);
        return differing;
    }

    // A wrong line's finding, with its wrong cells when it is a row, and
    // the same without the expected line.
    void wrongNumber(std::size_t at, std::string_view want, std::string_view got, std::string_view why,
                     std::string place)
    {
        std::string reason(why);
        if (const std::vector<std::size_t> cells = differingCells(want, got); !cells.empty() && reason.empty()) {
            std::string list;
            for (const std::size_t cell : cells)
                list += (list.empty() ? "" : ", ") + std::to_string(cell);
            // A row of bits, its label ("K2=") aside.
            const std::size_t equals = want.find('=');
            const std::string_view cellsOf = equals == std::string_view::npos ? want : want.substr(equals + 1);
            const bool bits = cellsOf.find_first_of("23456789") == std::string_view::npos;
            reason = bits ? fill(trn("bit {1} differs", "bits {1} differ", cells.size()), {list})
                          : fill(trn("cell {1} differs", "cells {1} differ", cells.size()), {list});
        }
        const std::string cellsOnly = reason.empty() || !why.empty() ? std::string() : ": " + reason;
        say(at, LineFinding::WrongNumber, wrongLine(want, got, reason), std::move(place),
            fill(tr("wrong line: found {1}"), {quotedLine(got)}) + cellsOnly);
    }

    void otherWords(std::size_t at, std::string_view want, std::string_view got)
    {
        say(at, sameButBlanks(want, got) ? LineFinding::Blanks : LineFinding::OtherWords,
            fill(tr("the text of this line differs, its numbers are right: expected {1}, found {2}"),
                 {quotedLine(want), quotedLine(got)}));
    }


    const ProtocolShapes &templates_;
    ShapePairs &pairs_;
    FreshStarts fresh_{templates_};
    const ReportLines &lines_;
    const CanonicalText &canonical_; // where the lines stand in the report, what was undone
    ShapedLines blockLines_{templates_, lines_}; // of the blocks not as printed
    EarlierDraws earlier_;
    std::vector<std::pair<const Block *, Generator>> printedBehind_; // not yet in earlier_
    const CheckOptions &options_;
    std::vector<Finding> findings_;
    // The report's lines of words with their numbers masked, and how often
    // each stands: worked out at the first line added to a block.
    std::optional<std::unordered_map<std::string, std::size_t>> wordLines_;
};

} // namespace

std::string noteText(std::string_view text)
{
    return fill(tr("note: {1}"), {text});
}

std::string wrongLine(std::string_view expected, std::string_view found, std::string_view why)
{
    return why.empty() ? fill(tr("wrong line: expected {1}, found {2}"), {quotedLine(expected), quotedLine(found)})
                       : fill(tr("wrong line: expected {1}, found {2}: {3}"), {quotedLine(expected), quotedLine(found), why});
}

std::size_t ReportCheck::problems() const
{
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [](const Finding &finding) { return !finding.note; }));
}

std::string ReportCheck::verdict(std::size_t moreNotes) const
{
    std::string text = problems() == 0
                           ? tr("right")
                           : fill(trn("{1} problem", "{1} problems", problems()), {std::to_string(problems())});
    if (const std::size_t noted = notes() + moreNotes; noted != 0)
        text = fill(trn("{1}, {2} note", "{1}, {2} notes", noted), {text, std::to_string(noted)});
    return text;
}

std::string ReportCheck::clickOrder() const
{
    std::string text;
    for (std::size_t k = 0; k < protocols.size();) {
        std::size_t run = 1;
        while (k + run < protocols.size() && protocols[k + run] == protocols[k])
            ++run;
        // A long run, as in a saved log of many clicks, is counted.
        const std::size_t shown = run > 2 ? 1 : run;
        for (std::size_t i = 0; i < shown; ++i)
            text.append(text.empty() ? "" : " ").append(protocols[k]->caption);
        if (run > 2)
            text.append(" ").append(fill(trn("({1} click)", "({1} clicks)", run), {std::to_string(run)}));
        k += run;
    }
    return text;
}

bool ReportCheck::otherVariant() const
{
    return studentVariant && variant && !sameVariant(variant->variant, *studentVariant, variant->modulus);
}

std::string ReportCheck::summary() const
{
    return fill(tr("{1}, {2}"),
                {variant ? variantText(variant->variant, variant->modulus) : tr("no variant shown"), clickOrder()});
}

struct ReportChecker::Templates : ProtocolShapes {
    explicit Templates(const CommandTable &table) : ProtocolShapes(table), heads(table) {}
    // What the checks of the reports so far learnt of their lines' shapes:
    // a memo, which no verdict depends on.
    mutable ShapePairs pairs;
    const ProtocolHeads heads;
};

ReportChecker::ReportChecker(const CommandTable &table) : templates_(std::make_unique<const Templates>(table)) {}

ReportChecker::~ReportChecker() = default;

ReportCheck ReportChecker::check(std::string_view bytes, const CheckOptions &options) const
{
    const ReportText text(bytes, options.source == ReportSource::Text ? options.encoding : ReportEncoding::Utf8);
    if (!text.trouble().empty()) {
        ReportCheck result;
        result.trouble = text.trouble();
        return result;
    }
    std::optional<ReportLines> lines(std::in_place, text.text());
    const CanonicalText canonical(text.text(), *lines, templates_->heads);
    if (canonical.changed())
        lines.emplace(canonical.text());
    return OneReport(*templates_, templates_->pairs, *lines, canonical, options).run();
}

ReportCheck checkReport(const CommandTable &table, std::string_view bytes, const CheckOptions &options)
{
    return ReportChecker(table).check(bytes, options);
}
