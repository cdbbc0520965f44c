#include "Draws.h"

#include "log/Logs.h"

#include <algorithm>

namespace {

// Whether the command's draw lines from the generator's state are the
// report's: the lines are only counted and the draw lines compared,
// which makes trying a place of the sequence several times cheaper than
// working the whole protocol.
// With slips, that many draw lines may differ (a mistyped draw), so long
// as two more agree.
bool drawsAgreeFrom(const ShapeAt &shapeAt, const Command &command, Generator generator, std::int32_t variant,
                    const std::vector<std::size_t> &shown, std::size_t slips)
{
    class DrawLinesLog final : public Log {
    public:
        DrawLinesLog(const ShapeAt &shapeAt, const ProtocolTraits &traits, const std::vector<std::size_t> &shown,
                     std::size_t slips)
            : shapeAt_(shapeAt), traits_(traits), shown_(shown), slips_(slips)
        {
        }
        std::size_t compared = 0;
        std::size_t differing = 0;
        std::size_t ownCompared = 0;        // of the draws of their own (Ko), not those that follow (Kc)
        std::size_t followersDiffering = 0; // of those that follow from another

    private:
        void append(std::string_view line) override
        {
            const std::size_t position = lines_++;
            if (differing > slips_ || position >= shown_.size() || shown_[position] == none)
                return;
            for (const DrawLine &draw : traits_.draws) {
                if (draw.position == position) {
                    const bool own = draw.followsFrom == draw.position;
                    ++compared;
                    ownCompared += own ? 1 : 0;
                    if (!sameNumbers(shapeOf(line), shapeAt_(shown_[position]))) {
                        ++differing;
                        followersDiffering += own ? 0 : 1;
                    }
                }
            }
        }
        const ShapeAt &shapeAt_;
        const ProtocolTraits &traits_;
        const std::vector<std::size_t> &shown_;
        std::size_t slips_;
        std::size_t lines_ = 0;
    } log(shapeAt, *command.traits, shown, slips);
    command.run(log, generator, variant);
    // A slip in a line that follows from a draw (Kc from Ko) leaves the
    // draws of their own to tell the place, as a block without the slip has.
    const bool ownAgree = log.ownCompared != 0 && log.differing == log.followersDiffering;
    return log.compared != 0 && log.differing <= slips
           && (log.compared >= log.differing + (slips == 0 ? 1 : 2) || ownAgree);
}

// Undo takes back a click or two, and a student seldom takes back more
// before going on: four clicks of three commands are 120 places to try,
// a few times a right block's cost; five would be 363.
constexpr std::size_t mostClicks = 4;

// How far a block's draws are searched for: the clicks tried after the
// state before it (taken back) and after a fresh start.
struct Reach {
    std::size_t later;
    std::size_t restart;
};

// A block with one draw holds little to tell a place by: a Ko of a small Y
// (808 for P = 2) is drawn at one of 120 places by chance more often than
// not. Such a block is tried only where a student plausibly is: started
// again, one click taken back, or both. Draws that differ from the
// program's only in their counts tell still less, since one stream of
// draws gives the same number at another count from a place a few draws
// earlier: only one step from the clicks is tried, a click taken back or a
// fresh start.
Reach reachOf(const Command &command, const std::vector<std::size_t> &shown, bool countsOnly)
{
    if (countsOnly)
        return {1, 0};
    std::size_t present = 0; // of the draws of their own, not those that follow from another (Kc from Ko)
    for (const DrawLine &draw : command.traits->draws)
        present += draw.followsFrom == draw.position && draw.position < shown.size() && shown[draw.position] != none ? 1 : 0;
    return present <= 1 ? Reach{1, 1} : Reach{mostClicks, mostClicks};
}

struct DrawSearch {
    const ProtocolShapes &templates;
    const ShapeAt &shapeAt;
    const Block &block;
    std::int32_t variant;
    const std::vector<std::size_t> &shown;
    std::uint64_t signature;
    const EarlierDraws &earlier;
    PlacesAfterClicks &later;   // from the state before the block
    PlacesAfterClicks &restart; // from a fresh start
    Reach reach;
};

std::optional<DrawsFound> findDrawsWith(const DrawSearch &search, std::size_t slips)
{
    const Command &command = *search.templates.commands[search.block.protocol];
    const auto afterClicks = [&](PlacesAfterClicks &places, std::size_t fewest, std::size_t most,
                                 DrawsFound::From from) -> std::optional<DrawsFound> {
        if (search.templates.drawing.empty())
            return {};
        for (std::size_t count = fewest; count <= most; ++count) {
            for (const PlacesAfterClicks::Place &place : places.level(count)) {
                if (drawsAgreeFrom(search.shapeAt, command, place.generator, search.variant, search.shown, slips))
                    return DrawsFound{from, place.clicks, 0, simulate(command, place.generator, search.variant)};
            }
        }
        return {};
    };
    if (std::optional<DrawsFound> found = afterClicks(search.later, 1, search.reach.later, DrawsFound::From::LaterClicks))
        return found;
    if (std::optional<DrawsFound> found = afterClicks(search.restart, 0, search.reach.restart, DrawsFound::From::Restart))
        return found;
    if (const auto same = search.earlier.find(search.signature);
        same != search.earlier.end()
        && drawsAgreeFrom(search.shapeAt, command, same->second.start, search.variant, search.shown, slips))
        return DrawsFound{DrawsFound::From::EarlierBlock, {}, same->second.line,
                          simulate(command, same->second.start, search.variant)};
    return {};
}

} // namespace

PlacesAfterClicks::PlacesAfterClicks(const ProtocolShapes &templates, const Generator &start, std::int32_t variant)
    : templates_(templates), variant_(variant), levels_{{{start, {}}}}
{
}

const std::vector<PlacesAfterClicks::Place> &PlacesAfterClicks::level(std::size_t clicks)
{
    while (levels_.size() <= clicks) {
        std::vector<Place> next;
        next.reserve(levels_.back().size() * templates_.drawing.size());
        for (const Place &place : levels_.back()) {
            for (const Command *click : templates_.drawing) {
                Place further = place;
                NullLog log;
                click->run(log, further.generator, variant_);
                further.clicks.push_back(click);
                next.push_back(std::move(further));
            }
        }
        levels_.push_back(std::move(next));
    }
    return levels_[clicks];
}

PlacesAfterClicks &FreshStarts::of(std::int32_t variant)
{
    return byVariant_.try_emplace(variant, templates_, Generator{}, variant).first->second;
}

// The places where every draw agrees are tried first, then those where
// all but one do (a restart with one draw mistyped: that one is a
// problem, the rest are a restart's).
std::optional<DrawsFound> findDraws(const ProtocolShapes &templates, const ShapeAt &shapeAt, const Block &block,
                                    std::int32_t variant, const Generator &state, const std::vector<std::size_t> &shown,
                                    std::uint64_t signature, const EarlierDraws &earlier, FreshStarts &fresh,
                                    bool countsOnly)
{
    PlacesAfterClicks later(templates, state, variant);
    const DrawSearch search{templates, shapeAt, block,   variant, shown, signature, earlier, later, fresh.of(variant),
                            reachOf(*templates.commands[block.protocol], shown, countsOnly)};
    for (const std::size_t slips : {0, 1})
        if (std::optional<DrawsFound> found = findDrawsWith(search, slips))
            return found;
    return {};
}

std::size_t firstDrawLine(const ProtocolTraits &traits, const std::vector<std::size_t> &shown, std::size_t fallback)
{
    for (const DrawLine &draw : traits.draws)
        if (shown[draw.position] != none)
            return shown[draw.position];
    return fallback;
}

std::uint64_t drawSignature(const Block &block, const ProtocolTraits &traits, const std::vector<std::size_t> &shown,
                            const ShapeAt &shapeAt)
{
    std::uint64_t signature = block.protocol + 1;
    for (const DrawLine &draw : traits.draws) {
        if (shown[draw.position] == none)
            return 0;
        signature = signature * hashBase + shapeAt(shown[draw.position]).numbers;
    }
    return signature;
}
