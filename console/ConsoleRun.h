#pragma once

#include "Arguments.h"
#include "Console.h"
#include "Output.h"
#include "grading/Grading.h"
#include "documents/Contained.h"
#include "grading/Moodle.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the console's ways of checking share, inside the console.

// A message to the user, "cryptolab: ..." on a line of its own, whole and
// at once; a failure to write one cannot be reported anywhere.
void writeMessage(const ConsoleStreams &streams, std::string_view message);

// The bytes of a report (or a roster, a worksheet), or why they cannot be
// had. Reading stops at the first piece that shows the file is neither text
// nor a document, and past the largest report.
std::string readReport(const ConsoleStreams &streams, const std::string &name, std::string &bytes,
                       ReportKind *kind = nullptr);
// The file opened to be read, or null with the trouble that keeps it from
// being opened, as readReport says it.
std::FILE *openReport(const ConsoleStreams &streams, const std::string &name, std::string &trouble);
// readReport's reading of a file opened, which it closes.
std::string readOpened(std::FILE *file, std::string &bytes, ReportKind *kind = nullptr);

// A report's trouble when it is too large for the memory left: that one
// report's, and the others are still checked.
std::string memoryTrouble();

// Files read (or their troubles) made what the checker takes, in the order
// they are added: text as it is, a document's text read out of it. The
// documents are read side by side while the next files are read.
class ReportFiles {
public:
    // The file's bytes and its kind as readReport found it, or the trouble
    // that kept it from being read.
    void add(std::string name, std::string bytes, std::string trouble, ReportKind kind, std::int64_t stored = 0);
    // The oldest file added and not yet taken, when its text is there;
    // with wait, when it is a document still being read, once it is read.
    std::optional<SubmittedFile> next(bool wait);

private:
    struct Added {
        SubmittedFile file;
        bool reading = false; // a document, whose text the readers have
    };
    std::deque<Added> added_;
    ContainedReaders readers_;
};

// The roster the request names, by the key given, read into roster; false,
// its trouble said, when it cannot be used. Without one, roster is left
// empty and all is well.
bool readRequestedRoster(const ConsoleRequest &request, const ConsoleStreams &streams, RosterKey key, Roster &roster);

// The check's options as the command line gives them.
CheckOptions checkOptions(const ConsoleRequest &request);

// The end of a check: the .xlsx when asked for, then the grade sheet as CSV
// or the listing (troubles on stderr); the status, NotChecked when the
// workbook cannot be written.
CheckStatus writeSheets(const ConsoleRequest &request, const ConsoleStreams &streams, Output &out,
                        const GradeSheet &sheet, const std::vector<Grading::Line> &listing, CheckStatus status);

// --check --moodle: Moodle's submissions checked and its worksheet filled in.
CheckStatus runMoodle(const CommandTable &table, const ConsoleRequest &request, const ConsoleStreams &streams,
                      Output &out);
