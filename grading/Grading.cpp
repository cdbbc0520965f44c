/*
 * Checks reports one at a time, pairs each with its roster row where there is one, and turns the
 * collected results into a listing, an exit status and a grade sheet. Copies show only when
 * reports are compared with each other, so reports_ keeps them as checked, and reports() makes a
 * second list with the copy notes on demand, which an add marks as out of date. A report whose
 * trouble is not empty was not checked: it gets its trouble line in place of findings and is left
 * out of the search for copies.
 */
#include "Grading.h"

#include "text/Csv.h"
#include "check/ReportText.h"
#include "log/Log.h"
#include "text/CaseFolding.h"
#include "text/Normalize.h"
#include "text/Quoted.h"
#include "text/Translate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_set>

namespace {

// A report's name as the notes show it.
std::string shown(std::string_view name)
{
    return quoted(name);
}

} // namespace


std::string placed(std::string_view file, std::size_t line, std::string_view text)
{
    std::string shown = shownName(file);
    if (line != 0)
        shown.append(":").append(std::to_string(line));
    return shown.append(": ").append(text);
}

Finding groupNote(std::string_view text)
{
    return {0, true, noteText(text)};
}

// The table is kept by reference and the roster by pointer, and reports point at the roster's
// rows, so both must outlive this object and the rows must not move.
Grading::Grading(const CommandTable &table, CheckOptions options, const Roster *roster, std::string rosterName)
    : table_(table), checker_(table), options_(std::move(options)), roster_(roster), rosterName_(std::move(rosterName))
{
}

namespace {

// The last part of a path, "/" or "\\" separating them.
std::string_view baseName(std::string_view path)
{
    // "group/7/report.docx" gives "report.docx"; a path without a separator comes back whole. The
    // result views the caller's characters.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The roster's row that names the report but could not be taken (its
// variant no variant), if there is one.
const Roster::RowTrouble *rejectedRow(const Roster &roster, std::string_view report)
{
    // Only the last parts of the paths are compared, so folders do not matter, and the first
    // matching row wins. Rows without a file name are passed over, as they point to no report.
    for (const Roster::RowTrouble &trouble : roster.rowTroubles)
        if (!trouble.file.empty() && baseName(trouble.file) == baseName(report))
            return &trouble;
    return nullptr;
}

} // namespace

GradeSheet Grading::sheet(std::optional<double> most, std::vector<AbsentStudent> absent) const
{
    if (roster_)
        absent = absentStudents(*roster_);
    // Taken from reports(), so the sheet sees the notes of copies too.
    return gradeSheet(reports(), absent, gradeScale(table_, options_.required, most));
}

void Grading::add(std::string name, std::string_view bytes, std::string trouble, ReportSource source)
{
    GradedReport report;
    report.name = std::move(name);
    // A copy for this report alone, so that one student's variant does not carry over to the next
    // report.
    CheckOptions options = options_;
    options.source = source;
    std::vector<const Roster::Row *> tied;
    if (roster_) {
        // Without a match the report keeps a null student and the largest possible order; tied
        // then serves the note below.
        if (const Roster::Row *row = rosterRow(*roster_, report.name, &tied)) {
            report.student = row;
            report.studentName = row->name;
            report.order = row->line;
            options.studentVariant = row->variant;
        }
    }
    // A reason given by the caller stands in for the check, and bytes is not looked at.
    if (trouble.empty()) {
        report.check = checker_.check(bytes, options);
    } else {
        report.check.trouble = std::move(trouble);
    }
    // Only a report that was really checked gets this note, since reportLines shows nothing but
    // the trouble of the others. It is a single note with the most telling reason: a rejected row
    // comes before tied rows, and the plain text remains when neither applies.
    if (roster_ && !report.student && report.check.trouble.empty()) {
        std::string text = fill(tr("the roster {1} names no such report"), {quoted(rosterName_)});
        if (const Roster::RowTrouble *rejected = rejectedRow(*roster_, report.name)) {
            text = fill(tr("the roster's row for this report was not taken ({1}:{2}), so the student's variant is "
                           "not known"),
                        {rosterName_, std::to_string(rejected->line)});
        } else if (tied.size() >= 2) {
            std::string lines;
            for (const Roster::Row *row : tied)
                lines += (lines.empty() ? "" : ", ") + std::to_string(row->line);
            text = fill(tr("the roster {1} has rows that fit this report as well as each other, at lines {2}: "
                           "name the report's folder there, or give the report by its path"),
                        {quoted(rosterName_), lines});
        }
        report.notes.push_back(groupNote(text));
    }
    add(std::move(report));
}

void Grading::add(GradedReport report)
{
    reports_.push_back(std::move(report));
    // The noted list may now lack a copy, for the new report can also add notes to earlier ones.
    copiesNoted_ = false;
}

const std::vector<GradedReport> &Grading::reports() const
{
    if (!copiesNoted_) {
        // Starts again from the reports as checked, because noteCopies only adds: run on the noted
        // list, it would repeat its notes. The assignment also ends the validity of references to
        // elements obtained before an add.
        noted_ = reports_;
        noteCopies(noted_);
        copiesNoted_ = true;
    }
    return noted_;
}

std::vector<Grading::Line> Grading::reportLines(bool withNotes) const
{
    std::vector<Line> lines;
    for (const GradedReport &report : reports()) {
        const ReportCheck &check = report.check;
        if (!check.trouble.empty()) {
            lines.push_back({placed(report.name, 0, check.trouble), true});
            continue;
        }
        if (withNotes)
            for (const Finding &note : report.notes)
                lines.push_back({placed(report.name, note.line, note.text), false});
        // Without notes, findings that the checker itself marked as notes are dropped as well.
        for (const Finding &finding : check.findings)
            if (withNotes || !finding.note)
                lines.push_back({placed(report.name, finding.line, finding.text), false});
        // The verdict counts the group's notes even when they are not listed.
        lines.push_back({placed(report.name, 0, check.summary() + ": " + report.verdict()), false});
    }
    return lines;
}

std::vector<Grading::Line> Grading::listing(bool withNotes) const
{
    std::vector<Line> lines = reportLines(withNotes);
    std::size_t notHandedIn = 0;
    if (roster_) {
        for (const Roster::RowTrouble &trouble : roster_->rowTroubles)
            lines.push_back({placed(rosterName_, trouble.line, trouble.text), true});
        // Rows are told apart by address, which works because student points into the roster
        // itself. A report without a student puts a null here, which matches no row.
        std::unordered_set<const Roster::Row *> given;
        for (const GradedReport &report : reports_)
            given.insert(report.student);
        std::vector<const Roster::Row *> unused;
        for (const Roster::Row &row : roster_->rows) {
            // An empty file name in a row means that the student handed nothing in; such a row is
            // counted for the closing line and is not among the unused ones.
            if (row.file.empty()) {
                ++notHandedIn;
                const std::string student =
                    row.name.empty() ? fill(tr("the student of variant {1}"), {std::to_string(row.variant)}) : row.name;
                lines.push_back({placed(rosterName_, row.line, fill(tr("{1} handed nothing in"), {student})), false});
            } else if (!given.contains(&row)) {
                unused.push_back(&row);
            }
        }
        // A few reports checked against a whole group's roster (a late one):
        // the rows without a report are counted, not listed one by one.
        if (unused.size() > reports_.size()) {
            // With 1 report and 29 unused rows there is one line with the count; with 28 reports
            // and 2 unused rows each row gets its own line.
            lines.push_back({placed(rosterName_, 0,
                                    fill(trn("{1} row names a report not given", "{1} rows name reports not given",
                                             unused.size()),
                                         {std::to_string(unused.size())})),
                             false});
        } else {
            for (const Roster::Row *row : unused)
                lines.push_back({placed(rosterName_, row->line,
                                        fill(tr("no report {1} was given for this row"), {quoted(row->file)})),
                                 false});
        }
    }
    // A single report needs no tally, unless there are students who handed nothing in to mention.
    // The tally needs no copy notes, so reports_ will do.
    if (reports_.size() > 1 || notHandedIn > 0)
        lines.push_back({closingLine(reports_, notHandedIn), false});
    return lines;
}

CheckStatus Grading::status() const
{
    // A row that cannot be used leaves its student's report unchecked.
    if (roster_ && !roster_->rowTroubles.empty())
        return CheckStatus::NotChecked;
    // With no reports and no row troubles the result stays Right.
    CheckStatus status = CheckStatus::Right;
    for (const GradedReport &report : reports()) {
        // NotChecked outranks Problems, so it returns at once, while a report with problems lets
        // the loop go on in case a later one is unchecked.
        if (!report.check.trouble.empty())
            return CheckStatus::NotChecked;
        if (report.check.problems() != 0)
            status = CheckStatus::Problems;
    }
    return status;
}

void noteCopies(std::vector<GradedReport> &reports)
{
    // Both maps hold indexes into reports, in rising order, so the first other report found is the
    // earliest one.
    std::map<std::uint64_t, std::vector<std::size_t>> sameText;
    std::map<std::pair<std::int64_t, std::int32_t>, std::vector<std::size_t>> sameVariant;
    for (std::size_t r = 0; r < reports.size(); ++r) {
        const ReportCheck &check = reports[r].check;
        if (!check.trouble.empty())
            continue;
        // A fingerprint of 0 is not compared, so such reports are never matched by text.
        if (check.fingerprint != 0)
            sameText[check.fingerprint].push_back(r);
        // The roster's row is needed because the search below compares the variants it gives. The
        // modulus is part of the key: equal variants under different moduli do not match.
        if (check.variant && reports[r].student)
            sameVariant[{check.variant->variant, check.variant->modulus}].push_back(r);
    }
    // Each report's notes of copies, the other report that each names.
    std::vector<std::vector<std::size_t>> named(reports.size());
    std::vector<std::vector<Finding>> copies(reports.size());
    for (const auto &[fingerprint, group] : sameText) {
        for (const std::size_t r : group) {
            // Each report names one other, not the whole group: of reports 0, 3 and 5, report 0
            // names 3, while 3 and 5 name 0. A group of one finds nobody.
            const auto other = std::find_if(group.begin(), group.end(), [&](std::size_t o) { return o != r; });
            if (other == group.end())
                continue;
            copies[r].push_back(groupNote(fill(tr("the protocols are word for word those of {1} (a copy?)"),
                                               {shown(reports[*other].name)})));
            named[r].push_back(*other);
        }
    }
    for (const auto &[variant, group] : sameVariant) {
        for (const std::size_t r : group) {
            const auto other = std::find_if(group.begin(), group.end(), [&](std::size_t o) {
                // A report already named for its text is skipped, so the same pair is not noted
                // twice. If reports 0, 1 and 2 share text and numbers but have roster variants 4,
                // 7 and 9, report 0 names 1 for the text and 2 here.
                return o != r && reports[o].student->variant != reports[r].student->variant
                       && std::find(named[r].begin(), named[r].end(), o) == named[r].end();
            });
            if (other == group.end())
                continue;
            copies[r].push_back(
                groupNote(fill(tr("the protocols carry the numbers of variant {1}, as those of {2} do, though "
                                  "the roster gives the two students variants {3} and {4} (a copy?)"),
                               {std::to_string(variant.first), shown(reports[*other].name),
                                std::to_string(reports[r].student->variant),
                                std::to_string(reports[*other].student->variant)})));
        }
    }
    // Before the roster's note: the note on the variant first, then the one
    // on the text.
    for (std::size_t r = 0; r < reports.size(); ++r)
        reports[r].notes.insert(reports[r].notes.begin(), copies[r].rbegin(), copies[r].rend());
}

std::string closingLine(const std::vector<GradedReport> &reports, std::size_t notHandedIn)
{
    // Each report falls into exactly one of the three counts, so they add up to the number of
    // reports. Trouble is tested first, as an unchecked report has no findings to judge by.
    std::size_t right = 0, wrong = 0, unchecked = 0;
    for (const GradedReport &report : reports) {
        if (!report.check.trouble.empty())
            ++unchecked;
        else if (report.check.problems() == 0)
            ++right;
        else
            ++wrong;
    }
    std::string tally =
        fill(trn("{1} report: {2} right, {3} with problems, {4} not checked",
                 "{1} reports: {2} right, {3} with problems, {4} not checked", reports.size()),
             {std::to_string(reports.size()), std::to_string(right), std::to_string(wrong), std::to_string(unchecked)});
    if (notHandedIn == 0)
        return tally;
    // The finished tally goes in as {1}, so the plural here follows the number of students, apart
    // from the one chosen for the reports.
    return fill(trn("{1}; {2} student handed nothing in", "{1}; {2} students handed nothing in", notHandedIn),
                {tally, std::to_string(notHandedIn)});
}
