#include "Moodle.h"

#include "Submissions.h"
#include "Worksheet.h"
#include "text/CaseFolding.h"
#include "text/Quoted.h"
#include "text/Translate.h"
#include "text/Utf8.h"
#include "text/Windows1251.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

// The most problems a comment names one by one; a student with more is
// told how many more, and reads them all in the teacher's listing.
constexpr std::size_t problemsInComment = 10;

// Text typed into Moodle's own editor comes as its HTML, which holds no
// lines as the program prints them.
constexpr std::string_view onlineText = "onlinetext";

std::string typedTrouble()
{
    return tr("is text typed in Moodle's editor, which is not checked: ask for the report as a file "
              "(.docx, .odt, PDF or text)");
}

// A student's file as it was checked when it was read, its text let go:
// the check in the teacher's language, and in the students' where theirs
// is another.
struct CheckedFile {
    std::string path;
    std::int64_t stored = 0;
    ReportCheck check;
    std::optional<ReportCheck> forStudents;

    const ReportCheck &studentsCheck() const { return forStudents ? *forStudents : check; }
    bool holdsProtocols() const { return check.trouble.empty() && !check.protocols.empty(); }
};

// A student's files in the submissions, in the order of their paths.
struct Submission {
    std::string student;
    std::vector<CheckedFile> files;
};

using Line = Grading::Line;

std::string html(std::string_view text, bool windows1251)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> c = decodeUtf8(text, at);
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
    const std::string word = lowerCase(cell);
    return word == "no" || word == "нет";
}

// The file's own name, without the folder Moodle made for the student.
std::string ownName(const std::string &path)
{
    const std::optional<SubmissionName> name = submissionName(path);
    return name ? name->file : path;
}

// The file of a student's that is graded: of those holding protocols the
// one Moodle stored last (a report corrected and handed in again); of those
// stored at once the one with the most protocols, then the first by name.
// Where no file holds a protocol, the first that could be read, else the
// first. The others are not graded, and why is said where it is not plain.
struct Chosen {
    GradedReport report;
    const CheckedFile *file = nullptr;  // the one graded
    std::vector<std::string> notGraded; // the others' paths
    std::string why;                    // how the file graded was chosen among others with protocols
};

Chosen chooseFile(const Submission &submission)
{
    const std::vector<CheckedFile> &files = submission.files;
    std::optional<std::size_t> best;
    std::size_t withProtocols = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (!files[k].holdsProtocols())
            continue;
        ++withProtocols;
        if (!best || files[k].stored > files[*best].stored
            || (files[k].stored == files[*best].stored
                && files[k].check.protocols.size() > files[*best].check.protocols.size()))
            best = k;
    }
    Chosen chosen;
    if (best) {
        std::vector<std::size_t> together; // the files with protocols stored when the one graded was
        for (std::size_t k = 0; k < files.size(); ++k)
            if (files[k].holdsProtocols() && files[k].stored == files[*best].stored)
                together.push_back(k);
        if (together.size() > 1) {
            std::string names;
            for (const std::size_t k : together)
                names += (names.empty() ? "" : ", ") + quoted(ownName(files[k].path));
            const bool asMany = std::all_of(together.begin(), together.end(), [&](std::size_t k) {
                return files[k].check.protocols.size() == files[*best].check.protocols.size();
            });
            chosen.why = fill(asMany ? tr("the files {1} were stored at the same time and hold as many protocols: {2} is "
                                          "graded, as its name comes first")
                                     : tr("the files {1} were stored at the same time: {2} is graded, as it holds the "
                                          "most protocols"),
                              {names, quoted(ownName(files[*best].path))});
        } else if (withProtocols > 1) {
            chosen.why = fill(tr("of the student's files with protocols, {1} is graded: Moodle stored it last"),
                              {quoted(ownName(files[*best].path))});
        }
    } else {
        const auto readable =
            std::find_if(files.begin(), files.end(), [](const CheckedFile &file) { return file.check.trouble.empty(); });
        best = readable == files.end() ? 0 : static_cast<std::size_t>(readable - files.begin());
    }
    for (std::size_t k = 0; k < files.size(); ++k)
        if (k != *best)
            chosen.notGraded.push_back(files[k].path);
    chosen.file = &files[*best];
    chosen.report.name = files[*best].path;
    chosen.report.check = files[*best].check;
    return chosen;
}

} // namespace

class MoodleGrading::Run {
public:
    Run(Grading &grading, const MoodleRequest &request) : grading_(grading), request_(request)
    {
        worksheet_ = readWorksheet(request_.worksheet);
        if (!worksheet_.trouble.empty())
            return;
        for (const Worksheet::Row &row : worksheet_.rows)
            rows_.try_emplace(row.participant, &row);
        gradingTrouble_ = gradingTrouble();
        const std::string ownWord = tr("right");
        const MessagesIn language(studentsLanguage());
        sameLanguage_ = ownWord == tr("right");
    }

    // Checks a file of the submissions as it comes, and keeps its check.
    void add(const SubmittedFile &file)
    {
        if (archiverLeftover(file.path))
            return;
        const std::optional<SubmissionName> name = submissionName(file.path);
        if (!name) {
            ++strays_;
            lines_.push_back({shownName(request_.submissionsName) + ": "
                                  + fill(tr("{1} is not named as Moodle names a student's file: not read"),
                                         {quoted(file.path)}),
                              false});
            return;
        }
        Student &submission = submissions_[name->participant];
        submission.student = name->student;
        CheckedFile checked{file.path, file.stored, {}, std::nullopt};
        // In the teacher's language, then in the students'.
        const auto check = [&](ReportCheck &into) {
            if (name->plugin == onlineText) {
                into.trouble = typedTrouble();
            } else if (!file.trouble.empty()) {
                into.trouble = file.trouble;
            } else if (usable()) {
                CheckOptions options = optionsOf(name->participant, submission);
                options.source = file.source;
                into = grading_.checker().check(file.text, options);
            }
        };
        check(checked.check);
        if (!sameLanguage_ && usable()) {
            const MessagesIn language(studentsLanguage());
            check(checked.forStudents.emplace());
        }
        submission.files.push_back(std::move(checked));
    }

    MoodleGrades finish()
    {
        MoodleGrades grades;
        if (!worksheet_.trouble.empty()) {
            grades.trouble = shownName(request_.worksheetName) + ": " + worksheet_.trouble;
            return grades;
        }
        if (submissions_.empty()) {
            grades.trouble = shownName(request_.submissionsName) + ": "
                             + (strays_ == 0 ? tr("holds no file")
                                             : tr("holds no file named as Moodle names them, such as "
                                                  "'Full Name_123_assignsubmission_file/report.docx': not Moodle's "
                                                  "submissions"));
            return grades;
        }
        if (!gradingTrouble_.empty()) {
            grades.trouble = shownName(request_.worksheetName) + ": " + gradingTrouble_;
            return grades;
        }
        for (auto &[participant, submission] : submissions_)
            std::stable_sort(submission.files.begin(), submission.files.end(),
                             [](const CheckedFile &a, const CheckedFile &b) { return a.path < b.path; });
        sayColumns();
        checkRows();
        checkOthers();
        sayMissing();
        grades.filled = filledWorksheet(worksheet_, edits());
        // The files' checks are in the comments now, and the listing is
        // made from grading's reports.
        graded_.clear();
        submissions_.clear();
        grades.listing = grading_.reportLines(request_.withNotes);
        grades.listing.insert(grades.listing.end(), lines_.begin(), lines_.end());
        if (grading_.reports().size() > 1 || !absent_.empty())
            grades.listing.push_back({closingLine(grading_.reports(), nothingHandedIn_), false});
        grades.status = worksheet_.rowTroubles.empty() && missing_.empty() ? grading_.status() : CheckStatus::NotChecked;
        if (request_.withSheet)
            grades.sheet = grading_.sheet(sheetMaximum_, absent_);
        return grades;
    }

private:
    // Whether the files are checked: the worksheet can be filled as asked.
    bool usable() const { return worksheet_.trouble.empty() && gradingTrouble_.empty(); }

    // The options a student's files are checked with: the variant of the
    // roster's row by the student's name.
    CheckOptions optionsOf(std::uint64_t participant, const Submission &submission) const
    {
        CheckOptions options = grading_.options();
        if (request_.roster) {
            const auto row = rows_.find(participant);
            const std::string student = row == rows_.end() ? submission.student : studentOf(*row->second, &submission);
            if (const Roster::Row *found = rosterRowByName(*request_.roster, student))
                options.studentVariant = found->variant;
        }
        return options;
    }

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
    }

    // The student's name as the worksheet or the zip gives it.
    std::string studentOf(const Worksheet::Row &row, const Submission *submission) const
    {
        std::string name(worksheet_.cell(row, worksheet_.columns.name));
        if (name.empty() && submission)
            name = submission->student;
        return name.empty() ? std::string(worksheet_.cell(row, worksheet_.columns.identifier)) : name;
    }

    // The students' language, the worksheet's.
    MessageLanguage studentsLanguage() const
    {
        return worksheet_.language == Worksheet::Language::Russian ? MessageLanguage::Russian : MessageLanguage::English;
    }

    // Why the worksheet cannot be graded as asked, before anything is
    // checked: a scale without the teacher's grades for it, or grades that
    // the worksheet cannot take.
    std::string gradingTrouble() const
    {
        const Worksheet::Columns &columns = worksheet_.columns;
        for (const Worksheet::Row &row : worksheet_.rows) {
            const std::string_view maximum = worksheet_.cell(row, columns.maximum);
            if (request_.scale.empty()) {
                if (!worksheetNumber(maximum))
                    return fill(tr("the assignment is graded by a scale, or its maximum grade {1} at line {2} is no "
                                   "number: give the scale's grades from the lowest to the highest, such as "
                                   "--scale 2,3,4,5; nothing is filled"),
                                {quoted(maximum), std::to_string(worksheet_.line(row))});
                continue;
            }
            const std::vector<std::string> offered = scaleGrades(worksheet_.cell(row, columns.scale));
            for (const std::string &grade : request_.scale) {
                const std::optional<double> number = worksheetNumber(grade);
                const bool taken = columns.maximum != Worksheet::absent
                                       ? number && worksheetNumber(maximum) && *number <= *worksheetNumber(maximum)
                                       : offered.empty() || std::find(offered.begin(), offered.end(), grade) != offered.end();
                if (!taken)
                    return fill(tr("the grade {1} of the scale given is not one that line {2} takes (a grade of its "
                                   "scale, or a number up to its maximum grade): nothing is filled"),
                                {quoted(grade), std::to_string(worksheet_.line(row))});
            }
        }
        return {};
    }

    // What the comment of a row graded is made from: the file graded, as
    // it was checked, and the student's other files.
    struct Choice {
        const CheckedFile *file = nullptr;
        std::vector<std::string> notGraded;
    };
    // A row to fill.
    struct Graded {
        const Worksheet::Row *row;
        std::size_t report; // in grading's reports
        Choice choice;
    };

    // The report of a submission's chosen file, its student found in the
    // roster by the name; what the teacher is told of the choice among the
    // student's files comes before the findings.
    GradedReport checkSubmission(const Submission &submission, const std::string &student, std::size_t order,
                                 Choice *choice = nullptr)
    {
        const Roster::Row *row = nullptr;
        std::vector<const Roster::Row *> tied;
        if (request_.roster)
            row = rosterRowByName(*request_.roster, student, &tied);
        Chosen chosen = chooseFile(submission);
        GradedReport report = std::move(chosen.report);
        report.student = row;
        report.studentName = student;
        report.order = order;
        std::vector<Finding> &notes = report.notes;
        if (request_.roster && !row && report.check.trouble.empty()) {
            std::string lines;
            for (const Roster::Row *other : tied)
                lines += (lines.empty() ? "" : ", ") + std::to_string(other->line);
            notes.push_back(groupNote(
                tied.empty() ? fill(tr("the roster {1} has no row for {2}"), {quoted(request_.rosterName), student})
                             : fill(tr("the roster {1} has rows that fit {2} as well as each other, at lines {3}"),
                                    {quoted(request_.rosterName), student, lines})));
        }
        if (!chosen.why.empty())
            notes.push_back(groupNote(chosen.why));
        if (!chosen.notGraded.empty() && report.check.trouble.empty()) {
            std::string names;
            for (const std::string &path : chosen.notGraded)
                names += (names.empty() ? "" : ", ") + quoted(ownName(path));
            notes.push_back(groupNote(fill(tr("the student's other files are not graded: {1}"), {names})));
        }
        if (choice)
            *choice = {chosen.file, std::move(chosen.notGraded)};
        return report;
    }

    // Whether the teacher has graded or commented the row already.
    bool filledBefore(const Worksheet::Row &row) const
    {
        return !worksheet_.cell(row, worksheet_.columns.grade).empty()
               || !worksheet_.cell(row, worksheet_.columns.feedback).empty();
    }

    // A row without files: Moodle's status tells a student who handed
    // nothing in from one whose files the zip lacks.
    void rowWithoutFiles(const Worksheet::Row &row, const std::string &student)
    {
        const std::size_t line = worksheet_.line(row);
        const std::string_view status = worksheet_.cell(row, worksheet_.columns.status);
        switch (submissionState(status)) {
        case SubmissionState::Submitted:
        case SubmissionState::Draft:
            absent_.push_back({line, student, std::nullopt, true});
            missing_.push_back(student);
            return;
        case SubmissionState::Nothing:
            absent_.push_back({line, student, std::nullopt});
            ++nothingHandedIn_;
            lines_.push_back(worksheetLine(line, fill(tr("{1} handed nothing in"), {student})));
            // A teacher's own grade or comment (a student excused) stays.
            if (!filledBefore(row) && !saysNo(worksheet_.cell(row, worksheet_.columns.changeable)))
                unsubmitted_.push_back(&row);
            return;
        case SubmissionState::Unknown:
            absent_.push_back({line, student, std::nullopt, true});
            lines_.push_back(worksheetLine(line, fill(tr("{1} has no file in the submissions, and the row's status {2} "
                                                         "does not say whether anything was handed in: the row is left "
                                                         "as it is"),
                                                      {student, quoted(status)})));
            return;
        }
    }

    void checkRows()
    {
        for (const Worksheet::Row &row : worksheet_.rows) {
            const std::size_t line = worksheet_.line(row);
            const auto found = submissions_.find(row.participant);
            const Submission *submission = found == submissions_.end() ? nullptr : &found->second;
            const std::string student = studentOf(row, submission);
            if (found != submissions_.end())
                found->second.graded = true;
            const bool locked = saysNo(worksheet_.cell(row, worksheet_.columns.changeable));
            if (locked) {
                lines_.push_back(worksheetLine(line, fill(tr("the grade of {1} cannot be changed in Moodle (it is locked, "
                                                             "or given in the gradebook): the row is left as it is"),
                                                          {student})));
            }
            if (!submission) {
                rowWithoutFiles(row, student);
                continue;
            }
            const bool kept = !locked && !request_.replaceGrades && filledBefore(row);
            if (kept)
                lines_.push_back(worksheetLine(line, fill(tr("{1} has a grade or a comment in the worksheet already: the "
                                                             "row is left as it is (--replace-grades fills it anew)"),
                                                          {student})));
            Choice choice;
            grading_.add(checkSubmission(*submission, student, line, &choice));
            // Its place among the reports, counted here: asking grading for
            // them would note their copies again after every one.
            if (!locked && !kept)
                graded_.push_back({&row, added_, std::move(choice)});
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
            GradedReport report = checkSubmission(submission, submission.student, Worksheet::absent);
            report.notes.insert(report.notes.begin(),
                                groupNote(fill(tr("the participant {1} is not on the worksheet {2}: no grade is filled"),
                                               {std::to_string(participant), quoted(request_.worksheetName)})));
            grading_.add(std::move(report));
            ++added_;
        }
    }

    // The one warning on the students whose work Moodle has but the zip
    // lacks: an older zip, or one of another group or filter.
    void sayMissing()
    {
        if (missing_.empty())
            return;
        std::string names;
        for (const std::string &student : missing_)
            names += (names.empty() ? "" : ", ") + student;
        lines_.push_back(
            worksheetLine(0,
                          fill(trn("the status of {1} student ({2}) says the work was handed in, but the submissions hold no file of "
                                   "theirs: nothing is filled for them; download all the submissions again and check "
                                   "again",
                                   "the status of {1} students ({2}) says their work was handed in, but the submissions "
                                   "hold no file of theirs: nothing is filled for them; download all the submissions "
                                   "again and check again",
                                   missing_.size()),
                               {std::to_string(missing_.size()), names}),
                          true));
    }

    // The grade of a check: the maximum times the share of the protocols
    // counted that are right, or the scale's grade for that share, the
    // highest only for all right.
    std::optional<std::string> gradeOf(const ReportCheck &check, const Worksheet::Row &row)
    {
        if (!check.trouble.empty())
            return std::nullopt;
        NumberStyle style;
        const std::optional<double> maximum = worksheetNumber(worksheet_.cell(row, worksheet_.columns.maximum), &style);
        const GradeScale scale = gradeScale(grading_.table(), grading_.options().required, maximum.value_or(1));
        const std::size_t points = pointsOf(check, scale), counted = scale.counted.size();
        if (!request_.scale.empty()) {
            const std::string &grade = request_.scale[points * (request_.scale.size() - 1) / counted];
            return maximum ? worksheetNumberText(*worksheetNumber(grade), style) : grade;
        }
        if (!sheetMaximum_)
            sheetMaximum_ = *maximum;
        const double share = static_cast<double>(points) / static_cast<double>(counted);
        return worksheetNumberText(std::min(*maximum * share, *maximum), style);
    }

    // The comment of a graded row in the students' language: its file as
    // checked in that language, without the notes the teacher alone reads.
    std::string commentOf(const Graded &graded) const
    {
        const MessagesIn language(studentsLanguage());
        std::vector<std::string> notGraded;
        for (const std::string &path : graded.choice.notGraded)
            notGraded.push_back(ownName(path));
        return feedbackComment(graded.choice.file->studentsCheck(), ownName(graded.choice.file->path), notGraded,
                               worksheet_.encoding == Worksheet::Encoding::Windows1251, request_.withAnswers);
    }

    std::vector<WorksheetEdit> edits()
    {
        std::vector<WorksheetEdit> edits;
        const Worksheet::Columns &columns = worksheet_.columns;
        const std::vector<GradedReport> &reports = grading_.reports();
        for (const Graded &graded : graded_) {
            if (const std::optional<std::string> grade = gradeOf(reports[graded.report].check, *graded.row))
                edits.push_back({graded.row->record, columns.grade, *grade});
            if (columns.feedback != Worksheet::absent)
                edits.push_back({graded.row->record, columns.feedback, commentOf(graded)});
        }
        if (columns.feedback != Worksheet::absent) {
            const MessagesIn language(studentsLanguage());
            for (const Worksheet::Row *row : unsubmitted_)
                edits.push_back({row->record, columns.feedback,
                                 html(tr("Nothing was handed in."), worksheet_.encoding == Worksheet::Encoding::Windows1251)});
        }
        return edits;
    }

    Grading &grading_;
    const MoodleRequest &request_;
    Worksheet worksheet_;
    struct Student : Submission {
        bool graded = false;
    };
    std::map<std::uint64_t, Student> submissions_;
    std::vector<Line> lines_;
    std::vector<AbsentStudent> absent_;
    std::size_t nothingHandedIn_ = 0;
    std::vector<const Worksheet::Row *> unsubmitted_; // rows to say nothing was handed in
    std::vector<std::string> missing_;                // students whose files the zip lacks
    std::vector<Graded> graded_;
    std::optional<double> sheetMaximum_;
    std::size_t added_ = 0; // reports added to grading
    std::unordered_map<std::uint64_t, const Worksheet::Row *> rows_; // by participant, the first of each
    std::string gradingTrouble_;
    bool sameLanguage_ = true; // the teacher's and the students'
    std::size_t strays_ = 0;   // files not named as Moodle names them
};

std::string feedbackComment(const ReportCheck &check, std::string_view file, const std::vector<std::string> &notGraded,
                            bool windows1251, bool withAnswers)
{
    std::string text;
    if (!check.trouble.empty()) {
        text = fill(tr("Not checked: the file {1} {2}"), {quotedLine(file), check.trouble});
    } else {
        // The group's notes (GradedReport::notes) are the teacher's, not in
        // the check.
        text = fill(tr("Checked by cryptolab: {1}"), {check.summary() + ": " + check.verdict()});
        std::size_t listed = 0;
        for (const Finding &finding : check.findings) {
            if (finding.note)
                continue;
            if (++listed > problemsInComment)
                continue;
            const std::string &said = withAnswers || finding.withoutAnswer.empty() ? finding.text : finding.withoutAnswer;
            const std::string line = std::to_string(finding.line);
            text.append("\n").append(finding.line == 0       ? said
                                      : finding.place.empty() ? fill(tr("line {1}: {2}"), {line, said})
                                                              : fill(tr("{1} (line {2} of the document): {3}"),
                                                                     {finding.place, line, said}));
        }
        if (listed > problemsInComment)
            text.append("\n").append(fill(tr("and {1} more"), {std::to_string(listed - problemsInComment)}));
    }
    if (!notGraded.empty()) {
        std::string names;
        for (const std::string &name : notGraded)
            names += (names.empty() ? "" : ", ") + quotedLine(name);
        text.append("\n").append(fill(tr("Not graded: {1}"), {names}));
    }
    return html(text, windows1251);
}

std::optional<std::vector<std::string>> scaleOf(std::string_view list)
{
    std::vector<std::string> grades;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        std::string_view grade = list.substr(start, comma - start);
        while (!grade.empty() && grade.front() == ' ')
            grade.remove_prefix(1);
        while (!grade.empty() && grade.back() == ' ')
            grade.remove_suffix(1);
        if (grade.empty())
            return std::nullopt;
        grades.emplace_back(grade);
        start = comma + 1;
    }
    if (grades.size() < 2)
        return std::nullopt;
    return grades;
}

CheckOptions moodleOptions(CheckOptions options, const CommandTable &table)
{
    if (options.required.empty()) {
        for (const Command &command : table)
            options.required.push_back(&command);
    }
    return options;
}

MoodleGrading::MoodleGrading(Grading &grading, const MoodleRequest &request)
    : run_(std::make_unique<Run>(grading, request))
{
}

MoodleGrading::~MoodleGrading() = default;

void MoodleGrading::add(const SubmittedFile &file)
{
    run_->add(file);
}

MoodleGrades MoodleGrading::finish()
{
    return run_->finish();
}

MoodleGrades gradeMoodle(Grading &grading, const MoodleRequest &request)
{
    MoodleGrading moodle(grading, request);
    for (const SubmittedFile &file : request.files)
        moodle.add(file);
    return moodle.finish();
}
