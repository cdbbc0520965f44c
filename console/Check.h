#pragma once

#include "commands/Commands.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checking a student's report: the log copied out of the window or saved
// from it, with the protocols in the student's own click order, maybe with a
// title, a name and notes around them.

enum class ReportEncoding { Detect, Utf8, Windows1251 };

struct CheckOptions {
    // The variant of every block; when absent, each block's own (DES gives it
    // modulo 256, RSA whole) and the report's is the first RSA block's.
    std::optional<std::int32_t> variant;
    ReportEncoding encoding = ReportEncoding::Detect;
};

// One thing found in a report at a line, counted from 1 as an editor counts
// them. A note tells the teacher something that does not make the report
// wrong, such as draws taken from a later place of the generator's sequence.
struct Finding {
    std::size_t line;
    bool note;
    std::string text;
};

struct ReportCheck {
    // When not empty, the report could not be checked, for this reason, and
    // there is nothing else.
    std::string trouble;
    std::vector<Finding> findings; // in the order of their lines
    // The variant and the click order found, for instance
    // "variant 104, DES RSA Эль-Гаммаля".
    std::string summary;

    std::size_t problems() const;
    std::size_t notes() const { return findings.size() - problems(); }
    // "right", "right, 1 note", "3 problems", ...
    std::string verdict() const;
};

// Checks the bytes of a report against what the program prints for its
// variant and click order from a fresh start.
ReportCheck checkReport(const CommandTable &table, std::string_view bytes, const CheckOptions &options);

// The largest report read whole; anything longer is not a report.
inline constexpr std::size_t largestReportMiB = 16;
inline constexpr std::size_t largestReport = largestReportMiB * 1024 * 1024;

// The lines of a text, split at LF, CR LF or CR, without the blanks and tabs
// that end them. A line end at the very end starts no further line.
std::vector<std::string> reportLines(std::string_view text);
