#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a checker of students' reports must know of a protocol beyond the
// lines its command prints: which lines state the variant, which carry the
// generator's draws and why a changed draw is wrong. Each example's
// description stands beside its command in the command table, so that a
// checker needs no knowledge of any one protocol.

// A variant as one line of a protocol states it: whole (modulus 0), or only
// modulo modulus, as a protocol that takes the variant as a byte does.
struct VariantReading {
    std::int64_t variant;
    std::int32_t modulus;
};

// How a line the report shows differs from the program's, as the protocol's
// own rules judge it.
struct LineJudgement {
    bool right = false;   // right after all, given the report's own numbers
    std::string expected; // what the line must read instead, when that follows from the report's numbers
    std::string why;      // the reason, appended to the finding after ": "; empty when none is known
};

// A line that carries draws, or that follows from such a line.
struct DrawLineJudge {
    std::int32_t variant;
    std::string_view expected; // the program's line
    std::string_view found;    // the report's line
    // The report's line at a position of the protocol, when the report has it.
    const std::function<std::optional<std::string_view>(std::size_t position)> &foundAt;
};

struct DrawLine {
    std::size_t position; // counted from 0 in the protocol
    // A line whose expected text follows from the report's own line at this
    // position rather than the program's (Kc from the Ko found); none when
    // equal to position.
    std::size_t followsFrom;
    LineJudgement (*judge)(const DrawLineJudge &line);
};

struct ProtocolTraits {
    // The protocol is the same for variants equal modulo this: 0 when the
    // whole variant matters, 1 when none of it does.
    std::int32_t variantModulus;
    // The variant the line at position states, if it states one; the line
    // comes without its blanks, so that "L = 97" reads as "L=97".
    std::optional<VariantReading> (*readVariant)(std::size_t position, std::string_view line);
    // The positions of the lines that may state it, the only ones read.
    std::span<const std::size_t> variantLines;
    // The lines that carry the generator's draws, in order.
    std::span<const DrawLine> draws;
};
