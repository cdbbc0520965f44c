/*
 * Turns checked reports into grades and the grades into CSV lines. A scale is settled first, and
 * pointsOf then compares each report's protocols with it by address, so the checks and the scale
 * must refer to the same command table, which has to outlive both. gradeSheet merges reports and
 * absent students into one list sorted by their order numbers and gives every row the header's
 * eleven cells. writeGradeSheet passes the finished sheet to the log, a line at a time.
 */
#include "Sheet.h"

#include "text/Csv.h"
#include "Grading.h"
#include "log/Log.h"
#include "text/Translate.h"

#include <algorithm>
#include <cmath>
#include <limits>

GradeScale gradeScale(const CommandTable &table, const std::vector<const Command *> &required,
                      std::optional<double> most)
{
    GradeScale scale{required, 0};
    if (scale.counted.empty()) {
        for (const Command &command : table)
            scale.counted.push_back(&command);
    }
    // Read after the fallback above, so the count is the final one: with 4 protocols and no most
    // given, the best grade is 4 and each point is worth 1.
    scale.most = most.value_or(static_cast<double>(scale.counted.size()));
    return scale;
}

std::size_t pointsOf(const ReportCheck &check, const GradeScale &scale)
{
    if (!check.trouble.empty() || check.otherVariant())
        return 0;
    std::size_t points = 0;
    // A counted protocol earns one point at most, however often the report repeats it, and one
    // faultless copy is enough: copies with 2 and 0 problems still give the point.
    // protocolProblems runs parallel to protocols, so both are read at the same k.
    for (const Command *counted : scale.counted) {
        for (std::size_t k = 0; k < check.protocols.size(); ++k) {
            if (check.protocols[k] == counted && check.protocolProblems[k] == 0) {
                ++points;
                break;
            }
        }
    }
    return points;
}

namespace {

// A grade as a sheet writes it: at most two decimals, none when whole.
std::string gradeText(double grade)
{
    // Rounding comes before splitting, so 6.667 becomes 667 and then "6.67". 4.5 gives 450 and
    // "4.5", its last zero dropped, while 4.05 gives 405 and keeps the zero before the 5.
    const long hundredths = std::lround(grade * 100);
    std::string text = std::to_string(hundredths / 100);
    if (const long fraction = hundredths % 100; fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

SheetCell numberCell(double value)
{
    return {gradeText(value), true};
}

} // namespace

// The roster line becomes the order, which gradeSheet compares with the reports' own order, so
// both must be counted alike.
std::vector<AbsentStudent> absentStudents(const Roster &roster)
{
    std::vector<AbsentStudent> absent;
    for (const Roster::Row &row : roster.rows)
        if (row.file.empty())
            absent.push_back({row.line, row.name, row.variant});
    return absent;
}

GradeSheet gradeSheet(const std::vector<GradedReport> &reports, const std::vector<AbsentStudent> &absent,
                      const GradeScale &scale)
{
    GradeSheet sheet{{"file", "name", "student_variant", "variant_found", "protocols", "problems", "notes", "points",
                      "grade", "verdict", "reason"},
                     {}};
    // The rows in the students' order, those who handed nothing in among
    // them, then the reports of no known student, in their order.
    struct Entry {
        std::size_t order;
        // Exactly one of the two pointers is set, and the loop below tells the kinds of row apart
        // by it.
        const GradedReport *report;
        const AbsentStudent *absent;
    };
    std::vector<Entry> entries;
    entries.reserve(reports.size() + absent.size());
    for (const GradedReport &report : reports)
        entries.push_back({report.order, &report, nullptr});
    for (const AbsentStudent &student : absent)
        entries.push_back({student.order, nullptr, &student});
    // Stability matters: entries of equal order stay as they were added, reports before absent
    // students.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    sheet.rows.reserve(entries.size());
    for (const Entry &entry : entries) {
        if (entry.absent) {
            const AbsentStudent &student = *entry.absent;
            // The grade stays empty and not 0, as nothing was graded.
            sheet.rows.push_back({{}, {student.name}, student.variant ? numberCell(*student.variant) : SheetCell{}, {}, {},
                                  {}, {}, {}, {}, {student.handedIn ? tr("handed in, file missing") : tr("not handed in")}, {}});
            continue;
        }
        const GradedReport &report = *entry.report;
        const ReportCheck &check = report.check;
        std::vector<SheetCell> row{{report.name}, {report.studentName}};
        row.push_back(check.studentVariant ? numberCell(*check.studentVariant) : SheetCell{});
        // A variant known only by its remainder is written as text, such as "3 mod 10", and not as
        // a number cell.
        if (check.variant && check.variant->modulus != 0)
            row.push_back({std::to_string(check.variant->variant) + " mod " + std::to_string(check.variant->modulus)});
        else
            row.push_back(check.variant ? numberCell(check.variant->variant) : SheetCell{});
        row.push_back({check.clickOrder()});
        if (!check.trouble.empty()) {
            // Five cells are in the row by now, and either branch must add six more to match the
            // header.
            row.insert(row.end(), {{}, {}, {}, {}, {tr("not checked")}, {check.trouble}});
        } else {
            const std::size_t points = pointsOf(check, scale);
            // The guard avoids dividing by zero when neither the required list nor the table holds
            // a protocol. Otherwise 2 points of 3 with most 10 give 6.67.
            const double grade = scale.counted.empty() ? 0 : scale.most * static_cast<double>(points)
                                                                 / static_cast<double>(scale.counted.size());
            row.insert(row.end(), {numberCell(static_cast<double>(check.problems())),
                                   numberCell(static_cast<double>(report.noteCount())),
                                   numberCell(static_cast<double>(points)), numberCell(grade),
                                   {check.problems() == 0 ? tr("right") : tr("problems")}, {}});
        }
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

void writeGradeSheet(Log &log, const GradeSheet &sheet)
{
    // A byte-order mark first, by which LibreOffice Calc and Excel open the
    // names as UTF-8 with their default import.
    std::string header = "\xEF\xBB\xBF";
    // The mark takes three bytes, so a longer header already holds a name and needs a comma.
    for (const std::string &name : sheet.header)
        header += (header.size() > 3 ? "," : "") + name;
    log.add(header);
    for (const std::vector<SheetCell> &cells : sheet.rows) {
        std::string row;
        // Number cells skip csvField: gradeText writes a point for the decimals, so they hold no
        // comma.
        for (std::size_t k = 0; k < cells.size(); ++k)
            row += (k > 0 ? "," : "") + (cells[k].number ? cells[k].text : csvField(cells[k].text));
        log.add(row);
    }
}
