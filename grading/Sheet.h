#pragma once

#include "check/Check.h"
#include "Roster.h"

#include <optional>
#include <string>
#include <vector>

class Log;
struct GradedReport;

// What a grade counts: a point for each of these protocols that a report
// holds without a problem (the required ones, or else every protocol of the
// table), and the grade of a report with them all.
struct GradeScale {
    std::vector<const Command *> counted;
    double most;
};

// The scale of a grading: the required protocols, or the table's, out of
// most (or out of as many points as there are, when not given).
GradeScale gradeScale(const CommandTable &table, const std::vector<const Command *> &required,
                      std::optional<double> most = std::nullopt);

// The points of a report, by the scale: none for a report of another
// variant than the student's, or one that could not be checked.
std::size_t pointsOf(const ReportCheck &check, const GradeScale &scale);

// The grade sheet: a header, then a row per report, in the order of their
// students (the roster's, the worksheet's), with a row "not handed in" for
// each student absent, then the reports of no known student. The header is
// English, as documented; verdicts and reasons are in the user's language.
struct SheetCell {
    std::string text;
    bool number = false; // a number, which a spreadsheet keeps as one
};
struct GradeSheet {
    std::vector<std::string> header;
    std::vector<std::vector<SheetCell>> rows;
};
// A student whose report is not among those checked, where the roster or
// worksheet has them: one who handed nothing in, or whose files are missing.
struct AbsentStudent {
    std::size_t order;
    std::string name;
    std::optional<std::int32_t> variant;
    bool handedIn = false; // Moodle says they handed work in, which the files read lack
};
GradeSheet gradeSheet(const std::vector<GradedReport> &reports, const std::vector<AbsentStudent> &absent,
                      const GradeScale &scale);
// The roster's students who handed nothing in.
std::vector<AbsentStudent> absentStudents(const Roster &roster);

// The sheet as CSV, RFC 4180, after a UTF-8 byte-order mark.
void writeGradeSheet(Log &log, const GradeSheet &sheet);
