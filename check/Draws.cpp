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
bool drawsAgreeFrom(const Lines &report, const Command &command, Generator generator, std::int32_t variant,
                    const std::vector<std::size_t> &shown, std::size_t slips)
{
    class DrawLinesLog final : public Log {
    public:
        DrawLinesLog(const Lines &report, const ProtocolTraits &traits, const std::vector<std::size_t> &shown,
                     std::size_t slips)
            : report_(report), traits_(traits), shown_(shown), slips_(slips)
        {
        }
        std::size_t compared = 0;
        std::size_t differing = 0;

    private:
        void append(std::string_view line) override
        {
            const std::size_t position = lines_++;
            if (differing > slips_ || position >= shown_.size() || shown_[position] == none)
                return;
            for (const DrawLine &draw : traits_.draws) {
                if (draw.position == position) {
                    ++compared;
                    if (!sameNumbers(shapeOf(line), report_.shapes[shown_[position]]))
                        ++differing;
                }
            }
        }
        const Lines &report_;
        const ProtocolTraits &traits_;
        const std::vector<std::size_t> &shown_;
        std::size_t slips_;
        std::size_t lines_ = 0;
    } log(report, *command.traits, shown, slips);
    command.run(log, generator, variant);
    return log.compared != 0 && log.differing <= slips && log.compared >= log.differing + (slips == 0 ? 1 : 2);
}

std::optional<DrawsFound> findDrawsWith(const ProtocolShapes &templates, const Lines &report, const Block &block,
                                        std::int32_t variant, const Generator &state,
                                        const std::vector<std::size_t> &shown, std::uint64_t signature,
                                        const EarlierDraws &earlier, std::size_t slips)
{
    const Command &command = *templates.commands[block.protocol];
    // Undo takes back a click or two, and a student seldom takes back more
    // before going on: four clicks of three commands are 120 places to try,
    // a few times a right block's cost; five would be 363.
    constexpr std::size_t mostClicks = 4;
    const std::size_t kinds = templates.drawing.size();
    // Breadth first, so that the fewest clicks win; each level's states
    // come from the level before by one click more.
    const auto afterClicks = [&](const Generator &start, std::size_t fewest,
                                 DrawsFound::From from) -> std::optional<DrawsFound> {
        if (kinds == 0)
            return {};
        struct Place {
            Generator generator;
            std::vector<const Command *> clicks;
        };
        std::vector<Place> level{{start, {}}};
        for (std::size_t count = 0; count <= mostClicks; ++count) {
            if (count >= fewest) {
                for (const Place &place : level) {
                    if (drawsAgreeFrom(report, command, place.generator, variant, shown, slips))
                        return DrawsFound{from, place.clicks, 0, simulate(command, place.generator, variant)};
                }
            }
            if (count == mostClicks)
                break;
            std::vector<Place> next;
            next.reserve(level.size() * kinds);
            for (const Place &place : level) {
                for (const Command *click : templates.drawing) {
                    Place further = place;
                    NullLog log;
                    click->run(log, further.generator, variant);
                    further.clicks.push_back(click);
                    next.push_back(std::move(further));
                }
            }
            level = std::move(next);
        }
        return {};
    };
    if (std::optional<DrawsFound> found = afterClicks(state, 1, DrawsFound::From::LaterClicks))
        return found;
    if (std::optional<DrawsFound> found = afterClicks(Generator{}, 0, DrawsFound::From::Restart))
        return found;
    if (const auto same = earlier.find(signature);
        same != earlier.end() && drawsAgreeFrom(report, command, same->second.start, variant, shown, slips))
        return DrawsFound{DrawsFound::From::EarlierBlock, {}, same->second.line,
                          simulate(command, same->second.start, variant)};
    return {};
}

} // namespace

// The places where every draw agrees are tried first, then those where
// all but one do (a restart with one draw mistyped: that one is a
// problem, the rest are a restart's).
std::optional<DrawsFound> findDraws(const ProtocolShapes &templates, const Lines &report, const Block &block,
                                    std::int32_t variant, const Generator &state, const std::vector<std::size_t> &shown,
                                    std::uint64_t signature, const EarlierDraws &earlier)
{
    for (const std::size_t slips : {0, 1})
        if (std::optional<DrawsFound> found =
                findDrawsWith(templates, report, block, variant, state, shown, signature, earlier, slips))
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
                            std::span<const LineShape> shapes)
{
    std::uint64_t signature = block.protocol + 1;
    for (const DrawLine &draw : traits.draws) {
        if (shown[draw.position] == none)
            return 0;
        signature = signature * hashBase + shapes[shown[draw.position]].numbers;
    }
    return signature;
}
