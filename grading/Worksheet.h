#pragma once

#include "text/Csv.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Moodle's offline grading worksheet: the CSV file an assignment gives with
// "Download grading worksheet" and takes back with "Upload grading
// worksheet", one row per participant. Moodle finds the columns by their
// headers in the site's language and the participant by the number that
// ends the identifier cell ("Participant 123", "Участник123"), so a
// worksheet filled in keeps every byte but the cells filled: its headers,
// separator, quoting, encoding and line ends.

struct Worksheet {
    enum class Encoding { Utf8, Windows1251 };
    static constexpr std::size_t absent = std::string::npos;

    // The columns the program reads or fills, by their headers in English
    // or Russian; absent when the worksheet has none.
    struct Columns {
        std::size_t identifier = absent;
        std::size_t name = absent;       // the student's full name (none under blind marking)
        std::size_t grade = absent;
        std::size_t maximum = absent;    // the grade's maximum (absent for a scale)
        std::size_t changeable = absent; // whether the grade can be changed
        std::size_t feedback = absent;   // the feedback comments
        std::size_t status = absent;     // the submission's status
        std::size_t scale = absent;      // a scale's grades, one a line (instead of a maximum)
    };
    // The language of the headers, which is the site's (or the teacher's)
    // in Moodle: the one the students read.
    enum class Language { English, Russian };

    struct Row {
        std::size_t record;        // in records
        std::uint64_t participant; // the number that ends the identifier
    };
    // A row that names no participant (its identifier ends in no number) or
    // one named before, said at its line; the other rows are used.
    struct RowTrouble {
        std::size_t line;
        std::string text;
    };

    std::string text; // UTF-8, without the byte-order mark
    bool byteOrderMark = false;
    Encoding encoding = Encoding::Utf8;
    char separator = ',';
    std::vector<CsvRecord> records; // the header first
    Columns columns;
    Language language = Language::English;
    std::vector<Row> rows;
    std::vector<RowTrouble> rowTroubles;
    // When not empty, why the worksheet cannot be understood (no identifier
    // or no grade column, not text): nothing is filled in.
    std::string trouble;

    // A cell of a row as text, trimmed; empty when the row is short of it.
    std::string_view cell(const Row &row, std::size_t column) const;
    std::size_t line(const Row &row) const { return records[row.record].line; }
};

Worksheet readWorksheet(std::string_view bytes);

// What a row's status says of the student's submission, as Moodle writes
// it in English or Russian ("Submitted for grading - Graded"): its first
// part, the submission's own state.
enum class SubmissionState {
    Unknown,   // no status column, or words Moodle does not write
    Nothing,   // nothing handed in
    Draft,     // files kept as a draft, not submitted for grading
    Submitted, // submitted for grading
};
SubmissionState submissionState(std::string_view status);

// A scale's grades as the worksheet lists them in its column, one a line.
std::vector<std::string> scaleGrades(std::string_view cell);

// The trouble of a worksheet that is no text, in the user's language: it
// says what Moodle's worksheet is, where a report's would name the
// documents read.
std::string worksheetNotText();

// How the worksheet writes numbers, as its maximum grade shows: "100.00" in
// English, "100,00" in Russian (Moodle's decimal separator of the site's
// language, and the grade item's decimals).
struct NumberStyle {
    char decimalSeparator = '.';
    int decimals = 2;
};
// The value of a number the worksheet writes, by either separator; nothing
// for another text.
std::optional<double> worksheetNumber(std::string_view text, NumberStyle *style = nullptr);
std::string worksheetNumberText(double value, NumberStyle style);

// A cell to fill: the row's record, the column, the text (UTF-8).
struct WorksheetEdit {
    std::size_t record;
    std::size_t column;
    std::string text;
};

// The worksheet's bytes with the cells filled, each quoted when it holds the
// separator, a quote or a line break, and guarded against reading as a
// spreadsheet formula as every sheet the program writes; every other byte
// as it was. In a Windows-1251 worksheet every edit's characters must have
// that code page's bytes. A row short of the column is left as it is.
std::string filledWorksheet(const Worksheet &worksheet, const std::vector<WorksheetEdit> &edits);
