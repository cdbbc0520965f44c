#pragma once

#include "Arguments.h"
#include "Console.h"
#include "Output.h"
#include "grading/Grading.h"
#include "grading/Moodle.h"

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
std::string readReport(const ConsoleStreams &streams, const std::string &name, std::string &bytes);

// A file read (or its trouble) as the checker takes it: text as it is, a
// document's text read out of it.
SubmittedFile reportFile(std::string name, std::string bytes, std::string trouble);

// A roster read from its file; its trouble when it cannot be.
Roster readRosterFile(const ConsoleStreams &streams, const std::string &name, RosterKey key);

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
