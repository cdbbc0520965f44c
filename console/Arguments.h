#pragma once

#include "commands/Commands.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What a command line asks of the console front end.
struct ConsoleRequest {
    // Run the commands, show the help or the version, check reports, or
    // print the table of the variants' key numbers.
    enum class Action { Run, Help, Version, Check, Table };
    Action action = Action::Run;
    bool windows1251 = false;   // write Windows-1251 bytes instead of UTF-8; with Check, read them
    bool encodingGiven = false; // --encoding was given: with Check, no detection
    bool crlf = false;          // end lines with CR LF instead of LF
    bool csv = false;           // the table, or the grade sheet of the reports, as CSV
    bool explained = false;     // each protocol line followed by how its number follows
    std::vector<const Command *> commands;
    std::vector<std::string> reports; // the files to check
    std::string roster;               // with Check: the CSV file naming each report's variant
    std::vector<const Command *> required; // with Check: the protocols every report must hold
    bool problemsOnly = false;             // with Check: the listing without the notes
    std::optional<double> most;            // with Check: the grade of a report right in every protocol counted
    std::string xlsx;                      // with Check: the file to write the grade sheet to as .xlsx
    std::string moodle;                    // with Check: Moodle's grading worksheet to fill in
    std::string output;                    // with moodle: where the filled-in worksheet goes
    bool replaceGrades = false;            // with moodle: rows the teacher has filled, filled anew
    std::vector<std::string> scale;        // with moodle: a scale's grades, the lowest first
    bool noAnswers = false;                // with moodle: comments without the expected lines
    // The variants to work the commands for, in the order given, each from a
    // fresh start; empty for the window's own. Kept as ranges, so that a
    // command line costs memory for its arguments and not for their variants.
    std::vector<VariantRange> variants;

    // How many blocks of protocols the variants give; more than one are each
    // headed by variantHeading().
    std::int64_t variantCount() const;
};


// Reads the arguments after the program name, as UTF-8. Every argument is
// checked before anything runs.
std::variant<ConsoleRequest, UsageError> parseConsoleArguments(const CommandTable &table,
                                                               std::span<const std::string_view> args);

// The console's help, made from its option table and the command table.
std::string consoleHelpText(const CommandTable &table);
