#pragma once

#include "Likeness.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

        static Shape of(const LineShape &line) { return {line.shape, line.breaks, line.shapeLength, line.words}; }
        struct Hash {
            std::size_t operator()(const Shape &shape) const;
        };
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

// Whether shapes a and b are alike, as work() says, asked of pairs first and
// told to it after, when there are pairs to ask.
template <class Work>
bool rememberedAlike(ShapePairs *pairs, const ShapePairs::Shape &a, const ShapePairs::Shape &b, Work work)
{
    if (pairs) {
        if (const std::optional<bool> known = pairs->alike(a, b))
            return *known;
    }
    const bool alike = work();
    if (pairs)
        pairs->learn(a, b, alike);
    return alike;
}

// Whether the lines of a protocol and of a stretch of a report have alike
// shapes, for an alignment of the two: worked out once for each pair of
// shapes (with where their words break, on which it also rests), taken from
// and added to pairs when given, and each shape's text made only when a
// pair needs it. A protocol's rows of bits are many lines of one shape, and
// an alignment compares most of the lines' pairs.
class AlikeShapes {
public:
    AlikeShapes(const Lines &expected, const Lines &found, ShapePairs *pairs);

    // Whether expected line i, want, and found line j, got, are alike.
    bool operator()(const ShapedLine &want, std::size_t i, const ShapedLine &got, std::size_t j);

private:
    using Key = ShapePairs::Shape;

    std::vector<std::size_t> shapesOf(const Lines &lines);
    std::string_view text(std::size_t id);

    static constexpr std::int8_t unknown = -1;
    ShapePairs *pairs_;
    std::unordered_map<Key, std::size_t, Key::Hash> ids_; // a shape and its word breaks, and its number
    std::vector<Key> keys_;                             // the shape of each number
    std::vector<std::string_view> lines_;               // a line of each number
    std::vector<std::optional<std::string>> texts_;     // its shape text, once made
    std::vector<std::size_t> expected_, found_;         // each line's number
    std::vector<std::int8_t> known_;                    // of each pair of numbers, alike, not or unknown
};
