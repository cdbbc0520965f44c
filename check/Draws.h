#pragma once

#include "Blocks.h"
#include "Templates.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// Where in the generator's sequence a block's draws come from when they are
// not where the clicks before it put them: a few clicks later (taken back
// with undo), after a new start and a few clicks, or as an earlier block's
// (a new start, or the block copied). Each is tried a fixed number of times,
// so a report's check stays linear in its length. Says where, and leaves
// the words to the caller.

struct Earlier {
    std::size_t line;
    Generator start;
};

// The shape of a report's line, by its number: worked out again for a block
// as the program prints it, whose lines' shapes are not kept.
using ShapeAt = std::function<LineShape(std::size_t line)>;

// The blocks already checked, by the numbers of their draws (see
// drawSignature): where each began, and the generator's state it began
// from.
using EarlierDraws = std::unordered_map<std::uint64_t, Earlier>;

struct DrawsFound {
    enum class From {
        LaterClicks,  // the state after the clicks before the block and more
        Restart,      // a fresh start, and the clicks after it
        EarlierBlock, // an earlier block's start
    };
    From from;
    std::vector<const Command *> clicks; // the clicks more, or after the start
    std::size_t earlierLine;             // with EarlierBlock, that block's first line
    Run run;                             // the protocol from there
};

// The generator's states a few clicks of the drawing commands from a start,
// breadth first, so that the fewest clicks win: each level's from the level
// before by one click more, worked out when first asked for and then kept.
class PlacesAfterClicks {
public:
    struct Place {
        Generator generator;
        std::vector<const Command *> clicks;
    };

    PlacesAfterClicks(const ProtocolShapes &templates, const Generator &start, std::int32_t variant);
    const std::vector<Place> &level(std::size_t clicks);

private:
    const ProtocolShapes &templates_;
    std::int32_t variant_;
    std::vector<std::vector<Place>> levels_;
};

// The places a few clicks from a fresh start, for each variant: the same for
// every block of a report, so worked out once for all of them (a saved log
// of thousands of blocks whose draws are searched for).
class FreshStarts {
public:
    explicit FreshStarts(const ProtocolShapes &templates) : templates_(templates) {}
    PlacesAfterClicks &of(std::int32_t variant);

private:
    const ProtocolShapes &templates_;
    std::unordered_map<std::int32_t, PlacesAfterClicks> byVariant_;
};

// The places where every draw agrees are tried first, then those where
// all but one do (a restart with one draw mistyped: that one is a
// problem, the rest are a restart's). countsOnly: the block's draws differ
// from those the clicks before give only in their counts, which fewer
// places are tried for.
std::optional<DrawsFound> findDraws(const ProtocolShapes &templates, const ShapeAt &shapeAt, const Block &block,
                                    std::int32_t variant, const Generator &state, const std::vector<std::size_t> &shown,
                                    std::uint64_t signature, const EarlierDraws &earlier, FreshStarts &fresh,
                                    bool countsOnly);

// The report's line of the block's first draw that it shows, or fallback.
std::size_t firstDrawLine(const ProtocolTraits &traits, const std::vector<std::size_t> &shown, std::size_t fallback);

// The numbers of the block's draw lines as one number, 0 when one is not
// shown: the same for two blocks with the same draws.
std::uint64_t drawSignature(const Block &block, const ProtocolTraits &traits, const std::vector<std::size_t> &shown,
                            const ShapeAt &shapeAt);
