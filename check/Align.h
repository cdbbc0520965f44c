#pragma once

#include "AlikeShapes.h"
#include "Likeness.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The alignment of a protocol's lines with a stretch of a report, as diff
// aligns two files, with the edits a report's lines suffer named: a line
// kept, changed in its words or its numbers, missing or added, broken in two
// or joined with the next, or two neighbours swapped.

enum class Edit : std::uint8_t {
    Kept,     // one line, the same or changed (see likeness)
    Missing,  // a protocol line the report lacks
    Added,    // a report line the protocol lacks
    Broken,   // one protocol line as two report lines with its numbers
    Joined,   // two protocol lines as one report line with their numbers
    Swapped,  // two protocol lines in the other order
};

struct Step {
    Edit edit;
    Likeness likeness; // of a kept line
    std::size_t expected; // the first protocol line it takes, from 0
    std::size_t found;    // the first report line it takes, from 0 in the stretch
};

struct Alignment {
    std::vector<Step> steps;
    std::size_t first = 0; // the stretch's first and past-last lines the alignment takes
    std::size_t end = 0;
};

// How lines are matched: as they are, or by their shapes alone, to find a
// protocol whose numbers are not known yet (another variant's, other draws).
enum class Match { Exact, Shapes };

// The alignment of least cost. With loose ends the report lines before and
// after the protocol cost nothing and the alignment takes only those between
// (a protocol found inside a report); else it takes every line. Of equal
// costs, lines kept win over lines missing and added.
// With loose ends, diagonal is where the protocol is known to stand in the
// stretch, as report line less protocol line (a signpost's), if it is.
// What pairs of shapes are alike is taken from pairs and added to it, when
// given.
Alignment align(const Lines &expected, const Lines &found, bool looseEnds, Match match = Match::Exact,
                std::optional<std::ptrdiff_t> diagonal = std::nullopt, ShapePairs *pairs = nullptr);
