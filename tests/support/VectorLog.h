#pragma once

#include "log/Log.h"

#include <string>
#include <string_view>
#include <vector>

// A log that keeps its lines, for tests to read back.
class VectorLog final : public Log {
public:
    std::vector<std::string> lines;

    // The lines as a text box holds them: each followed by a line break.
    std::string text() const
    {
        std::string joined;
        for (const std::string &line : lines)
            joined.append(line).append("\n");
        return joined;
    }

private:
    void append(std::string_view line) override { lines.emplace_back(line); }
};

// The cells of a printed row: fields of three characters, each a number
// right-aligned with blanks. Throws when the row is not of that form.
std::vector<int> cellsOf(std::string_view row);

// The row of the low `bits` bits of x, most significant first, written out
// field by field: what ShowBits32 must print for ToBits32(x).
std::string rowOfBits(unsigned long long x, int bits = 32);
