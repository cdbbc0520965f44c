#pragma once

#include "check/Check.h"
#include "Roster.h"
#include "Sheet.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Log;

// A teacher's view of many reports at once: the roster that names each
// student's variant, copies across reports, the closing tally and the grade
// sheet.

struct GradedReport {
    std::string name;
    const Roster::Row *student = nullptr; // the roster's row
    ReportCheck check;                    // as the checker made it
    // What the group's grading notes of the report, listed before its
    // findings: the roster's row for it missing, a copy among the reports,
    // which of a student's files Moodle's grading took. For the teacher,
    // never a problem.
    std::vector<Finding> notes = {};
    // The student's name, and where the student stands in the roster or
    // the worksheet (its line), for the grade sheet's order.
    std::string studentName = {};
    std::size_t order = std::numeric_limits<std::size_t>::max();

    // The check's verdict, the group's notes counted.
    std::string verdict() const { return check.verdict(notes.size()); }
    std::size_t noteCount() const { return check.notes() + notes.size(); }
};

// "FILE:LINE: text" of a finding, or "FILE: text" of one at no line (0): the
// file as shownName shows it.
std::string placed(std::string_view file, std::size_t line, std::string_view text);

// A note of the group's grading on a report (GradedReport::notes).
Finding groupNote(std::string_view text);


// What a check of reports ends in, as its exit status, as diff's: every
// report right, some with problems, or some not checked (a report that
// cannot be read or holds no protocol, a roster's row that cannot be used).
enum class CheckStatus : int { Right = 0, Problems = 1, NotChecked = 2 };

// The reports of a group, checked one after the other: with a roster, each
// against its student's variant.
class Grading {
public:
    // roster may be null; rosterName is how the findings name it.
    Grading(const CommandTable &table, CheckOptions options, const Roster *roster, std::string rosterName);

    // Checks the report's bytes, or takes the reason they cannot be had.
    void add(std::string name, std::string_view bytes, std::string trouble = {},
             ReportSource source = ReportSource::Text);
    // Takes a report checked by checker(), its student found by other means
    // than its name (a Moodle participant's).
    void add(GradedReport report);

    const CommandTable &table() const { return table_; }
    const ReportChecker &checker() const { return checker_; }
    const CheckOptions &options() const { return options_; }

    // The reports so far, with the notes of copies among them, made once
    // for the reports as they stand, whenever they are asked for.
    const std::vector<GradedReport> &reports() const;

    // The listing as the console prints it: for each report its findings
    // (without the notes, when asked) and its summary line, or its trouble;
    // then the roster's rows without a report, and the tally after more
    // than one report.
    struct Line {
        std::string text;
        bool trouble; // a report that could not be checked, which the console says on stderr
    };
    std::vector<Line> listing(bool withNotes = true) const;
    // The reports' part of it: the findings and summary line of each.
    std::vector<Line> reportLines(bool withNotes = true) const;

    CheckStatus status() const;

    // The grade sheet of the reports so far (see gradeSheet), grades out of
    // most, or out of the number of protocols counted; with a roster, its
    // students who handed nothing in, else those given.
    GradeSheet sheet(std::optional<double> most = std::nullopt, std::vector<AbsentStudent> absent = {}) const;

private:
    const CommandTable &table_;
    ReportChecker checker_;
    CheckOptions options_;
    const Roster *roster_;
    std::string rosterName_;
    std::vector<GradedReport> reports_; // as checked, without the notes of copies
    // The reports with those notes, made again after an add.
    mutable std::vector<GradedReport> noted_;
    mutable bool copiesNoted_ = false;
};

// Notes for reports that look copied from one another: the same protocols
// word for word, or the same variant's numbers while the roster gives the two
// students different variants; put before each report's other notes.
void noteCopies(std::vector<GradedReport> &reports);

// "30 reports: 24 right, 5 with problems, 1 not checked", and "; 2 students
// handed nothing in" when the roster has such rows.
std::string closingLine(const std::vector<GradedReport> &reports, std::size_t notHandedIn = 0);
