/*
 * Reads printed rows of three-character fields back into numbers and builds such rows from bits,
 * so tests can compare either form.
 */
#include "VectorLog.h"

#include <stdexcept>

std::vector<int> cellsOf(std::string_view row)
{
    if (row.size() % 3 != 0)
        throw std::invalid_argument("row length is not a multiple of 3: " + std::string(row));
    std::vector<int> cells;
    for (std::size_t i = 0; i < row.size(); i += 3) {
        const std::string_view field = row.substr(i, 3);
        // Blanks may only lead: " 12" gives 12, while "1  " throws at the blank after the digit.
        const std::size_t digits = field.find_first_not_of(' ');
        if (digits == std::string_view::npos)
            throw std::invalid_argument("empty field in row: " + std::string(row));
        int value = 0;
        for (const char c : field.substr(digits)) {
            if (c < '0' || c > '9')
                throw std::invalid_argument("bad field in row: " + std::string(row));
            value = value * 10 + (c - '0');
        }
        cells.push_back(value);
    }
    return cells;
}

std::string rowOfBits(unsigned long long x, int bits)
{
    std::string row;
    // For x = 5 and bits = 3 the row is "  1  0  1".
    for (int bit = bits - 1; bit >= 0; --bit)
        row += (x >> bit & 1) ? "  1" : "  0";
    return row;
}
