/*
 * Grades a Moodle assignment from its worksheet and the files handed in, giving back the filled
 * worksheet, a listing and a grade sheet. The files are first grouped by participant number, then
 * each worksheet row is matched to its group, and groups that no row claimed are checked last.
 * Each check's report goes into the caller's Grading, and the run keeps only its index there. Once
 * all reports are in, these indices turn into edits of the grade and feedback cells. Comments are
 * composed as plain text and escaped to HTML in one last step, so nothing is escaped twice.
 */
#include "Moodle.h"

#include "Submissions.h"
#include "Worksheet.h"
#include "text/CaseFolding.h"
#include "text/Quoted.h"
#include "text/Translate.h"
#include "text/Utf8.h"
#include "text/Windows1251.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

// The most problems a comment names one by one; a student with more is
// told how many more, and reads them all in the teacher's listing.
constexpr std::size_t problemsInComment = 10;

// Text typed into Moodle's own editor comes as its HTML, which holds no
// lines as the program prints them.
constexpr std::string_view onlineText = "onlinetext";

// Worded without a subject, as the messages put the file's name before it: "Not checked: the file
// X is text typed in...".
std::string typedTrouble()
{
    return tr("is text typed in Moodle's editor, which is not checked: ask for the report as a file "
              "(.docx, .odt, PDF or text)");
}

// A student's files in the submissions, in the order of their paths.
struct Submission {
    // Taken from the file names; each further file of the participant sets it again.
    std::string student;
    // Not owned: each points into the request's files or into typed_, and both must stay in place
    // while the run lasts.
    std::vector<const SubmittedFile *> files;
};

using Line = Grading::Line;

// Escapes plain text for a comment cell, character by character, with line ends turned into <br>.
// With windows1251, a character the code page lacks becomes a numeric reference: U+4E2D is written
// as &#20013;. Characters below 0x80 need no such test. Text that is already HTML must not be
// passed in, as its markup would be escaped and shown as text.
std::string html(std::string_view text, bool windows1251)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> c = decodeUtf8(text, at);
        // A byte that begins no valid character is shown as the replacement character, written as
        // a reference so that it fits either encoding, and reading goes on one byte further.
        if (!c) {
            escaped += "&#xFFFD;";
            ++at;
            continue;
        }
        switch (*c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        case '\n': escaped += "<br>"; break;
        default: {
            // Decoding has moved at past the character, so these are its own bytes, copied
            // unchanged where the worksheet can hold them.
            const std::string_view character = text.substr(start, at - start);
            if (windows1251 && *c >= 0x80 && !toWindows1251(character))
                escaped += "&#" + std::to_string(static_cast<std::uint32_t>(*c)) + ";";
            else
                escaped += character;
        }
        }
    }
    return escaped;
}

// Whether a worksheet's cell says no, as Moodle's strings "No" and "Нет".
bool saysNo(std::string_view cell)
{
    // Case is folded first, so "NO" counts too; any other word, or an empty cell, leaves the row
    // open to change.
    const std::string word = lowerCase(cell);
    return word == "no" || word == "нет";
}

// The file of a student's that is checked: the first that holds the most
// protocols, else the first; and the others, which are not read.
struct Chosen {
    // The chosen file's path as its name, and its check; the student and order are set by
    // checkSubmission.
    GradedReport report;
    std::vector<std::string> notRead;
};

// Checks each file that has text and keeps the best check so far. With files of 1, 3 and 3
// protocols the second is kept: it beats the first, and the third only equals it. When no file can
// be checked, the first stays, so that its trouble is what gets reported.
Chosen chooseFile(const Grading &grading, const Submission &submission, const CheckOptions &options)
{
    Chosen chosen;
    std::size_t best = 0;
    bool found = false;
    for (std::size_t k = 0; k < submission.files.size(); ++k) {
        const SubmittedFile &file = *submission.files[k];
        ReportCheck check;
        if (file.trouble.empty()) {
            CheckOptions own = options;
            // The source differs from file to file, so it is set in a copy of the options.
            own.source = file.source;
            check = grading.checker().check(file.text, own);
        } else {
            check.trouble = file.trouble;
        }
        // The first file is taken even with a trouble, so that there is something to report. After
        // it, a file with a trouble cannot win, and the first without one wins even with no
        // protocols, as found is still false.
        const bool better = k == 0 || (check.trouble.empty() && (!found || check.protocols.size() > best));
        if (better) {
            // The file that loses its place joins the others not read; its name must be taken
            // before the next lines overwrite it.
            if (k > 0)
                chosen.notRead.push_back(chosen.report.name);
            chosen.report.name = file.path;
            chosen.report.check = std::move(check);
            found = chosen.report.check.trouble.empty();
            best = chosen.report.check.protocols.size();
        } else {
            chosen.notRead.push_back(file.path);
        }
    }
    return chosen;
}

// The file's own name, without the folder Moodle made for the student.
std::string ownName(const std::string &path)
{
    const std::optional<SubmissionName> name = submissionName(path);
    // A path that is not in Moodle's form is shown whole.
    return name ? name->file : path;
}

// One grading from start to end. It holds references to the grading and the request, so both must
// outlive it, and run is meant to be called once: the lists and the count of reports are not
// reset.
class MoodleRun {
public:
    MoodleRun(Grading &grading, const MoodleRequest &request) : grading_(grading), request_(request) {}

    // The steps build on each other: gather fills the groups that the rows are matched to,
    // checkRows marks those it has used for checkOthers, and the edits need every report in place.
    // On a trouble with either input it returns early, with nothing filled and the status left at
    // NotChecked.
    MoodleGrades run()
    {
        MoodleGrades grades;
        worksheet_ = readWorksheet(request_.worksheet);
        if (!worksheet_.trouble.empty()) {
            grades.trouble = shownName(request_.worksheetName) + ": " + worksheet_.trouble;
            return grades;
        }
        if (std::string trouble = gather(); !trouble.empty()) {
            grades.trouble = shownName(request_.submissionsName) + ": " + trouble;
            return grades;
        }
        sayColumns();
        checkRows();
        checkOthers();
        // Comes before the grade sheet below, as edits also finds sheetMaximum_.
        grades.filled = filledWorksheet(worksheet_, edits());
        grades.listing = grading_.reportLines(request_.withNotes);
        grades.listing.insert(grades.listing.end(), lines_.begin(), lines_.end());
        // A single report with nobody absent needs no tally.
        if (grading_.reports().size() > 1 || !absent_.empty())
            grades.listing.push_back({closingLine(grading_.reports(), absent_.size()), false});
        // A worksheet row that could not be read means a student may have been passed over, so the
        // whole run then counts as not checked, whatever the reports say.
        grades.status = worksheet_.rowTroubles.empty() ? grading_.status() : CheckStatus::NotChecked;
        grades.sheet = grading_.sheet(sheetMaximum_, absent_);
        return grades;
    }

private:
    // The submissions by participant; the trouble when none is Moodle's.
    std::string gather()
    {
        // Counts the files with foreign names, to tell an empty zip from one that is not Moodle's.
        // Next to properly named files they only earn a line in the listing.
        std::size_t strays = 0;
        for (const SubmittedFile &file : request_.files) {
            if (archiverLeftover(file.path))
                continue;
            const std::optional<SubmissionName> name = submissionName(file.path);
            if (!name) {
                ++strays;
                lines_.push_back({shownName(request_.submissionsName) + ": "
                                      + fill(tr("{1} is not named as Moodle names a student's file: not read"),
                                             {quoted(file.path)}),
                                  false});
                continue;
            }
            Submission &submission = submissions_[name->participant];
            submission.student = name->student;
            if (name->plugin == onlineText) {
                // The typed text is replaced by an entry with a trouble and no text, so chooseFile
                // prefers a file that can be checked, and the student reads the reason when there
                // is none.
                typed_.push_back({file.path, {}, typedTrouble(), ReportSource::Text});
                submission.files.push_back(&typed_.back());
            } else {
                submission.files.push_back(&file);
            }
        }
        if (submissions_.empty())
            return strays == 0 ? tr("holds no file")
                               : tr("holds no file named as Moodle names them, such as "
                                    "'Full Name_123_assignsubmission_file/report.docx': not Moodle's submissions");
        // chooseFile settles ties by order, so sorting makes the choice independent of the order
        // in which the files were read.
        for (auto &[participant, submission] : submissions_)
            std::sort(submission.files.begin(), submission.files.end(),
                      [](const SubmittedFile *a, const SubmittedFile *b) { return a->path < b->path; });
        return {};
    }

    // A line of the listing about the worksheet, as "name:12: text", or "name: text" when line is
    // 0, for what concerns the whole worksheet.
    Line worksheetLine(std::size_t line, std::string_view text, bool trouble = false) const
    {
        std::string shown = shownName(request_.worksheetName);
        if (line)
            shown.append(":").append(std::to_string(line));
        return {shown.append(": ").append(text), trouble};
    }

    void sayColumns()
    {
        for (const Worksheet::RowTrouble &trouble : worksheet_.rowTroubles)
            lines_.push_back(worksheetLine(trouble.line, trouble.text, true));
        if (worksheet_.columns.feedback == Worksheet::absent)
            lines_.push_back(worksheetLine(0, tr("has no column 'Feedback comments' (the assignment's feedback comments "
                                                 "are off): only the grades are filled")));
        if (worksheet_.columns.maximum == Worksheet::absent)
            lines_.push_back(worksheetLine(0, tr("has no column 'Maximum grade' (the assignment is graded by a scale): "
                                                 "only the comments are filled")));
    }

    // The student's name as the worksheet or the zip gives it.
    std::string studentOf(const Worksheet::Row &row, const Submission *submission) const
    {
        // The worksheet's name comes first, then the one from the zip, and last the row's
        // identifier, so that messages have something to call the student by.
        std::string name(worksheet_.cell(row, worksheet_.columns.name));
        if (name.empty() && submission)
            name = submission->student;
        return name.empty() ? std::string(worksheet_.cell(row, worksheet_.columns.identifier)) : name;
    }

    // Checks the chosen file of a submission, its student's variant from
    // the roster by the name.
    GradedReport checkSubmission(const Submission &submission, const std::string &student, std::size_t order,
                                 std::vector<std::string> &notRead)
    {
        // A copy for this student alone, so that a variant from the roster does not carry over to
        // the next one.
        CheckOptions options = grading_.options();
        const Roster::Row *row = nullptr;
        std::vector<const Roster::Row *> tied;
        if (request_.roster) {
            // With no single best row, row is null and tied holds the rows that fit equally well.
            // The variant is then left as the options had it, and a note below says which case it
            // was.
            row = rosterRowByName(*request_.roster, student, &tied);
            if (row)
                options.studentVariant = row->variant;
        }
        Chosen chosen = chooseFile(grading_, submission, options);
        GradedReport &report = chosen.report;
        report.student = row;
        report.studentName = student;
        report.order = order;
        std::vector<Finding> notes;
        if (request_.roster && !row && report.check.trouble.empty()) {
            std::string lines;
            for (const Roster::Row *other : tied)
                lines += (lines.empty() ? "" : ", ") + std::to_string(other->line);
            notes.push_back({0, true,
                             noteText(tied.empty()
                                          ? fill(tr("the roster {1} has no row for {2}"), {quoted(request_.rosterName), student})
                                          : fill(tr("the roster {1} has rows that fit {2} as well as each other, at lines {3}"),
                                                 {quoted(request_.rosterName), student, lines}))});
        }
        if (!chosen.notRead.empty() && report.check.trouble.empty()) {
            std::string names;
            for (const std::string &path : chosen.notRead)
                names += (names.empty() ? "" : ", ") + quoted(ownName(path));
            notes.push_back({0, true, noteText(fill(tr("the student's other files are not read: {1}"), {names}))});
        }
        // The notes go before the check's own findings. feedbackComment passes over notes, so
        // these are for the teacher's listing; the student learns of unread files through notRead.
        report.check.findings.insert(report.check.findings.begin(), notes.begin(), notes.end());
        // Handed on even when the check has a trouble and the note above was left out, as the
        // comment still names these files.
        for (std::string &path : chosen.notRead)
            notRead.push_back(ownName(path));
        // report refers to a member of the local chosen, so without the move the whole report
        // would be copied.
        return std::move(report);
    }

    void checkRows()
    {
        for (const Worksheet::Row &row : worksheet_.rows) {
            const std::size_t line = worksheet_.line(row);
            const auto found = submissions_.find(row.participant);
            const Submission *submission = found == submissions_.end() ? nullptr : &found->second;
            const std::string student = studentOf(row, submission);
            // Marked even when the grade is locked, as the participant does have a row and must
            // not turn up again in checkOthers.
            if (found != submissions_.end())
                found->second.graded = true;
            // Only said here: the report is still checked and listed, but the row is kept out of
            // graded_ below, so no cell of it is edited.
            if (saysNo(worksheet_.cell(row, worksheet_.columns.changeable))) {
                lines_.push_back(worksheetLine(line, fill(tr("the grade of {1} cannot be changed in Moodle (it is locked, "
                                                             "or given in the gradebook): the row is left as it is"),
                                                          {student})));
            }
            if (!submission) {
                absent_.push_back({line, student, std::nullopt});
                lines_.push_back(worksheetLine(line, fill(tr("{1} handed nothing in"), {student})));
                nothingHandedIn_.push_back(&row);
                continue;
            }
            std::vector<std::string> notRead;
            grading_.add(checkSubmission(*submission, student, line, notRead));
            // Its place among the reports, counted here: asking grading for
            // them would note their copies again after every one.
            if (!saysNo(worksheet_.cell(row, worksheet_.columns.changeable)))
                graded_.push_back({&row, added_, std::move(notRead)});
            // Counted for locked rows too, as their reports also take a place in grading; skipping
            // them would shift the index of every later row.
            ++added_;
        }
    }

    // Participants in the zip whose rows the worksheet lacks: checked and
    // listed, with nothing to fill.
    void checkOthers()
    {
        for (auto &[participant, submission] : submissions_) {
            if (submission.graded)
                continue;
            std::vector<std::string> notRead;
            GradedReport report = checkSubmission(submission, submission.student, Worksheet::absent, notRead);
            // Put in front of the notes that checkSubmission added, so it is the first thing
            // listed for this report.
            report.check.findings.insert(
                report.check.findings.begin(),
                {0, true, noteText(fill(tr("the participant {1} is not on the worksheet {2}: no grade is filled"),
                                        {std::to_string(participant), quoted(request_.worksheetName)}))});
            grading_.add(std::move(report));
            ++added_;
        }
    }

    // Turns the graded rows into cell edits. A grade needs a maximum in the row and a check
    // without trouble; a comment needs only the feedback column, so a file that could not be
    // checked gets its reason but no grade.
    std::vector<WorksheetEdit> edits()
    {
        std::vector<WorksheetEdit> edits;
        const Worksheet::Columns &columns = worksheet_.columns;
        const bool windows1251 = worksheet_.encoding == Worksheet::Encoding::Windows1251;
        const std::vector<GradedReport> &reports = grading_.reports();
        for (const Graded &graded : graded_) {
            const ReportCheck &check = reports[graded.report].check;
            NumberStyle style;
            const std::optional<double> maximum = worksheetNumber(worksheet_.cell(*graded.row, columns.maximum), &style);
            if (maximum && check.trouble.empty()) {
                const GradeScale scale = gradeScale(grading_.table(), grading_.options().required, *maximum);
                // With 6 points over 8 protocols counted the share is 0.75, which out of a maximum
                // of 10 gives 7.5. The min below keeps rounding from lifting a full score above
                // the maximum, and style carries the maximum's way of writing numbers over to the
                // grade.
                const double share = static_cast<double>(pointsOf(check, scale)) / static_cast<double>(scale.counted.size());
                edits.push_back({graded.row->record, columns.grade, worksheetNumberText(std::min(*maximum * share, *maximum), style)});
                // The grade sheet takes a single maximum: that of the first row given a grade.
                if (!sheetMaximum_)
                    sheetMaximum_ = *maximum;
            }
            if (columns.feedback != Worksheet::absent)
                edits.push_back({graded.row->record, columns.feedback, feedbackComment(check, ownName(reports[graded.report].name), graded.notRead, windows1251)});
        }
        if (columns.feedback != Worksheet::absent) {
            for (const Worksheet::Row *row : nothingHandedIn_) {
                // A teacher's own comment (a student excused) stays.
                if (worksheet_.cell(*row, columns.feedback).empty() && !saysNo(worksheet_.cell(*row, columns.changeable)))
                    edits.push_back({row->record, columns.feedback, html(tr("Nothing was handed in."), windows1251)});
            }
        }
        return edits;
    }

    // A row whose cells may be filled, with what its comment needs. The report is held by index,
    // as grading's list still grows while rows are added.
    struct Graded {
        const Worksheet::Row *row;
        std::size_t report; // in grading's reports
        std::vector<std::string> notRead;
    };

    Grading &grading_;
    const MoodleRequest &request_;
    Worksheet worksheet_;
    // graded means that a worksheet row claimed the participant, not that a grade was filled.
    struct Student : Submission {
        bool graded = false;
    };
    // Ordered by participant number, which is also the order in which checkOthers lists those
    // without a row.
    std::map<std::uint64_t, Student> submissions_;
    // A deque, as submissions_ keeps pointers to its elements: push_back leaves them in place,
    // where a vector would move them as it grows.
    std::deque<SubmittedFile> typed_; // the students' online texts, with their trouble
    std::vector<Line> lines_;
    std::vector<AbsentStudent> absent_;
    std::vector<const Worksheet::Row *> nothingHandedIn_;
    std::vector<Graded> graded_;
    // Stays empty when no row was given a grade.
    std::optional<double> sheetMaximum_;
    std::size_t added_ = 0; // reports added to grading
};

} // namespace

// Builds the comment as plain text with line feeds and escapes it whole at the end, so file names
// and findings need no care of their own on the way.
std::string feedbackComment(const ReportCheck &check, std::string_view file, const std::vector<std::string> &notRead,
                            bool windows1251)
{
    std::string text;
    if (!check.trouble.empty()) {
        text = fill(tr("Not checked: the file {1} {2}"), {quotedLine(file), check.trouble});
    } else {
        text = fill(tr("Checked by cryptolab: {1}"), {check.summary() + ": " + check.verdict()});
        std::size_t listed = 0;
        for (const Finding &finding : check.findings) {
            if (finding.note)
                continue;
            // Counting goes on past the limit so that the rest can be told: with 13 problems, ten
            // are listed and then "and 3 more".
            if (++listed > problemsInComment)
                continue;
            text.append("\n").append(finding.line == 0 ? finding.text
                                                        : fill(tr("line {1}: {2}"), {std::to_string(finding.line), finding.text}));
        }
        if (listed > problemsInComment)
            text.append("\n").append(fill(tr("and {1} more"), {std::to_string(listed - problemsInComment)}));
    }
    if (!notRead.empty()) {
        std::string names;
        for (const std::string &name : notRead)
            names += (names.empty() ? "" : ", ") + quotedLine(name);
        text.append("\n").append(fill(tr("Not read: {1}"), {names}));
    }
    return html(text, windows1251);
}

// Options that name protocols come back unchanged. Otherwise required is filled with pointers into
// the table, which must outlive the options.
CheckOptions moodleOptions(CheckOptions options, const CommandTable &table)
{
    if (options.required.empty()) {
        for (const Command &command : table)
            options.required.push_back(&command);
    }
    return options;
}

// The grading must come without reports: the run counts its own from 0 and uses the counts as
// indices into grading's list.
MoodleGrades gradeMoodle(Grading &grading, const MoodleRequest &request)
{
    return MoodleRun(grading, request).run();
}
