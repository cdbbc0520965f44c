#pragma once

#include "Check.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
        std::string file; // empty for a student who handed nothing in
        std::string name;
        std::int32_t variant;
        std::size_t line; // counted from 1
        bool used = false;
        std::vector<std::string> pathKeys; // the file's folders and name, as rosterRow compares them
    };
    // A row that cannot be used (a variant that is no variant, a file named
    // twice, a quote never closed), said at its line; the other rows are.
    struct RowTrouble {
        std::size_t line;
        std::string text;
    };
    std::vector<Row> rows;
    // The rows of each file name without its extension, as rosterRow
    // compares names: one look-up a report, however long the roster.
    std::unordered_map<std::string, std::vector<std::size_t>> rowsByStem;
    std::vector<RowTrouble> rowTroubles;
    std::string trouble;         // why the roster cannot be used at all
    std::size_t troubleLine = 0; // the line to blame for it, if one is
};

Roster readRoster(std::string_view bytes);

// Why the roster cannot be used, as a message names it: "NAME:LINE: what",
// or "NAME: what" when no line is to blame.
std::string rosterTrouble(std::string_view rosterName, const Roster &roster);

// The roster's row for a report named as on the command line, matched by
// its path (see the definition); nullptr when there is none, or when rows
// fit it as well as each other, which are then in tied when given. A row of
// a student who handed nothing in matches no report.
Roster::Row *rosterRow(Roster &roster, std::string_view report, std::vector<const Roster::Row *> *tied = nullptr);

struct GradedReport {
    std::string name;
    const Roster::Row *student = nullptr; // the roster's row
    ReportCheck check;
};

// A report's name as the findings show it: as given, unless it holds control
// characters or bytes that are not UTF-8, which are quoted as arguments are.
std::string shownName(std::string_view name);

struct GradeSheet;

// What a check of reports ends in, as its exit status, as diff's: every
// report right, some with problems, or some not checked (a report that
// cannot be read or holds no protocol, a roster's row that cannot be used).
enum class CheckStatus : int { Right = 0, Problems = 1, NotChecked = 2 };

// The reports of a group, checked one after the other: with a roster, each
// against its student's variant.
class Grading {
public:
    // roster may be null; rosterName is how the findings name it.
    Grading(const CommandTable &table, CheckOptions options, Roster *roster, std::string rosterName);

    // Checks the report's bytes, or takes the reason they cannot be had.
    void add(std::string name, std::string_view bytes, std::string trouble = {},
             ReportSource source = ReportSource::Text);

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

    CheckStatus status() const;

    // The grade sheet of the reports so far (see gradeSheet), grades out of
    // most, or out of the number of protocols counted.
    GradeSheet sheet(std::optional<double> most = std::nullopt) const;

private:
    const CommandTable &table_;
    ReportChecker checker_;
    CheckOptions options_;
    Roster *roster_;
    std::string rosterName_;
    std::vector<GradedReport> reports_; // as checked, without the notes of copies
    // The reports with those notes, made again after an add.
    mutable std::vector<GradedReport> noted_;
    mutable bool copiesNoted_ = false;
};

// Notes for reports that look copied from one another: the same protocols
// word for word, or the same variant's numbers while the roster gives the two
// students different variants.
void noteCopies(std::vector<GradedReport> &reports);

// "30 reports: 24 right, 5 with problems, 1 not checked", and "; 2 students
// handed nothing in" when the roster has such rows.
std::string closingLine(const std::vector<GradedReport> &reports, std::size_t notHandedIn = 0);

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

// The grade sheet: a header, then a row per report, in the roster's order
// when there is one, with a row "not handed in" for each student whose file
// cell is empty, then the reports the roster does not name. The header is
// English, as documented; verdicts and reasons are in the user's language.
struct SheetCell {
    std::string text;
    bool number = false; // a number, which a spreadsheet keeps as one
};
struct GradeSheet {
    std::vector<std::string> header;
    std::vector<std::vector<SheetCell>> rows;
};
GradeSheet gradeSheet(const std::vector<GradedReport> &reports, const Roster *roster, const GradeScale &scale);

// The sheet as CSV, RFC 4180, after a UTF-8 byte-order mark.
void writeGradeSheet(Log &log, const GradeSheet &sheet);
