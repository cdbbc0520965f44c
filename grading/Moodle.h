#pragma once

#include "Grading.h"
#include "Roster.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A Moodle assignment graded in one step: the students' files of its
// "Download submissions" zip checked, and its grading worksheet filled with
// each one's grade and feedback comment, ready for "Upload grading
// worksheet".

// A file of the submissions, as its reader gives it.
struct SubmittedFile {
    std::string path;    // in the zip, or below the folder it was unpacked to
    std::string text;    // the bytes of a text file, or a document's text
    std::string trouble; // why it has no text
    ReportSource source = ReportSource::Text;
    // When Moodle stored it, as the zip's entry (or the unpacked file)
    // says, in seconds of a clock of the reader's own: compared, never shown.
    std::int64_t stored = 0;
};

struct MoodleRequest {
    std::string worksheetName; // as messages name it
    std::string_view worksheet; // its bytes
    std::string submissionsName;
    std::vector<SubmittedFile> files;
    // A roster matched by the students' names, for their variants; may be null.
    const Roster *roster = nullptr;
    std::string rosterName;
    bool withNotes = true; // the listing's notes
    // Whether rows the teacher has graded or commented already are filled
    // anew; by default they are left as they are.
    bool replaceGrades = false;
    // The grades of a scale from the lowest to the highest, which the share
    // of right protocols picks from; empty for points out of the
    // worksheet's maximum grade.
    std::vector<std::string> scale = {};
    // Whether a comment gives the expected line of each problem; without,
    // it says where the problem is and what was found.
    bool withAnswers = true;
    // Whether the grade sheet is made (a row of it costs a fortieth of a
    // report's check).
    bool withSheet = true;
};

struct MoodleGrades {
    // When not empty, the worksheet or the submissions cannot be used, for
    // this reason, and nothing is filled.
    std::string trouble;
    std::string filled; // the worksheet's bytes, filled in
    // The reports' findings and summaries, then what concerns the
    // worksheet's rows, then the tally.
    std::vector<Grading::Line> listing;
    CheckStatus status = CheckStatus::NotChecked;
    GradeSheet sheet; // as for a roster, the grades out of the worksheet's maximum; when asked for
};

// A scale as the teacher writes it, its grades from the lowest to the
// highest separated by commas ("2,3,4,5"), blanks around each left out;
// nothing unless it has two grades or more, none empty.
std::optional<std::vector<std::string>> scaleOf(std::string_view list);

// The options of a Moodle check: every protocol required when none is
// named. The grade counts them all, so a report without one must not be
// said "right" above a grade short of the maximum: the comment is what the
// student reads, and it must say why.
CheckOptions moodleOptions(CheckOptions options, const CommandTable &table);

// Checks the submissions through grading (made without a roster, with
// moodleOptions) and fills the worksheet: the grade, the maximum times the
// share of the protocols counted that are right, in the worksheet's own way
// of writing numbers (or the scale's grade for that share); the feedback,
// the verdict and each problem, as HTML, which is how Moodle shows it, in
// the worksheet's language. Of a student's files the one holding protocols
// that Moodle stored last is graded. A row the teacher has filled is left
// as it is unless replaceGrades; a student whose status says submitted but
// whose files the zip lacks gets nothing, and the teacher a warning.
MoodleGrades gradeMoodle(Grading &grading, const MoodleRequest &request);

// gradeMoodle a file at a time, as the submissions are read (the request's
// files are not looked at): each file is checked as it is added, and only
// its check is kept, so a course of thousands is graded in the memory of
// their checks, not of their texts.
class MoodleGrading {
public:
    // The request must outlive this; its worksheet is read here.
    MoodleGrading(Grading &grading, const MoodleRequest &request);
    MoodleGrading(const MoodleGrading &) = delete;
    MoodleGrading &operator=(const MoodleGrading &) = delete;
    ~MoodleGrading();

    void add(const SubmittedFile &file);
    MoodleGrades finish();

private:
    class Run;
    std::unique_ptr<Run> run_;
};

// The feedback comment of a check, as HTML: the summary and the verdict,
// each problem where it is in its protocol ("RSA, Kc") and at its line of
// the document (at most ten, then how many more), the files not
// graded (or why the file could not be checked), nothing meant for the
// teacher alone; everything from the student's files escaped, so that
// Moodle shows it as text. In a Windows-1251 worksheet, characters that the code page lacks
// are written as character references.
std::string feedbackComment(const ReportCheck &check, std::string_view file, const std::vector<std::string> &notGraded,
                            bool windows1251, bool withAnswers = true);
