#pragma once

#include "log/Logs.h"

#include <string>
#include <string_view>
#include <vector>

// The cells of a printed row: fields of three characters, each a number
// right-aligned with blanks. Throws when the row is not of that form.
std::vector<int> cellsOf(std::string_view row);

// The row of the low `bits` bits of x, most significant first, written out
// field by field: what ShowBits32 must print for ToBits32(x).
std::string rowOfBits(unsigned long long x, int bits = 32);
