#pragma once

#include "Check.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Log;

// A teacher's view of many reports at once: the roster that names each
// student's variant, copies across reports, the closing tally and the grade
// sheet.

// A roster: a CSV file (comma or semicolon, as spreadsheets write it) with a
// header row holding the columns file and variant, and maybe name (or their
// Russian names: файл, вариант, имя or ФИО).
struct Roster {
    struct Row {
        std::string file;
        std::string name;
        std::int32_t variant;
        std::size_t line; // counted from 1
        bool used = false;
    };
    std::vector<Row> rows;
    std::string trouble; // why the roster cannot be used, "LINE: what" when at a line
};

Roster readRoster(std::string_view bytes);

// The roster's row for a report named as on the command line, matched as
// given or by its base name; nullptr when there is none.
Roster::Row *rosterRow(Roster &roster, std::string_view report);

struct GradedReport {
    std::string name;
    const Roster::Row *student = nullptr; // the roster's row
    ReportCheck check;
};

// Notes for reports that look copied from one another: the same protocols
// word for word, or the same variant's numbers while the roster gives the two
// students different variants.
void noteCopies(std::vector<GradedReport> &reports);

// "30 reports: 24 right, 5 with problems, 1 not checked"
std::string closingLine(const std::vector<GradedReport> &reports);

// The grade sheet, RFC 4180: a header, then a row per report.
void writeGradeSheet(Log &log, const std::vector<GradedReport> &reports);
