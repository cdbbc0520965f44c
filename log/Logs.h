#pragma once

#include "Log.h"

#include <string>
#include <string_view>
#include <vector>

// Two logs every layer above may need: one that keeps nothing, for the
// numbers a demonstration returns, and one that keeps its lines.

class NullLog final : public Log {
    void append(std::string_view) override {}
};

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
