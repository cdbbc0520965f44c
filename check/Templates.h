#pragma once

#include "Lines.h"
#include "commands/Commands.h"
#include "pubkey/Generator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What a checker works out once for many reports: each protocol's lines as
// the program prints them, their shapes, and the lines that signpost a
// protocol in a report; and the run of a command from a generator's state,
// which it works out for each block.

// The shapes of a few lines known by their text: a table looked up by a
// line's length and its first and last eight bytes, which tell most other
// lines apart without reading them through, and then compared in full.
class KnownShapes {
public:
    void add(std::string_view line, const LineShape &shape);
    // The line's shape, if it is one of the lines added.
    const LineShape *find(std::string_view line) const;

private:
    struct Entry {
        std::string_view line;
        std::uint64_t key = 0;
        LineShape shape;
    };
    static std::uint64_t keyOf(std::string_view line);
    void grow();

    std::vector<Entry> slots_; // open addressing, a power of two, at most half full
    std::size_t count_ = 0;
};

// The lines a command prints from a generator's state, with their shapes,
// and the state it leaves.
struct Run {
    // The lines are views into storage, which stays where it is on the heap
    // when the run moves, so a run can move but not be copied.
    std::unique_ptr<const std::string> storage;
    std::vector<std::string_view> lines;
    std::vector<LineShape> shapes;
    Generator start;
    Generator after;

    Run() = default;
    Run(Run &&) = default;
    Run &operator=(Run &&) = default;
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    Lines view() const { return {lines, shapes}; }

    // The shapes of the lines, those known taken from known.
    void addShapes(const KnownShapes *known = nullptr);
};

// The lines with their shapes, or, later, without: a block that is the
// protocol as printed needs none, and most blocks are.
enum class Shapes { Now, Later };

Run simulate(const Command &command, Generator generator, std::int32_t variant, Shapes shapes = Shapes::Now);

// A lone line is too weak a sign of a protocol; three of its lines in order
// are one, even of a protocol cut short.
inline constexpr std::size_t fewestLinesOfABlock = 3;
// A protocol's line that no other protocol has, and that is long enough not
// to turn up in a student's notes, starts the search for a block.
inline constexpr std::uint32_t shortestSignpost = 4;
// How far before its first signpost a block may begin: its lines above the
// signpost, and a few more a student broke or added.
inline constexpr std::size_t leadingSlack = 16;

// The protocols a report may hold: each checked command's lines from a fresh
// start for the student's variant. Lines of the same shape stand in every
// variant's protocol at the same place.
struct ProtocolShapes {
    struct Signpost {
        std::size_t protocol;
        std::size_t position;
    };
    std::vector<Run> protocols;
    std::vector<const Command *> commands;
    std::unordered_map<std::uint64_t, Signpost> signposts;
    std::vector<const Command *> drawing; // the commands that draw from the generator
    // For each protocol, the shapes of its lines but the empty ones, as
    // shapeKey gives them: what a line beside a block must have to be one
    // of the block's.
    std::vector<std::unordered_set<std::uint64_t>> lineShapes;

    static std::uint64_t shapeKey(const LineShape &shape) { return shape.shape ^ shape.shapeLength; }
    KnownShapes ownLines;

    explicit ProtocolShapes(const CommandTable &table);

    // The shape of a report's line, taken from the protocols' lines when it
    // is one of them word for word (a heading, a formula, an empty line:
    // half of a right report's lines, in the same text for every variant),
    // else worked out.
    LineShape shapeOf(std::string_view line) const;

    // The signpost of a line of this shape, if it is one.
    const Signpost *signpost(const LineShape &shape) const;
};

inline constexpr std::size_t none = static_cast<std::size_t>(-1);

// "variant 97", or "variant 97 modulo 256" for one shown reduced.
std::string variantText(std::int64_t variant, std::int32_t modulus);
// Whether two variants are the same modulo modulus (0: as they are).
bool sameVariant(std::int64_t a, std::int64_t b, std::int32_t modulus);
// A variant modulo modulus, from 0 (as it is for 0).
std::int64_t reduced(std::int64_t variant, std::int32_t modulus);
