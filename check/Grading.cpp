/*
 * Checks a set of reports against an optional roster and turns the results into a listing, an
 * overall status and a CSV grade sheet. readRoster parses the roster and indexes its rows by file
 * stem; Grading::add finds each report's row there before checking it, because the row gives the
 * variant to check against. Notes about copies need all the reports at once, so reports() adds
 * them on first use after an add. The listing, the status and the sheet all read that noted list.
 * Reports hold pointers to roster rows, so the rows must stay in place while the grading is used.
 */
#include "Grading.h"

#include "Csv.h"
#include "ReportText.h"
#include "log/Log.h"
#include "text/CaseFolding.h"
#include "text/Normalize.h"
#include "text/Quoted.h"
#include "text/Translate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Strips spaces and tabs only. The result is a view into the argument and lives no longer than its
// text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A path's folders and file, as a roster and a command line spell the same
// file in several ways: "./g2/ivanov.txt", "g2//ivanov.txt", "g2\\ivanov.txt".
std::vector<std::string_view> pathParts(std::string_view path)
{
    // Both slashes separate, and empty parts and "." are dropped, so "./g2//ivanov.txt" gives "g2"
    // and "ivanov.txt". A ".." is kept as a part like any other. The parts are views into path.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= path.size();) {
        // With no separator left, find_first_of gives npos and the minimum makes it the path's
        // size; start then becomes size + 1 and ends the loop.
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// A path's part as a roster and a command line may both spell it: in
// either Unicode form (macOS keeps file names decomposed), in either case
// (Windows does not tell them apart).
std::string partKey(std::string_view part)
{
    // Roster rows and reports must both go through this, since rosterRow compares the keys byte by
    // byte.
    return lowerCase(composed(part));
}

// A file's name without its extension: a roster's "Иванов.docx" is the
// report converted to "Иванов.txt", or saved as "Иванов".
std::string_view stemOf(std::string_view name)
{
    // A name that starts with its only dot, or ends in a dot, has no extension and is kept whole.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return name;
    const std::string_view extension = name.substr(dot + 1);
    // Only up to five small Latin letters or digits count as an extension, so names are expected
    // in lower case, as partKey leaves them. "ivanov.docx" gives "ivanov", while "work.ivanov"
    // stays whole because six letters are too many.
    const bool plain = extension.size() <= 5 && std::all_of(extension.begin(), extension.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    return plain ? name.substr(0, dot) : name;
}

// The last key is the file's name with its extension, the ones before it are folders; a path such
// as "./" gives no keys at all.
std::vector<std::string> pathKeys(std::string_view path)
{
    std::vector<std::string> keys;
    for (const std::string_view part : pathParts(path))
        keys.push_back(partKey(part));
    return keys;
}

// A report's name as the notes show it.
std::string shown(std::string_view name)
{
    return quoted(name);
}

} // namespace

std::string shownName(std::string_view name)
{
    // Keeps a name bare unless quoted() had to write it in the $'...' form; then the quoted form
    // is shown.
    std::string quotedName = quoted(name);
    return quotedName.starts_with("$'") ? quotedName : std::string(name);
}

// The roster may be null, and each use tests for that. It is not copied: add() marks its rows as
// used and keeps pointers to them.
Grading::Grading(const CommandTable &table, CheckOptions options, Roster *roster, std::string rosterName)
    : table_(table), checker_(table), options_(std::move(options)), roster_(roster), rosterName_(std::move(rosterName))
{
}

// Uses reports() and not the raw list, so the notes column counts the notes about copies too.
GradeSheet Grading::sheet(std::optional<double> most) const
{
    return gradeSheet(reports(), roster_, gradeScale(table_, options_.required, most));
}

// A non-empty trouble means the report could not be read: bytes are then left alone and the
// trouble becomes the result.
void Grading::add(std::string name, std::string_view bytes, std::string trouble, ReportSource source)
{
    GradedReport report{std::move(name), nullptr, {}};
    // A copy for this report alone, so that its source and its student's variant do not carry over
    // to the next one.
    CheckOptions options = options_;
    options.source = source;
    std::vector<const Roster::Row *> tied;
    if (roster_) {
        if (Roster::Row *row = rosterRow(*roster_, report.name, &tied)) {
            // Set even when the report has a trouble, so that the listing does not also say no
            // report was given for the row.
            row->used = true;
            report.student = row;
            options.studentVariant = row->variant;
        }
    }
    if (trouble.empty()) {
        report.check = checker_.check(bytes, options);
    } else {
        report.check.trouble = std::move(trouble);
    }
    // Only a report that was checked gets this note; for one with a trouble the trouble is all
    // that is shown. rosterRow fills tied only when several rows fit equally well, which chooses
    // between the two texts.
    if (roster_ && !report.student && report.check.trouble.empty()) {
        std::string text = fill(tr("the roster {1} names no such report"), {quoted(rosterName_)});
        if (tied.size() >= 2) {
            std::string lines;
            for (const Roster::Row *row : tied)
                lines += (lines.empty() ? "" : ", ") + std::to_string(row->line);
            text = fill(tr("the roster {1} has rows that fit this report as well as each other, at lines {2}: "
                           "name the report's folder there, or give the report by its path"),
                        {quoted(rosterName_), lines});
        }
        report.check.findings.insert(report.check.findings.begin(), {0, true, noteText(text)});
    }
    reports_.push_back(std::move(report));
    // A new report may be a copy of an earlier one, so the noted list has to be worked out again.
    copiesNoted_ = false;
}

// Notes go into a fresh copy of reports_, never into reports_ itself; otherwise each add followed
// by a reading would put the same notes in once more. The reference shows new contents after the
// next add and call.
const std::vector<GradedReport> &Grading::reports() const
{
    if (!copiesNoted_) {
        noted_ = reports_;
        noteCopies(noted_);
        copiesNoted_ = true;
    }
    return noted_;
}

// Lines come in a fixed order: each report's findings and then its summary, the roster's troubles
// and rows, the closing tally. The flag is true for a report's trouble and for a roster row that
// could not be used.
std::vector<Grading::Line> Grading::listing(bool withNotes) const
{
    std::vector<Line> lines;
    for (const GradedReport &report : reports()) {
        const ReportCheck &check = report.check;
        const std::string name = shownName(report.name);
        if (!check.trouble.empty()) {
            // A report with a trouble has this one line and no summary or verdict.
            lines.push_back({name + ": " + check.trouble, true});
            continue;
        }
        for (const Finding &finding : check.findings) {
            if (withNotes || !finding.note)
                lines.push_back({name + ":" + (finding.line == 0 ? "" : std::to_string(finding.line) + ":") + " "
                                     + finding.text,
                                 false});
        }
        lines.push_back({name + ": " + check.summary() + ": " + check.verdict(), false});
    }
    std::size_t notHandedIn = 0;
    if (roster_) {
        const std::string roster = shownName(rosterName_);
        for (const Roster::RowTrouble &trouble : roster_->rowTroubles)
            lines.push_back({roster + ":" + std::to_string(trouble.line) + ": " + trouble.text, true});
        std::vector<const Roster::Row *> unused;
        for (const Roster::Row &row : roster_->rows) {
            // A row with a variant but no file stands for a student who handed nothing in. It is
            // counted for the closing line and never listed as a report not given.
            if (row.file.empty()) {
                ++notHandedIn;
                lines.push_back({roster + ":" + std::to_string(row.line) + ": "
                                     + fill(tr("{1} handed nothing in"),
                                            {row.name.empty() ? fill(tr("the student of variant {1}"), {std::to_string(row.variant)})
                                                              : row.name}),
                                 false});
            } else if (!row.used) {
                unused.push_back(&row);
            }
        }
        // A few reports checked against a whole group's roster (a late one):
        // the rows without a report are counted, not listed one by one.
        if (unused.size() > reports_.size()) {
            lines.push_back({roster + ": "
                                 + fill(trn("{1} row names a report not given", "{1} rows name reports not given",
                                            unused.size()),
                                        {std::to_string(unused.size())}),
                             false});
        } else {
            for (const Roster::Row *row : unused)
                lines.push_back({roster + ":" + std::to_string(row->line) + ": "
                                     + fill(tr("no report {1} was given for this row"), {quoted(row->file)}),
                                 false});
        }
    }
    // One report with nobody missing needs no tally, as its own summary says the same.
    if (reports_.size() > 1 || notHandedIn > 0)
        lines.push_back({closingLine(reports_, notHandedIn), false});
    return lines;
}

// The worst result wins: one unchecked report outweighs any number with problems, so it returns at
// once, while a problem only lowers the status and the loop goes on. With no reports and no row
// troubles the status stays Right.
CheckStatus Grading::status() const
{
    // A row that cannot be used leaves its student's report unchecked.
    if (roster_ && !roster_->rowTroubles.empty())
        return CheckStatus::NotChecked;
    CheckStatus status = CheckStatus::Right;
    for (const GradedReport &report : reports()) {
        if (!report.check.trouble.empty())
            return CheckStatus::NotChecked;
        if (report.check.problems() != 0)
            status = CheckStatus::Problems;
    }
    return status;
}

// A fault of the whole file goes into trouble and returns early without rows; a fault of one row
// goes into rowTroubles and the other rows are still read.
Roster readRoster(std::string_view bytes)
{
    Roster roster;
    const ReportText text(bytes, ReportEncoding::Detect);
    if (!text.trouble().empty()) {
        roster.trouble = text.trouble();
        return roster;
    }
    const std::string_view all = text.text();
    const std::string_view header = all.substr(0, all.find_first_of("\r\n"));
    // The semicolon is taken only when the header has one and no comma: "file;variant;name" is
    // split at ';', but "file,variant;x" at ','.
    const char delimiter = header.find(';') != std::string_view::npos && header.find(',') == std::string_view::npos ? ';' : ',';
    const std::vector<CsvRecord> records = csvRecords(all, delimiter);
    if (records.empty()) {
        roster.trouble = tr("is empty");
        return roster;
    }
    // npos means the column was not found. The columns may stand in any order, and others are
    // ignored.
    std::size_t file = std::string::npos, variant = std::string::npos, name = std::string::npos;
    for (std::size_t k = 0; k < records.front().fields.size(); ++k) {
        const std::string column = lowerCase(trimmed(records.front().fields[k]));
        const auto is = [&](std::initializer_list<std::string_view> names) {
            return std::find(names.begin(), names.end(), column) != names.end();
        };
        // The English names, and the Russian ones a teacher's own sheet may have.
        if (is({"file", "файл"}))
            file = k;
        else if (is({"variant", "вариант"}))
            variant = k;
        else if (is({"name", "имя", "фио", "фамилия", "студент"}) && name == std::string::npos)
            name = k;
    }
    if (file == std::string::npos || variant == std::string::npos) {
        roster.trouble = tr("the header row has no column 'file' or no column 'variant'");
        roster.troubleLine = 1;
        return roster;
    }
    // Files are compared here as written, only trimmed. "a.txt" and "./a.txt" both pass as
    // different rows, and rosterRow then finds them equally near and matches neither.
    std::map<std::string, std::size_t, std::less<>> named; // file -> its row's line
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord &record = records[r];
        if (record.unclosedQuote) {
            roster.rowTroubles.push_back({record.line, tr("a quote opened in this row is never closed")});
            continue;
        }
        // A record shorter than the header gives an empty field instead of reading past its end.
        const auto field = [&](std::size_t k) { return k < record.fields.size() ? trimmed(record.fields[k]) : ""; };
        // A row without file and variant is passed over silently, even if it holds a name.
        if (field(file).empty() && field(variant).empty())
            continue;
        // Parsed before the file is entered in named, so a row with a bad variant does not reserve
        // its file for itself: a later good row for the same file is accepted.
        const auto parsed = parseVariant(field(variant));
        if (const auto *error = std::get_if<UsageError>(&parsed)) {
            roster.rowTroubles.push_back({record.line, error->message});
            continue;
        }
        // Rows without a file are not compared with each other, as several students may have
        // handed nothing in.
        if (!field(file).empty()) {
            const auto [earlier, first] = named.try_emplace(std::string(field(file)), record.line);
            if (!first) {
                roster.rowTroubles.push_back(
                    {record.line, fill(tr("the file {1} is named at line {2} already"),
                                       {quoted(field(file)), std::to_string(earlier->second)})});
                continue;
            }
        }
        roster.rows.push_back({std::string(field(file)), name == std::string::npos ? "" : std::string(field(name)),
                               std::get<std::int32_t>(parsed), record.line, false, {}});
    }
    // Indexed by position and not by pointer, so the index stays right if the roster is moved or
    // copied. "ivanov.docx" and "ivanov.txt" share the stem "ivanov"; a row without a file has no
    // keys and cannot be found by rosterRow.
    for (std::size_t r = 0; r < roster.rows.size(); ++r) {
        Roster::Row &row = roster.rows[r];
        row.pathKeys = pathKeys(row.file);
        if (!row.pathKeys.empty())
            roster.rowsByStem[std::string(stemOf(row.pathKeys.back()))].push_back(r);
    }
    return roster;
}

std::string rosterTrouble(std::string_view rosterName, const Roster &roster)
{
    // Gives "roster.csv:1: ..." for a fault at the header, and no line number when troubleLine is
    // 0.
    return shownName(rosterName) + (roster.troubleLine ? ":" + std::to_string(roster.troubleLine) : "") + ": "
           + roster.trouble;
}

// Null means no row or no single best one. Only in the second case is tied filled, with all the
// rows that share the first place; otherwise it is left as it was. The row returned may be changed
// by the caller, as add() does.
Roster::Row *rosterRow(Roster &roster, std::string_view report, std::vector<const Roster::Row *> *tied)
{
    // The row whose path ends the report's, or whose path the report's
    // ends, with the most parts in common: "g2/ivanov.txt" is
    // "./g2/ivanov.txt" and "/home/teacher/g2/ivanov.txt", never
    // "g1/ivanov.txt"; of two as near, the one whose file has the report's
    // extension. Failing that, the one row of the report's file name in
    // other folders. Two rows as near are no match, never a guess.
    const std::vector<std::string> parts = pathKeys(report);
    if (parts.empty())
        return nullptr;
    // Only rows with the report's stem are compared, so a report saved as .txt still finds a row
    // that names the .docx.
    const auto candidates = roster.rowsByStem.find(std::string(stemOf(parts.back())));
    if (candidates == roster.rowsByStem.end())
        return nullptr;
    struct Nearness {
        bool endsOther = false; // one path ends the other
        std::size_t shared = 0; // folders in common
        bool sameExtension = false;
        // The comparison goes member by member from the top, so their order is their weight: one
        // path ending the other beats any number of shared folders, and the extension decides only
        // between rows equal in both.
        auto operator<=>(const Nearness &) const = default;
    };
    Roster::Row *best = nullptr;
    Nearness nearest;
    std::vector<const Roster::Row *> asNear;
    for (const std::size_t r : candidates->second) {
        Roster::Row &row = roster.rows[r];
        const std::vector<std::string> &own = row.pathKeys;
        Nearness nearness;
        nearness.sameExtension = own.back() == parts.back();
        // Counts equal folders backwards from the file. For the report
        // "/home/teacher/g2/ivanov.txt", the row "g2/ivanov.txt" shares 1, the row "g1/ivanov.txt"
        // 0. The bound by the shorter path keeps the indexes from going below 0.
        while (nearness.shared + 1 < std::min(own.size(), parts.size())
               && own[own.size() - 2 - nearness.shared] == parts[parts.size() - 2 - nearness.shared])
            ++nearness.shared;
        // True when the shorter path was used up: 1 shared folder + 1 = 2 parts for
        // "g2/ivanov.txt". A bare "ivanov.txt" also passes with 0 shared, and so loses to the row
        // that names the folder.
        nearness.endsOther = nearness.shared + 1 == std::min(own.size(), parts.size());
        // A nearer row starts the list of equals afresh, so at the end asNear holds just the rows
        // as near as the best.
        if (!best || nearness > nearest) {
            best = &row;
            nearest = nearness;
            asNear = {&row};
        } else if (nearness == nearest) {
            asNear.push_back(&row);
        }
    }
    if (asNear.size() < 2)
        return best;
    if (tied)
        *tied = std::move(asNear);
    return nullptr;
}

// Groups the reports by fingerprint and by the variant their numbers fit, then gives each member
// of a group at most one note per kind, naming the first other member that qualifies. Must run
// once on a given list, since it inserts without looking for its own earlier notes.
void noteCopies(std::vector<GradedReport> &reports)
{
    std::map<std::uint64_t, std::vector<std::size_t>> sameText;
    std::map<std::pair<std::int64_t, std::int32_t>, std::vector<std::size_t>> sameVariant;
    for (std::size_t r = 0; r < reports.size(); ++r) {
        const ReportCheck &check = reports[r].check;
        if (!check.trouble.empty())
            continue;
        // A fingerprint of 0 is taken as none; otherwise all such reports would be called copies
        // of each other.
        if (check.fingerprint != 0)
            sameText[check.fingerprint].push_back(r);
        // The modulus is part of the key, so variant 5 modulo one number is not grouped with 5
        // modulo another. Only reports with a roster row are entered, which is why student is read
        // below without a test.
        if (check.variant && reports[r].student)
            sameVariant[{check.variant->variant, check.variant->modulus}].push_back(r);
    }
    // For each report, the other it was already said to copy, so that the second kind of note does
    // not name the same pair again.
    std::vector<std::vector<std::size_t>> named(reports.size());
    for (const auto &[fingerprint, group] : sameText) {
        for (const std::size_t r : group) {
            for (const std::size_t other : group) {
                if (other == r)
                    continue;
                reports[r].check.findings.insert(reports[r].check.findings.begin(),
                                                 {0, true, noteText(fill(tr("the protocols are word for word those of {1} (a copy?)"),
                                                                         {shown(reports[other].name)}))});
                named[r].push_back(other);
                // One name is enough: of reports 0, 2 and 5 with the same text, 0 names 2, and
                // both 2 and 5 name 0.
                break;
            }
        }
    }
    for (const auto &[variant, group] : sameVariant) {
        for (const std::size_t r : group) {
            for (const std::size_t other : group) {
                // Students whom the roster gives the same variant are expected to have the same
                // numbers, so only differing roster variants are worth a note.
                if (other == r || reports[other].student->variant == reports[r].student->variant
                    || std::find(named[r].begin(), named[r].end(), other) != named[r].end())
                    continue;
                reports[r].check.findings.insert(
                    reports[r].check.findings.begin(),
                    {0, true, noteText(fill(tr("the protocols carry the numbers of variant {1}, as those of {2} do, though "
                                               "the roster gives the two students variants {3} and {4} (a copy?)"),
                                            {std::to_string(variant.first), shown(reports[other].name),
                                             std::to_string(reports[r].student->variant),
                                             std::to_string(reports[other].student->variant)}))});
                break;
            }
        }
    }
}

// A report with a trouble counts as not checked and never as right, although it has no problems
// recorded. The three counts add up to the number of reports; students who handed nothing in are
// added after them.
std::string closingLine(const std::vector<GradedReport> &reports, std::size_t notHandedIn)
{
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
    return fill(trn("{1}; {2} student handed nothing in", "{1}; {2} students handed nothing in", notHandedIn),
                {tally, std::to_string(notHandedIn)});
}

// With no required protocols every command of the table counts. The scale keeps pointers into the
// table, which must outlive it. Without a given most, each counted protocol is worth one, so the
// grade equals the points.
GradeScale gradeScale(const CommandTable &table, const std::vector<const Command *> &required,
                      std::optional<double> most)
{
    GradeScale scale{required, 0};
    if (scale.counted.empty()) {
        for (const Command &command : table)
            scale.counted.push_back(&command);
    }
    scale.most = most.value_or(static_cast<double>(scale.counted.size()));
    return scale;
}

// A report that was not checked, or whose numbers are found to be another variant's, earns nothing
// however many protocols are right.
std::size_t pointsOf(const ReportCheck &check, const GradeScale &scale)
{
    if (!check.trouble.empty() || check.otherVariant())
        return 0;
    std::size_t points = 0;
    for (const Command *counted : scale.counted) {
        for (std::size_t k = 0; k < check.protocols.size(); ++k) {
            // protocols and protocolProblems run side by side, one entry for each block. One block
            // without problems earns the point, so a protocol worked wrongly and then again
            // rightly gives 1, and two right ones still give 1.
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
    // Rounding once to whole hundredths lets a carry reach the whole part: 2.999 becomes 300 and
    // is written "3".
    const long hundredths = std::lround(grade * 100);
    std::string text = std::to_string(hundredths / 100);
    // For 4.05 the fraction is 5, written as "0" and then "5"; for 4.5 it is 50, and the last zero
    // is left out.
    if (const long fraction = hundredths % 100; fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

// The flag lets writeGradeSheet write the text as it is, without csvField.
SheetCell numberCell(double value)
{
    return {gradeText(value), true};
}

} // namespace

// Makes one row for each report and for each student who handed nothing in. A roster row that
// names a file nobody gave has no row here; only the listing tells of it.
GradeSheet gradeSheet(const std::vector<GradedReport> &reports, const Roster *roster, const GradeScale &scale)
{
    // Each row built below must have its cells in this order and number, as nothing ties a cell to
    // its column but its place.
    GradeSheet sheet{{"file", "name", "student_variant", "variant_found", "protocols", "problems", "notes", "points",
                      "grade", "verdict", "reason"},
                     {}};
    // The rows in the roster's order, those who handed nothing in among
    // them, then the reports the roster does not name, in their order.
    struct Entry {
        // Exactly one of report and absent is set, and the loop over the entries relies on it.
        std::size_t line; // the roster's, or past all of them
        const GradedReport *report;
        const Roster::Row *absent;
    };
    std::vector<Entry> entries;
    entries.reserve(reports.size() + (roster ? roster->rows.size() : 0));
    // The largest possible line sorts reports without a roster row after all the others.
    for (const GradedReport &report : reports)
        entries.push_back({report.student ? report.student->line : std::numeric_limits<std::size_t>::max(), &report, nullptr});
    if (roster) {
        for (const Roster::Row &row : roster->rows)
            if (row.file.empty())
                entries.push_back({row.line, nullptr, &row});
    }
    // Has to be stable: reports without a row all have the same line, as do two reports matched to
    // one row, and they keep the order they were given in.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.line < b.line; });
    sheet.rows.reserve(entries.size());
    for (const Entry &entry : entries) {
        if (entry.absent) {
            sheet.rows.push_back({{}, {entry.absent->name}, numberCell(entry.absent->variant), {}, {}, {}, {}, {}, {},
                                  {tr("not handed in")}, {}});
            continue;
        }
        const GradedReport &report = *entry.report;
        const ReportCheck &check = report.check;
        std::vector<SheetCell> row{{report.name}, {report.student ? report.student->name : ""}};
        // An unknown variant leaves an empty cell, not a 0 that could be read as a variant.
        row.push_back(check.studentVariant ? numberCell(*check.studentVariant) : SheetCell{});
        // Variant 5 found modulo 11 is written as the text "5 mod 11"; a modulus of 0 means the
        // variant itself is known and is written as a number.
        if (check.variant && check.variant->modulus != 0)
            row.push_back({std::to_string(check.variant->variant) + " mod " + std::to_string(check.variant->modulus)});
        else
            row.push_back(check.variant ? numberCell(check.variant->variant) : SheetCell{});
        row.push_back({check.clickOrder()});
        if (!check.trouble.empty()) {
            // The counts and the grade stay empty, so an unchecked report is not taken for one
            // graded 0; its trouble goes into the reason column.
            row.insert(row.end(), {{}, {}, {}, {}, {tr("not checked")}, {check.trouble}});
        } else {
            const std::size_t points = pointsOf(check, scale);
            // The share of counted protocols earned, scaled to most: 4 points of 6 with most = 10
            // give 6.666..., written "6.67". The test for an empty list avoids dividing by zero.
            const double grade = scale.counted.empty() ? 0 : scale.most * static_cast<double>(points)
                                                                 / static_cast<double>(scale.counted.size());
            row.insert(row.end(), {numberCell(static_cast<double>(check.problems())),
                                   numberCell(static_cast<double>(check.notes())),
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
    // The mark is three bytes long, so a size above 3 means a name is already there and a comma is
    // due.
    for (const std::string &name : sheet.header)
        header += (header.size() > 3 ? "," : "") + name;
    log.add(header);
    for (const std::vector<SheetCell> &cells : sheet.rows) {
        std::string row;
        // Text cells go through csvField because names and file names come from outside and may
        // hold commas, quotes or the beginning of a formula; number cells hold only what gradeText
        // wrote.
        for (std::size_t k = 0; k < cells.size(); ++k)
            row += (k > 0 ? "," : "") + (cells[k].number ? cells[k].text : csvField(cells[k].text));
        log.add(row);
    }
}
