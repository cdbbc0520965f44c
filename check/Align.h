#pragma once

#include "Lines.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

// The alignment of a protocol's lines with a stretch of a report, as diff
// aligns two files, with the edits a report's lines suffer named: a line
// kept, changed in its words or its numbers, missing or added, broken in two
// or joined with the next, or two neighbours swapped.

struct Lines {
    std::span<const std::string_view> text;
    std::span<const LineShape> shapes;

    std::size_t size() const { return text.size(); }
};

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

// Whether pairs of line shapes are alike, remembered from one alignment to
// the next: a group's reports hold the same protocols, and most of their
// lines' shapes are the protocols' own, so that a pair is worked out once for
// the group instead of once a report (1,000 reports with a DES line deleted:
// the pairs of one report are nearly all the pairs there are).
class ShapePairs {
public:
    // A shape and where its words break, on which whether it is alike also
    // rests.
    struct Shape {
        std::uint64_t shape, breaks;
        std::uint32_t shapeLength, words;
        bool operator==(const Shape &) const = default;
    };

    std::optional<bool> alike(const Shape &a, const Shape &b) const;
    void learn(const Shape &a, const Shape &b, bool alike);

private:
    struct Pair {
        Shape a, b;
        bool operator==(const Pair &) const = default;
    };
    struct PairHash {
        std::size_t operator()(const Pair &pair) const;
    };
    // Cleared when full: a report of lines all other than the protocols'
    // would otherwise keep a pair for each it was compared with; the
    // protocols' own pairs come back with the next report.
    static constexpr std::size_t mostPairs = std::size_t{1} << 16;
    std::unordered_map<Pair, bool, PairHash> known_;
};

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
