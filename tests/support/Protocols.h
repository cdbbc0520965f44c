#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lines of one click of each command, in the table's order, from a fresh
// start for the variant: a student's report of the three protocols.
std::vector<std::string> protocolLines(std::int32_t variant);

// The same as a report's text, each line ended with LF.
std::string protocolText(std::int32_t variant);
