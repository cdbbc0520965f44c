#pragma once

#include "Generator.h"
#include "log/Log.h"

#include <cstdint>
#include <string_view>

// A number drawn again and again until it was accepted, with the number of
// draws that took, the accepted one included.
struct CountedDraw {
    std::uint64_t draws;
    std::int32_t value;
};

// Draws random(bound) until accept(draw) holds, then appends the protocol's
// line for it, "draws) name=value". Never ends if no draw below bound is
// accepted: the demonstrations' conditions always leave some.
template <class Accept>
CountedDraw drawUntil(Log &log, Generator &generator, std::int32_t bound, std::string_view name, Accept accept)
{
    CountedDraw draw{0, 0};
    do {
        ++draw.draws;
        draw.value = generator.random(bound);
    } while (!accept(draw.value));
    LineBuilder line;
    log.add(line.append(draw.draws).append(") ").append(name).append("=").append(draw.value).text());
    return draw;
}
