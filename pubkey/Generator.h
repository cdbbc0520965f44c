#pragma once

#include <cstdint>

// The pseudo-random generator of the public-key demonstrations: a linear
// congruential generator with one 32-bit word of state. One object lives for
// a run of the program, so the same clicks after a start draw the same
// numbers; nothing reseeds it.
class Generator {
public:
    static constexpr std::uint32_t startState = 0;

    explicit Generator(std::uint32_t state = startState) : state_(state) {}

    // A draw from 0 to n - 1, for 1 <= n < 2^31. The state advances first,
    // s := s * 134775813 + 1 (mod 2^32), and the draw is the high word of the
    // 64-bit product s * n.
    std::int32_t random(std::int32_t n)
    {
        state_ = state_ * 134775813u + 1u;
        return static_cast<std::int32_t>((std::uint64_t{state_} * static_cast<std::uint32_t>(n)) >> 32);
    }

    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};
