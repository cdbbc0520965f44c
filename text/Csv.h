#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// CSV as spreadsheets write it and read it back: the records of a roster,
// and the fields of the sheets the program writes.

// The records of a CSV text, each a list of fields, with the line each
// starts on; quoted fields may hold the delimiter, quotes doubled and line
// breaks.
struct CsvRecord {
    // Where a field stands in the text, its quotes included: a sheet filled
    // in again keeps every other byte as it was.
    struct Span {
        std::size_t begin, end;
    };
    std::vector<std::string> fields;
    std::size_t line;
    bool unclosedQuote = false; // a quote opened in it runs to the end of the text
    std::vector<Span> spans;    // of each field
};

std::vector<CsvRecord> csvRecords(std::string_view text, char delimiter);

// Whether text is a number as the program writes one: an optional sign,
// decimal digits, maybe a fraction.
bool isWrittenNumber(std::string_view text);

// A field of a CSV record as RFC 4180 writes it: in double quotes, doubled
// inside, when it holds the delimiter, a quote or a line break.
//
// Text from outside (a report's file name, a student's name) may begin as a
// spreadsheet formula does, "=HYPERLINK(...)" or "@SUM(...)", which Calc or
// Excel would run on opening the sheet. A field that begins with '=', '+',
// '-', '@', a tab or a carriage return and is not a number gets a leading
// apostrophe, as OWASP's advice on CSV injection has it, and is quoted: the
// spreadsheet shows it as text.
std::string csvField(std::string_view text, char delimiter = ',');
