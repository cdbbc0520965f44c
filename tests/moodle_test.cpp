/*
 * Checks how a Moodle grading worksheet and the files students handed in become a worksheet filled
 * with grades and comments. The first tests take the parts alone: reading a worksheet, reading and
 * writing its numbers, replacing cells without touching other bytes, and splitting submission
 * paths. The later ones run whole gradings from inputs held in memory, through MoodleCase, and
 * read the filled worksheet back with the reader tested at the top, so a fault in that reader
 * shows in them too. Tests index cells by the column order of the header they pass. The archive
 * tests at the end are compiled only where CRYPTOLAB_TEST_ZIP is defined.
 */
#include "grading/Moodle.h"
#include "grading/Submissions.h"
#include "grading/Worksheet.h"
#include "commands/Commands.h"
#include "text/Windows1251.h"
#include "Protocols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Replaces the first match only, so callers put line breaks around the text they seek:
// "\nM2=238\n" can match a whole line and not the end of a longer one. A text not found fails the
// test but comes back unchanged, as std::string::replace would throw at npos.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// A worksheet as Moodle 4 writes it in English: a byte-order mark, commas,
// fputcsv's quotes around cells with blanks, LF.
constexpr std::string_view englishHeader =
    "\xEF\xBB\xBFIdentifier,\"Full name\",\"Email address\",Status,Grade,\"Maximum grade\",\"Grade can be changed\","
    "\"Last modified (submission)\",\"Last modified (grade)\",\"Feedback comments\"\n";

// The cells a test may want to vary. Designated initializers name just those, as in {.status = "No
// submission"}, and the rest keep the values of an ordinary row waiting for its grade.
struct Row {
    std::string_view changeable = "Yes";
    std::string_view status = "Submitted for grading";
    std::string_view grade = "";
    std::string_view comment = "";
};

// The cells must stand in the order of englishHeader: the tests find the grade at index 4 and the
// comment at index 9 of what is read back.
std::string englishRow(int participant, std::string_view name, Row row = {})
{
    // The date has commas of its own and needs its quotes to stay one cell. The grade, changeable
    // and comment cells go in as given, so a comment with a comma has to bring its quotes along.
    return "\"Participant " + std::to_string(participant) + "\",\"" + std::string(name) + "\",s@example.ru,\""
           + std::string(row.status) + "\"," + std::string(row.grade) + ",10.00," + std::string(row.changeable)
           + ",\"Monday, 21 December 2026, 10:00 AM\",-," + std::string(row.comment) + "\n";
}

} // namespace

TEST(Worksheet, ColumnsSeparatorsAndEncodingsAsSitesAndSpreadsheetsWriteThem)
{
    const Worksheet english = readWorksheet(std::string(englishHeader) + englishRow(7, "Иван Иванов"));
    // Fatal, unlike the checks after it: with a trouble there may be no rows, and rows[0] below
    // would read past the end.
    ASSERT_EQ(english.trouble, "");
    EXPECT_TRUE(english.byteOrderMark);
    EXPECT_EQ(english.separator, ',');
    // Columns are counted from 0 in the header's order and found by their titles, so the
    // byte-order mark before "Identifier" must not become part of the first title.
    EXPECT_EQ(english.columns.identifier, 0U);
    EXPECT_EQ(english.columns.grade, 4U);
    EXPECT_EQ(english.columns.maximum, 5U);
    EXPECT_EQ(english.columns.changeable, 6U);
    EXPECT_EQ(english.columns.feedback, 9U);
    ASSERT_EQ(english.rows.size(), 1U);
    EXPECT_EQ(english.rows[0].participant, 7U);
    EXPECT_EQ(english.cell(english.rows[0], english.columns.name), "Иван Иванов");

    // A Russian site's strings (hiddenuser "Участник" has no blank), saved
    // again by a Russian spreadsheet: semicolons, Windows-1251, CR LF.
    const std::string russian = toWindows1251("Идентификатор;Полное имя;Оценка;Максимальная оценка;"
                                              "Оценка может быть изменена;Отзыв в виде комментария\r\n"
                                              "Участник12;Пётр Петров;;10,00;Нет;\r\n")
                                    .value();
    // With semicolons between cells the unquoted "10,00" stays one cell. The identifier has no
    // blank before its number, so 12 has to be read from the digits at its end.
    const Worksheet cp1251 = readWorksheet(russian);
    ASSERT_EQ(cp1251.trouble, "");
    EXPECT_EQ(cp1251.encoding, Worksheet::Encoding::Windows1251);
    EXPECT_EQ(cp1251.separator, ';');
    ASSERT_EQ(cp1251.rows.size(), 1U);
    EXPECT_EQ(cp1251.rows[0].participant, 12U);
    EXPECT_EQ(cp1251.cell(cp1251.rows[0], cp1251.columns.changeable), "Нет");

    struct Bad {
        std::string bytes;
        std::string_view trouble;
    };
    // The third case gives its length, 17 characters of header line and two null bytes, because a
    // string made from the bare literal would end at the first null. In the fourth, 0xFF is a
    // letter in Windows-1251, so the expected trouble shows that a byte-order mark rules that
    // encoding out.
    const Bad bad[] = {
        {"\"Full name\",Grade\nИван,\n", "no column 'Identifier' or no column 'Grade'"},
        {"Identifier,Status\n\"Participant 1\",x\n", "no column 'Identifier' or no column 'Grade'"},
        {std::string("Identifier,Grade\n\0\0", 19), "is not a text file"},
        {"\xEF\xBB\xBFIdentifier,Grade\n\xFF\n", "neither UTF-8 nor Windows-1251"},
    };
    for (const Bad &worksheet : bad)
        EXPECT_NE(readWorksheet(worksheet.bytes).trouble.find(worksheet.trouble), std::string::npos) << worksheet.bytes;

    const Worksheet rows = readWorksheet("Identifier,Grade\n\"Participant 1\",\nParticipant,\n\"Participant 1\",\n");
    ASSERT_EQ(rows.rowTroubles.size(), 2U);
    EXPECT_EQ(rows.rowTroubles[0].line, 3U);
    EXPECT_EQ(rows.rowTroubles[0].text, "the identifier 'Participant' ends in no participant number");
    EXPECT_EQ(rows.rowTroubles[1].text, "the participant 1 has a row above already");
    EXPECT_EQ(rows.rows.size(), 1U);
}

TEST(Worksheet, NumbersAsTheWorksheetWritesThem)
{
    struct Case {
        std::string_view text;
        std::optional<double> value;
        char separator;
        int decimals;
    };
    // Blanks around a number are allowed, but a sign, an exponent, a point with no digits after it
    // and a thousands separator are not. Where no value is expected, the separator and decimals
    // given are fillers that nothing compares.
    const Case cases[] = {
        {"100.00", 100, '.', 2}, {"100,00", 100, ',', 2}, {" 10 ", 10, '.', 0}, {"7.5", 7.5, '.', 1},
        {"", std::nullopt, '.', 2}, {"-1", std::nullopt, '.', 2}, {"1e3", std::nullopt, '.', 2},
        {"10.", std::nullopt, '.', 2}, {"1.000,00", std::nullopt, '.', 2},
    };
    for (const Case &c : cases) {
        // A new style for each case, so that one left from the case before cannot pass for this
        // one's.
        NumberStyle style;
        EXPECT_EQ(worksheetNumber(c.text, &style), c.value) << c.text;
        if (c.value) {
            EXPECT_EQ(style.decimalSeparator, c.separator) << c.text;
            EXPECT_EQ(style.decimals, c.decimals) << c.text;
        }
    }
    // The value is rounded to the decimals of the style, not cut: 6.666... gives 6.67 with two and
    // 7 with none, where the separator goes as well.
    EXPECT_EQ(worksheetNumberText(20.0 / 3, {'.', 2}), "6.67");
    EXPECT_EQ(worksheetNumberText(20.0 / 3, {',', 2}), "6,67");
    EXPECT_EQ(worksheetNumberText(20.0 / 3, {'.', 0}), "7");
    EXPECT_EQ(worksheetNumberText(0.05, {',', 2}), "0,05");
}

TEST(Worksheet, FilledKeepsEveryOtherByte)
{
    // CR LF, a quoted cell with a line break and a doubled quote, a short
    // row, a cell that would start a formula.
    const std::string bytes = "Identifier;Grade;Note;Feedback comments\r\n"
                              "\"Participant 1\";;\"a \"\"b\"\"\r\nc\";old\r\n"
                              "\"Participant 2\";5\r\n";
    const Worksheet worksheet = readWorksheet(bytes);
    ASSERT_EQ(worksheet.trouble, "");
    ASSERT_EQ(worksheet.rows.size(), 2U);
    // Each edit names a record, a column counted from 0 and the new text. Column 3 comes before
    // column 1 here, so the result must not depend on edits arriving in the order of the cells.
    const std::string filled = filledWorksheet(
        worksheet, {{worksheet.rows[0].record, 3, "x; \"y\""}, {worksheet.rows[0].record, 1, "6,67"},
                    {worksheet.rows[1].record, 3, "=1+1"}, {worksheet.rows[1].record, 1, "7"}});
    // The new comment holds the separator and quotes, so it is quoted and its quotes doubled,
    // while 6,67 stays bare because a comma separates nothing in this file. The second row ends
    // after two cells: the edit of its column 3 leaves no trace and the row is not lengthened.
    EXPECT_EQ(filled, "Identifier;Grade;Note;Feedback comments\r\n"
                      "\"Participant 1\";6,67;\"a \"\"b\"\"\r\nc\";\"x; \"\"y\"\"\"\r\n"
                      "\"Participant 2\";7\r\n");

    const std::string cyrillic = toWindows1251("Идентификатор,Оценка\nУчастник3,\n").value();
    const Worksheet windows = readWorksheet(cyrillic);
    // The new text is given in UTF-8 and must come out in the worksheet's own encoding, or the
    // file would mix two.
    EXPECT_EQ(filledWorksheet(windows, {{windows.rows[0].record, 1, "Верно"}}),
              toWindows1251("Идентификатор,Оценка\nУчастник3,Верно\n").value());
}

// A path is split at the participant number and the "assignsubmission" marker. The file may follow
// the plugin's name after a slash, an underscore or both, depending on how the submissions were
// downloaded.
TEST(Submissions, NamesAsMoodleGivesThem)
{
    struct Case {
        std::string_view path;
        std::string_view student;
        std::uint64_t participant;
        std::string_view plugin;
        std::string_view file;
    };
    // Folders before the student's are dropped, but folders inside it stay in the file's name, as
    // do underscores such as those of "final_v2". A group's name in front stays part of the
    // student's, since nothing in the path tells the two apart for sure.
    const Case cases[] = {
        {"Иван Иванов_123_assignsubmission_file/ЛР2.docx", "Иван Иванов", 123, "file", "ЛР2.docx"},
        {"Иван Иванов_123_assignsubmission_file/черновики/ЛР2.docx", "Иван Иванов", 123, "file", "черновики/ЛР2.docx"},
        {"Иван Иванов_123_assignsubmission_file_ЛР2 final_v2.docx", "Иван Иванов", 123, "file", "ЛР2 final_v2.docx"},
        {"Иван Иванов_123_assignsubmission_file_/ЛР2.docx", "Иван Иванов", 123, "file", "ЛР2.docx"}, // Moodle 3.1
        {"Группа 2-Иван Иванов_123_assignsubmission_file/a.txt", "Группа 2-Иван Иванов", 123, "file", "a.txt"},
        {"Participant_5_assignsubmission_file/a.txt", "Participant", 5, "file", "a.txt"}, // blind marking
        {"ответы/Иван Иванов_123_assignsubmission_file/a.txt", "Иван Иванов", 123, "file", "a.txt"},
        {"Иван Иванов_123_assignsubmission_onlinetext/onlinetext.html", "Иван Иванов", 123, "onlinetext", "onlinetext.html"},
    };
    for (const Case &c : cases) {
        const std::optional<SubmissionName> name = submissionName(c.path);
        ASSERT_TRUE(name) << c.path;
        EXPECT_EQ(name->student, c.student) << c.path;
        EXPECT_EQ(name->participant, c.participant) << c.path;
        EXPECT_EQ(name->plugin, c.plugin) << c.path;
        EXPECT_EQ(name->file, c.file) << c.path;
    }
    // Refused in turn: no marker at all, no number before it, a number with a letter in it, a
    // student's folder with no file, and a file name that is empty.
    for (const std::string_view other : {"ЛР2.docx", "Иван_assignsubmission_file/a.txt", "Иван_12a_assignsubmission_file/a.txt",
                                         "Иван Иванов_123_assignsubmission_file", "Иван_1_assignsubmission_file/"})
        EXPECT_FALSE(submissionName(other)) << other;
    // macOS puts such files into archives by itself. The first has a path of the right form under
    // __MACOSX, so the form of a name is not enough to tell a student's file.
    EXPECT_TRUE(archiverLeftover("__MACOSX/Иван_1_assignsubmission_file/._a.txt"));
    EXPECT_TRUE(archiverLeftover("Иван_1_assignsubmission_file/.DS_Store"));
    EXPECT_FALSE(archiverLeftover("Иван_1_assignsubmission_file/a.txt"));
}

namespace {

// The inputs of one grading and its switches. Tests fill it by position, so a new field belongs at
// the end or every initializer shifts. The roster is only pointed to and has to outlive the case.
struct MoodleCase {
    std::string worksheet;
    std::vector<SubmittedFile> files;
    const Roster *roster = nullptr;
    bool replaceGrades = false;
    std::vector<std::string> scale = {};
    bool withAnswers = true;

    // Makes a new Grading for each call and changes nothing in the case, so a test can alter one
    // switch and grade the same inputs again with nothing carried over.
    MoodleGrades grade(std::vector<const Command *> required = {}) const
    {
        CheckOptions options;
        options.required = std::move(required);
        Grading grading(programCommands(), moodleOptions(std::move(options), programCommands()), nullptr, {});
        // The file names here are labels for messages, which is why the expected listing lines
        // begin with "ws.csv" or "subs.zip"; no such file is opened.
        return gradeMoodle(grading,
                           {"ws.csv", worksheet, "subs.zip", files, roster, "roster.csv", true, replaceGrades, scale, withAnswers});
    }
};

bool listed(const MoodleGrades &grades, std::string_view text)
{
    return std::any_of(grades.listing.begin(), grades.listing.end(),
                       [&](const Grading::Line &line) { return line.text == text; });
}

// The cells of the worksheet's rows after the header, as Moodle reads them.
std::vector<std::vector<std::string>> worksheetRows(std::string_view bytes)
{
    // The first record is the header, so the loop starts at 1 and rows[0] is the first student.
    // Cells come back without their quotes, unlike in the filled bytes.
    const Worksheet worksheet = readWorksheet(bytes);
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 1; r < worksheet.records.size(); ++r)
        rows.push_back(worksheet.records[r].fields);
    return rows;
}

// A file that was read well: its third field, the trouble, is empty. For an unreadable file tests
// write the struct out, with empty text and the trouble set. Of two stored times the greater is
// the later.
SubmittedFile text(std::string path, std::string text, std::int64_t stored = 0)
{
    return {std::move(path), std::move(text), {}, ReportSource::Text, stored};
}

} // namespace

TEST(Moodle, GradesAndCommentsFilledForEachRow)
{
    // The heading makes every line of the protocol one further down in the document, so messages
    // that give both places differ by one.
    const std::string right = "Вариант 105\n" + protocolText(105);
    // M2=238 is right for variant 105, as 105 + 133 = 238; changing it to 239 spoils one DES line
    // and leaves the other protocols alone.
    MoodleCase course{std::string(englishHeader) + englishRow(1, "Иван Иванов") + englishRow(2, "Пётр Петров")
                          + englishRow(3, "Анна Смирнова") + englishRow(4, "Олег Козлов", {.changeable = "No"})
                          + englishRow(5, "Мария Орлова"),
                      {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", right),
                       text("Пётр Петров_2_assignsubmission_file/ЛР2.txt", replaced(right, "\nM2=238\n", "\nM2=239\n")),
                       text("Анна Смирнова_3_assignsubmission_file/photo.txt", "просто фото\n"),
                       text("Анна Смирнова_3_assignsubmission_file/ЛР2.txt", "Вариант 106\n" + protocolText(106)),
                       text("Олег Козлов_4_assignsubmission_file/ЛР2.txt", "Вариант 107\n" + protocolText(107)),
                       text("Незнакомец_9_assignsubmission_file/ЛР2.txt", "Вариант 108\n" + protocolText(108)),
                       {"Мария Орлова_5_assignsubmission_file/ЛР2.doc", {}, "is a Word 97-2003 document", ReportSource::Text}}};
    // Мария's file cannot be read: she is not absent, her grade stays.
    const MoodleGrades grades = course.grade();
    ASSERT_EQ(grades.trouble, "");
    const auto rows = worksheetRows(grades.filled);
    ASSERT_EQ(rows.size(), 5U);
    // The grade's form follows the maximum in the same row: 10.00 has a point and two decimals, so
    // full marks are "10.00" and not "10".
    EXPECT_EQ(rows[0][4], "10.00");
    EXPECT_EQ(rows[0][9], "Checked by cryptolab: variant 105, DES RSA Эль-Гаммаля: right");
    // One wrong digit takes DES's point of three: 10 * 2 / 3.
    EXPECT_EQ(rows[1][4], "6.67");
    // Each problem where the student finds it: the protocol and its label,
    // then the document's line.
    EXPECT_EQ(rows[1][9], "Checked by cryptolab: variant 105, DES RSA Эль-Гаммаля: 1 problem<br>DES, M2 (line 5 of the "
                          "document): wrong line: expected &#39;M2=238&#39;, found &#39;M2=239&#39;");
    // Of two files the one with protocols is graded, the other named; the
    // teacher's note on it is not the student's.
    EXPECT_EQ(rows[2][4], "10.00");
    // photo.txt comes first in the list, so the choice rests on what the files hold and not on
    // their order.
    EXPECT_EQ(rows[2][9], "Checked by cryptolab: variant 106, DES RSA Эль-Гаммаля: right<br>Not graded: &#39;photo.txt&#39;");
    // A grade that cannot be changed: the row as it was.
    EXPECT_EQ(rows[3][4], "");
    EXPECT_EQ(rows[3][9], "");
    EXPECT_EQ(rows[4][4], "");
    EXPECT_EQ(rows[4][9], "Not checked: the file &#39;ЛР2.doc&#39; is a Word 97-2003 document");

    std::vector<std::string> listing;
    for (const Grading::Line &line : grades.listing)
        listing.push_back(line.text);
    const auto has = [&](std::string_view text) {
        return std::any_of(listing.begin(), listing.end(), [&](const std::string &line) { return line == text; });
    };
    EXPECT_TRUE(has("ws.csv:5: the grade of Олег Козлов cannot be changed in Moodle (it is locked, or given in the gradebook): "
                    "the row is left as it is"));
    EXPECT_TRUE(has("Незнакомец_9_assignsubmission_file/ЛР2.txt: note: the participant 9 is not on the worksheet "
                    "'ws.csv': no grade is filled"));
    // Reports are counted, not files or filled rows. Анна's two files are one report, and those of
    // Олег, whose row is locked, and of the stranger count although no grade is written for them:
    // with Иван's that makes four right.
    EXPECT_TRUE(has("6 reports: 4 right, 1 with problems, 1 not checked"));
    // One report that could not be read decides the status of the whole run, even beside one with
    // problems.
    EXPECT_EQ(grades.status, CheckStatus::NotChecked);
}

TEST(Moodle, NothingHandedInAndTheRequiredProtocols)
{
    MoodleCase course{std::string(englishHeader) + englishRow(1, "Иван Иванов")
                          + englishRow(2, "Пётр Петров", {.status = "No submission"}),
                      {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", "Вариант 105\n" + protocolText(105))}};
    const CommandTable &table = programCommands();
    // Only the first two commands are required while the report holds three protocols; the
    // additional one does not keep the grade from being full.
    const MoodleGrades grades = course.grade({&table[0], &table[1]});
    const auto rows = worksheetRows(grades.filled);
    EXPECT_EQ(rows[0][4], "10.00");
    // Work that was not handed in gets a comment and an empty grade, not a zero: whether it is
    // worth 0 is left to the teacher.
    EXPECT_EQ(rows[1][4], "");
    EXPECT_EQ(rows[1][9], "Nothing was handed in.");
    // An absent student is no report: the count stays at one, the absence is added at the end, and
    // the status below is still Right.
    EXPECT_EQ(grades.listing.back().text, "1 report: 1 right, 0 with problems, 0 not checked; 1 student handed nothing in");
    // The sheet's rows have no header among them, so index 1 is the second student, the same index
    // as in the worksheet rows read back above.
    ASSERT_EQ(grades.sheet.rows.size(), 2U);
    EXPECT_EQ(grades.sheet.rows[1][1].text, "Пётр Петров");
    EXPECT_EQ(grades.sheet.rows[1][9].text, "not handed in");
    EXPECT_EQ(grades.status, CheckStatus::Right);

    // With none named, every protocol is required: a report without
    // ElGamal's is not "right" above a grade of two thirds.
    std::string withoutElGamal = "Вариант 105\n" + protocolText(105);
    // The match begins at the line break before "P = 601"; adding 1 keeps that break, so the last
    // line of the RSA protocol stays whole and only ElGamal's is missing.
    withoutElGamal.erase(withoutElGamal.find("\nP = 601\n") + 1);
    const MoodleCase partial{std::string(englishHeader) + englishRow(1, "Иван Иванов"),
                             {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", withoutElGamal)}};
    const auto partialRows = worksheetRows(partial.grade().filled);
    // Two of three protocols give 10 * 2 / 3 = 6.67, and the missing one is also counted as a
    // problem in the comment.
    EXPECT_EQ(partialRows[0][4], "6.67");
    EXPECT_EQ(partialRows[0][9], "Checked by cryptolab: variant 105, DES RSA: 1 problem<br>no Эль-Гаммаля protocol, "
                                 "which is required");
}

TEST(Moodle, TheTeachersCellsAndMoodlesStatusAreHeeded)
{
    const std::string right = "Вариант 105\n" + protocolText(105);
    const std::string wrong = replaced(right, "\nM2=238\n", "\nM2=239\n");
    std::string desOnly = "Вариант 105\n";
    const std::vector<std::string> lines = protocolLines(105);
    // The first 109 lines of the protocols are DES's. This count has to follow any change in how
    // many lines the DES protocol prints, or a.txt below no longer holds exactly one protocol.
    for (std::size_t k = 0; k < 109; ++k)
        desOnly += lines[k] + "\n";
    // Kept in a variable because the filled worksheet is searched for these very bytes later,
    // quotes and line end included. The row after it has a comment and no grade, which must be
    // enough to protect it.
    const std::string kept1 = englishRow(1, "Иван Иванов", {.grade = "8.00", .comment = "\"Исправлено на защите, зачтено\""});
    const std::string kept2 = englishRow(2, "Пётр Петров", {.comment = "Молодец"});
    // The statuses cover each way a row without a file is taken. "Submitted for grading" and the
    // draft mean the file is missing from the download, "No submission" means absent even with
    // text after it, and an unknown status leads to no conclusion.
    MoodleCase course{std::string(englishHeader) + kept1 + kept2
                          + englishRow(3, "Анна Смирнова") + englishRow(4, "Олег Козлов", {.status = "Draft (not submitted)"})
                          + englishRow(5, "Мария Орлова", {.status = "No submission - Overdue by: 2 days"})
                          + englishRow(6, "Нина Белова", {.status = "Что-то иное"})
                          + englishRow(7, "Сергей Волков") + englishRow(8, "Ольга Зайцева"),
                      {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", wrong),
                       text("Пётр Петров_2_assignsubmission_file/ЛР2.txt", right),
                       // A report corrected and handed in again is graded,
                       // whatever the names' order.
                       text("Сергей Волков_7_assignsubmission_file/ЛР2_исправленная.txt", right, 2000),
                       text("Сергей Волков_7_assignsubmission_file/ЛР2.txt", wrong, 1000),
                       text("Сергей Волков_7_assignsubmission_file/черновик.txt", "без протоколов\n", 3000),
                       // Stored at once: the one with more protocols.
                       text("Ольга Зайцева_8_assignsubmission_file/a.txt", desOnly, 5000),
                       text("Ольга Зайцева_8_assignsubmission_file/b.txt", right, 5000)}};
    const MoodleGrades grades = course.grade();
    ASSERT_EQ(grades.trouble, "");
    const auto rows = worksheetRows(grades.filled);
    ASSERT_EQ(rows.size(), 8U);
    // The teacher's cells stay, byte for byte, and the listing says so.
    EXPECT_NE(grades.filled.find(kept1), std::string::npos);
    EXPECT_NE(grades.filled.find(kept2), std::string::npos);
    EXPECT_TRUE(listed(grades, "ws.csv:2: Иван Иванов has a grade or a comment in the worksheet already: the row is left "
                               "as it is (--replace-grades fills it anew)"));
    // Handed in, but not in the zip: nothing filled, one warning.
    for (const std::size_t r : {2U, 3U})
        EXPECT_EQ(rows[r][4] + rows[r][9], "") << r;
    // The two students share one line, which names the worksheet without a line number, so a
    // download with many files missing does not flood the listing.
    EXPECT_TRUE(listed(grades, "ws.csv: the status of 2 students (Анна Смирнова, Олег Козлов) says their work was handed "
                               "in, but the submissions hold no file of theirs: nothing is filled for them; download all "
                               "the submissions again and check again"));
    EXPECT_EQ(rows[4][9], "Nothing was handed in.");
    // The status is not one the grading knows, so the row stays empty: it must not claim that
    // nothing was handed in. Nor is the student among the two of the warning above.
    EXPECT_EQ(rows[5][9], "");
    // The draft is the newest at 3000 but has no protocols and drops out. Of the other two, the
    // right report stored at 2000 wins over the wrong one at 1000, and both losers are named in
    // the comment.
    EXPECT_EQ(rows[6][4], "10.00");
    EXPECT_EQ(rows[6][9], "Checked by cryptolab: variant 105, DES RSA Эль-Гаммаля: right<br>Not graded: "
                          "&#39;ЛР2.txt&#39;, &#39;черновик.txt&#39;");
    EXPECT_EQ(rows[7][4], "10.00");
    EXPECT_TRUE(listed(grades, "Ольга Зайцева_8_assignsubmission_file/b.txt: note: the files 'a.txt', 'b.txt' were stored "
                               "at the same time: 'b.txt' is graded, as it holds the most protocols"));
    // Иван's report is checked and counted as the one with problems although his row is kept. The
    // students whose files are missing are not counted as reports.
    EXPECT_TRUE(listed(grades, "4 reports: 3 right, 1 with problems, 0 not checked; 1 student handed nothing in"));
    // The status is not a summary of the line above: it is NotChecked even with 0 reports not
    // checked.
    EXPECT_EQ(grades.status, CheckStatus::NotChecked);

    // The same inputs with one switch changed: the teacher's 8.00 gives way to the 6.67 the report
    // earns, and the second row, which had only a comment, gets both cells.
    course.replaceGrades = true;
    const auto replacedRows = worksheetRows(course.grade().filled);
    EXPECT_EQ(replacedRows[0][4], "6.67");
    EXPECT_EQ(replacedRows[1][4], "10.00");
    EXPECT_TRUE(replacedRows[1][9].starts_with("Checked by cryptolab: ")) << replacedRows[1][9];
}

TEST(Moodle, AScaleIsGradedOnlyByTheTeachersGrades)
{
    const std::string right = "Вариант 105\n" + protocolText(105);
    const std::string header = "Identifier,\"Full name\",Status,Grade,Scale,\"Grade can be changed\",\"Feedback comments\"\n";
    // The Scale cell lists the grades one to a line inside its quotes, so one record covers four
    // lines of the file. The grade is at index 3 here, as this header has no e-mail column.
    const auto row = [](int participant) {
        return "\"Participant " + std::to_string(participant) + "\",Имя,\"Submitted for grading\",,\"2\n3\n4\n5\",Yes,\n";
    };
    MoodleCase course{header + row(1) + row(2),
                      {text("Имя_1_assignsubmission_file/ЛР2.txt", right),
                       text("Имя_2_assignsubmission_file/ЛР2.txt", replaced(right, "\nM2=238\n", "\nM2=239\n"))}};
    MoodleGrades grades = course.grade();
    // The scale's order of worth is not guessed from the worksheet: without the teacher's grades
    // the whole worksheet is refused and nothing is filled.
    EXPECT_TRUE(grades.trouble.starts_with("ws.csv: the assignment is graded by a scale")) << grades.trouble;
    EXPECT_EQ(grades.filled, "");

    // Two protocols of three right: the third grade of four.
    course.scale = {"2", "3", "4", "5"};
    grades = course.grade();
    ASSERT_EQ(grades.trouble, "");
    const auto rows = worksheetRows(grades.filled);
    EXPECT_EQ(rows[0][3], "5");
    EXPECT_EQ(rows[1][3], "4");

    course.scale = {"неуд", "уд"};
    EXPECT_TRUE(course.grade().trouble.starts_with("ws.csv: the grade 'неуд' of the scale given is not one that line 2 "
                                                    "takes"))
        << course.grade().trouble;

    // Points with a scale of the teacher's: numbers up to the maximum, in
    // the worksheet's writing.
    MoodleCase points{std::string(englishHeader) + englishRow(1, "Иван Иванов"),
                      {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", right)}, nullptr, false, {"2", "3", "4", "5"}};
    // The teacher's top grade is taken as it stands: 5 is not stretched to the maximum of 10, only
    // written with its two decimals. A grade of 30 is above that maximum, so the scale is refused.
    EXPECT_EQ(worksheetRows(points.grade().filled)[0][4], "5.00");
    points.scale = {"2", "30"};
    EXPECT_NE(points.grade().trouble, "");
}

TEST(Moodle, CommentsInTheWorksheetsLanguage)
{
    // This worksheet has no column that says whether a grade can be changed, and its rows are
    // filled all the same. The maximum needs its quotes because here the comma separates cells
    // too.
    const std::string worksheet = "Идентификатор,\"Полное имя\",Состояние,Оценка,\"Максимальная оценка\","
                                  "\"Отзыв в виде комментария\"\n"
                                  "Участник1,\"Иван Иванов\",\"Отправлено для оценивания\",,\"10,00\",\n"
                                  "Участник2,\"Пётр Петров\",\"Нет ответа на задание\",,\"10,00\",\n";
    const std::string right = "Вариант 105\n" + protocolText(105);
    const MoodleCase course{worksheet, {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", replaced(right, "\nM2=238\n", "\nM2=239\n"))}};
    const auto rows = worksheetRows(course.grade().filled);
    // The decimal comma comes from the maximum, and the language of the comment from the
    // worksheet's own.
    EXPECT_EQ(rows[0][3], "6,67");
    EXPECT_TRUE(rows[0][5].starts_with("Проверено программой cryptolab: вариант 105")) << rows[0][5];
    EXPECT_NE(rows[0][5].find("ошибка"), std::string::npos) << rows[0][5];
    EXPECT_EQ(rows[1][5], "Работа не сдана.");
}

TEST(Moodle, WhatAStudentWroteShowsAsTextInMoodle)
{
    // Moodle keeps the feedback comments as HTML (FORMAT_HTML): a line or a
    // file name of the student's must reach it escaped.
    std::string report = "Вариант 105\n" + protocolText(105);
    // The wrong line is quoted in the finding as what was found, which is how a student's markup
    // gets into the comment.
    report = replaced(report, "\nM2=238\n", "\n<script>alert(1)</script>\n");
    MoodleCase course{std::string(englishHeader) + englishRow(1, "Иван Иванов"),
                      {text("Иван Иванов_1_assignsubmission_file/<img src=x onerror=alert(1)>.txt", report),
                       text("Иван Иванов_1_assignsubmission_file/a&b\".txt", "нет протоколов\n")}};
    const std::string comment = worksheetRows(course.grade().filled)[0][9];
    // The first "<" after the first line break must be that of the next line break, so the text of
    // the first problem holds no tag. The 4 is the length of "<br>".
    EXPECT_EQ(comment.find('<', comment.find("<br>") + 4), comment.find("<br>", comment.find("<br>") + 4)) << comment;
    EXPECT_NE(comment.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << comment;
    EXPECT_NE(comment.find("&#39;a&amp;b&quot;.txt&#39;"), std::string::npos) << comment;
    // The words of the file's name may appear; what must not is the raw "<" or ">" that would make
    // them a tag. Escaped, the last one would end in "&gt;".
    for (std::string_view tag : {"<script", "<img", "onerror=alert(1)>"})
        EXPECT_EQ(comment.find(tag), std::string::npos) << comment;

    // Here the markup is in the name of a file that cannot be read, so it reaches the comment by
    // the "Not checked" wording instead of a finding.
    const MoodleCase onlyImage{std::string(englishHeader) + englishRow(1, "Иван Иванов"),
                               {{"Иван Иванов_1_assignsubmission_file/<img src=x onerror=alert(1)>.doc", {},
                                 "is a Word 97-2003 document", ReportSource::Text}}};
    const std::string notChecked = worksheetRows(onlyImage.grade().filled)[0][9];
    // Text typed in Moodle's editor comes as HTML: said, not read as a
    // report with no protocol.
    const MoodleCase typed{std::string(englishHeader) + englishRow(1, "Иван Иванов"),
                           {text("Иван Иванов_1_assignsubmission_onlinetext/onlinetext.html", "<p>M1=105</p>")}};
    EXPECT_EQ(worksheetRows(typed.grade().filled)[0][9],
              "Not checked: the file &#39;onlinetext.html&#39; is text typed in Moodle&#39;s editor, which is not checked: "
              "ask for the report as a file (.docx, .odt, PDF or text)");
    EXPECT_EQ(notChecked, "Not checked: the file &#39;&lt;img src=x onerror=alert(1)&gt;.doc&#39; is a Word 97-2003 document");

    // A Windows-1251 worksheet takes what its code page lacks as character
    // references, which Moodle shows as the characters.
    ReportCheck unreadable;
    // Calls the comment's writer directly, with its last argument on and then off. Ω is U+03A9,
    // which is 937 in decimal, hence &#937;. The name and the trouble are both converted, and the
    // quotes are escaped either way.
    unreadable.trouble = "holds Ω";
    EXPECT_EQ(feedbackComment(unreadable, "Ω.txt", {}, true), "Not checked: the file &#39;&#937;.txt&#39; holds &#937;");
    EXPECT_EQ(feedbackComment(unreadable, "Ω.txt", {}, false), "Not checked: the file &#39;Ω.txt&#39; holds Ω");
}

TEST(Moodle, ManyProblemsAreCountedPastTen)
{
    std::string report = "Вариант 105\n" + protocolText(105);
    // Twelve DES rows of bits each one bit wrong, their first: a problem
    // each.
    std::size_t at = report.find("\n  ");
    int changed = 0;
    // A row of bits starts with a cell three characters wide, so a line break and two blanks find
    // one. Searching on from at + 2 passes the row just changed. Flipping a digit keeps the text's
    // length, so positions stay valid.
    for (; changed < 12 && at != std::string::npos; at = report.find("\n  ", at + 2)) {
        const std::size_t digit = report.find_first_of("01", at);
        report[digit] = report[digit] == '0' ? '1' : '0';
        ++changed;
    }
    // With fewer rows changed the comment would never reach its limit, and the checks below would
    // say nothing about it.
    ASSERT_EQ(changed, 12);
    MoodleCase course{std::string(englishHeader) + englishRow(1, "Иван Иванов"),
                      {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", report)}};
    const std::string comment = worksheetRows(course.grade().filled)[0][9];
    // Counts only the lines that name a DES problem; the heading and the closing line do not
    // match. Ten are shown, and 12 - 10 = 2 are left for "and 2 more".
    std::size_t lines = 0;
    for (std::size_t br = comment.find("<br>DES, "); br != std::string::npos; br = comment.find("<br>DES, ", br + 1))
        ++lines;
    EXPECT_EQ(lines, 10U) << comment;
    EXPECT_TRUE(comment.ends_with("<br>and 2 more")) << comment;
    // A row's wrong bit by its place, which a row of 32 cells does not show
    // at a glance (and Moodle's HTML folds its blanks).
    EXPECT_NE(comment.find("(line 11 of the document): wrong line: expected"), std::string::npos) << comment;
    // Bits are counted from 1, so the first cell, the one flipped above, is bit 1.
    EXPECT_NE(comment.find(": bit 1 differs<br>"), std::string::npos) << comment;

    // Without the answers: where, and what was found, not what was expected.
    course.withAnswers = false;
    const std::string withoutAnswers = worksheetRows(course.grade().filled)[0][9];
    EXPECT_EQ(withoutAnswers.find("expected"), std::string::npos) << withoutAnswers;
    EXPECT_NE(withoutAnswers.find("DES, line 10 of the protocol (line 11 of the document): wrong line: found &#39;  1  1  1  0"),
              std::string::npos)
        << withoutAnswers;
    EXPECT_NE(withoutAnswers.find(": bit 1 differs<br>"), std::string::npos) << withoutAnswers;
}

TEST(Moodle, InputsThatCannotBeUsedAreSaidOnce)
{
    const std::string worksheet = std::string(englishHeader) + englishRow(1, "Иван Иванов");
    const SubmittedFile report = text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", "Вариант 105\n" + protocolText(105));
    struct Bad {
        MoodleCase course;
        std::string_view trouble;
    };
    // In turn: a worksheet lacking a needed column, files none of which has a Moodle name, and no
    // files at all. Each trouble starts with the name of the input at fault.
    const Bad bad[] = {
        {{"\"Full name\",Grade\nИван,\n", {report}}, "ws.csv: is not a Moodle grading worksheet"},
        {{worksheet, {text("ЛР2.txt", "x\n"), text("ivanov/ЛР2.txt", "x\n")}},
         "subs.zip: holds no file named as Moodle names them"},
        {{worksheet, {}}, "subs.zip: holds no file"},
    };
    for (const Bad &input : bad) {
        const MoodleGrades grades = input.course.grade();
        EXPECT_TRUE(grades.trouble.starts_with(input.trouble)) << grades.trouble;
        // An input that cannot be used gives no worksheet at all, so a teacher cannot upload one
        // that was filled in part.
        EXPECT_EQ(grades.filled, "");
        EXPECT_EQ(grades.status, CheckStatus::NotChecked);
    }
    // A worksheet without the feedback column, or a maximum: said, and the
    // rest filled.
    const MoodleCase noFeedback{"Identifier,Grade,\"Maximum grade\"\n\"Participant 1\",,5.0\n", {report}};
    const MoodleGrades grades = noFeedback.grade();
    // The maximum has one decimal here, so the grade is written as 5.0, and no column is added for
    // the comment.
    EXPECT_EQ(grades.filled, "Identifier,Grade,\"Maximum grade\"\n\"Participant 1\",5.0,5.0\n");
    EXPECT_EQ(grades.listing[grades.listing.size() - 1].text,
              "ws.csv: has no column 'Feedback comments' (the assignment's feedback comments are off): only the grades are filled");
}

TEST(Moodle, TheRosterGivesVariantsByName)
{
    const Roster roster = readRoster("ФИО,вариант\nИванов Иван Иванович,106\nПетров Пётр,105\nПетров Пётр,107\n",
                                     RosterKey::Name);
    ASSERT_EQ(roster.trouble, "");
    // These reports have no line that states a variant, so it can come only from the roster or
    // from the protocols themselves.
    MoodleCase course{std::string(englishHeader) + englishRow(1, "Иван Иванов") + englishRow(2, "Пётр ПЕТРОВ"),
                      {text("Иван Иванов_1_assignsubmission_file/ЛР2.txt", protocolText(105)),
                       text("Пётр ПЕТРОВ_2_assignsubmission_file/ЛР2.txt", protocolText(105))},
                      &roster};
    const MoodleGrades grades = course.grade();
    const auto rows = worksheetRows(grades.filled);
    // Иван's variant is 106 by the roster: 105's protocols earn nothing.
    EXPECT_EQ(rows[0][4], "0.00");
    EXPECT_NE(rows[0][9].find("the protocols are variant 105&#39;s; the student&#39;s variant is 106"), std::string::npos)
        << rows[0][9];
    // Two rows fit Пётр: no variant from the roster, and a note says why.
    EXPECT_EQ(rows[1][4], "10.00");
    const std::string tie = "Пётр ПЕТРОВ_2_assignsubmission_file/ЛР2.txt: note: the roster 'roster.csv' has rows that fit "
                            "Пётр ПЕТРОВ as well as each other, at lines 3, 4";
    EXPECT_TRUE(std::any_of(grades.listing.begin(), grades.listing.end(),
                            [&](const Grading::Line &line) { return line.text == tie; }));
}

#ifdef CRYPTOLAB_TEST_ZIP
#include "documents/Archive.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// A zip archive of the files given, made by libzip, deflated.
std::string zipOf(const std::vector<std::pair<std::string, std::string>> &files)
{
    // An array and not a pointer to the literal, because mkstemp writes the name it chose over the
    // X's.
    char path[] = "/tmp/cryptolab-test-XXXXXX";
    const int descriptor = mkstemp(path);
    EXPECT_GE(descriptor, 0);
    close(descriptor);
    int error = 0;
    // The file exists already, empty, since mkstemp made it; ZIP_TRUNCATE has libzip start a new
    // archive in its place.
    zip_t *archive = zip_open(path, ZIP_TRUNCATE, &error);
    for (const auto &[name, data] : files) {
        // The last argument, 0, leaves the buffer with its owner. libzip reads it only when
        // zip_close writes the archive, so the strings in files have to live until then.
        zip_source_t *source = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    EXPECT_EQ(zip_close(archive), 0);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

// An archive's files, or its trouble and none.
struct ArchiveFiles {
    std::vector<ArchiveFile> files;
    std::string trouble;
};
ArchiveFiles archiveFiles(std::string_view bytes, std::size_t largest)
{
    ArchiveFiles files;
    files.trouble = readArchive(bytes, largest, [&](ArchiveFile &&file) { files.files.push_back(std::move(file)); });
    // Entries arrive one by one, so some may have been collected before a later one brings the
    // trouble; they are dropped to keep to "its trouble and none".
    if (!files.trouble.empty())
        files.files.clear();
    return files;
}

} // namespace

TEST(Archive, FilesWholeAndNeverPastTheLargest)
{
    const std::string big(600, 'x');
    const std::string archive = zipOf({{"a/", ""}, {"a/Иван_1_assignsubmission_file/1.txt", big}, {"b.txt", "b"}});
    // The limit is on expanded bytes, and the entries together take 600 + 1 = 601, below 1000.
    const ArchiveFiles files = archiveFiles(archive, 1000);
    ASSERT_EQ(files.trouble, "");
    ASSERT_EQ(files.files.size(), 2U); // the folder's entry is no file
    EXPECT_EQ(files.files[0].name, "a/Иван_1_assignsubmission_file/1.txt");
    EXPECT_EQ(files.files[0].bytes, big);
    // The same read from its file, entry by entry.
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(archive.data(), 1, archive.size(), file);
    // The stream is at its end after the write, and C requires a positioning call before reading
    // from a stream just written to.
    std::rewind(file);
    std::vector<std::string> fromFile;
    EXPECT_EQ(readArchiveFile(file, 1000, [&](ArchiveFile &&entry) { fromFile.push_back(entry.name + "=" + entry.bytes); }), "");
    EXPECT_EQ(fromFile, (std::vector<std::string>{files.files[0].name + "=" + big, "b.txt=b"}));

    // One entry past the largest, or two that are together: a zip bomb of
    // many small files is one too.
    EXPECT_NE(archiveFiles(zipOf({{"1.txt", std::string(1001, '\0')}}), 1000).trouble.find("expands to more than"),
              std::string::npos);
    // Each entry of 600 bytes is within the limit, but together they make 1200, so the sum has to
    // be kept across entries.
    EXPECT_NE(archiveFiles(zipOf({{"1.txt", big}, {"2.txt", big}}), 1000).trouble.find("expands to more than"),
              std::string::npos);
    // An entry whose size the archive understates is stopped as it inflates.
    std::string lying = zipOf({{"1.txt", std::string(100000, '\0')}});
    // The four bytes sought begin an entry's record in the archive's central directory, where the
    // expanded size is at offset 24 in four bytes, lowest first. It is set to 10 while the data
    // still inflates to 100000, so a check of the stated size alone would let it pass.
    for (std::size_t at = 0; (at = lying.find("\x50\x4b\x01\x02", at)) != std::string::npos; at += 4)
        lying.replace(at + 24, 4, std::string("\x0a\0\0\0", 4));
    EXPECT_FALSE(archiveFiles(lying, 1000).trouble.empty());

    EXPECT_EQ(archiveFiles(zipOf({{"../x.txt", "x"}}), 1000).trouble,
              "holds a file named outside the archive, '../x.txt': nothing read, as such a file is made to do harm");
    // The text starts with a zip signature and has no archive behind it, so a signature that fits
    // is not enough to be read.
    EXPECT_EQ(archiveFiles("PK\3\4 not really", 1000).trouble, "is a damaged zip archive: it cannot be read");
}
#endif
