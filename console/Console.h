#pragma once

#include "commands/Commands.h"

#include <cstdint>
#include <cstdio>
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
    std::vector<const Command *> commands;
    std::vector<std::string> reports; // the files to check
    std::string roster;               // with Check: the CSV file naming each report's variant
    std::vector<const Command *> required; // with Check: the protocols every report must hold
    // The variants to work the commands for, in the order given, each from a
    // fresh start; empty for the window's own. Kept as ranges, so that a
    // command line costs memory for its arguments and not for their variants.
    std::vector<VariantRange> variants;

    // How many blocks of protocols the variants give; more than one are each
    // headed by variantHeading().
    std::int64_t variantCount() const;
};

// The console's line in front of the protocols of one variant of several.
std::string variantHeading(std::int32_t variant);

// Reads the arguments after the program name, as UTF-8. Every argument is
// checked before anything runs.
std::variant<ConsoleRequest, UsageError> parseConsoleArguments(const CommandTable &table,
                                                               std::span<const std::string_view> args);

// Where the console front end writes.
struct ConsoleStreams {
    std::FILE *out;
    std::FILE *err;
    // Messages in Windows-1251 rather than UTF-8, for a terminal whose locale
    // uses that code page.
    bool messagesInWindows1251 = false;
    // When given, called once the arguments are known to be good, before
    // anything is written, with the encoding asked for.
    void (*prepareOutput)(bool windows1251) = nullptr;
    // Opens a report or a roster, named in UTF-8, for reading bytes;
    // std::fopen when not given.
    std::FILE *(*openReport)(const std::string &name) = nullptr;
};

// The console front end: runs the commands in order from a fresh generator
// and writes their lines to out, messages to err. Returns the exit code:
// 0 on success, 1 when a command raised an error or out could not be
// written, 2 on a usage error (nothing is written to out then). Checking
// reports, it writes the findings and a summary line for each to out (or
// the grade sheet) and returns 0 when every report is right, 1 when some
// report has problems and 2 when a report could not be checked or the
// findings could not be written.
int runConsole(const CommandTable &table, std::span<const std::string_view> args, const ConsoleStreams &streams);
