#pragma once

#include "Arguments.h"
#include "grading/Grading.h"
#include "commands/Commands.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The console's line in front of the protocols of one variant of several.
std::string variantHeading(std::int32_t variant);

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
    // A report's name that holds '*' or '?' is a pattern that matched no
    // file (see unmatchedPatternsStay in Platform.h).
    bool unmatchedPatternsStay = false;
};

// The console's exit statuses other than a check's (CheckStatus): done, a
// command or the output failed, or the command line is wrong.
enum class ConsoleStatus : int { Done = 0, Failed = 1, Usage = 2 };

// The console front end: runs the commands in order from a fresh generator
// and writes their lines to out, messages to err. Returns the exit code:
// 0 on success, 1 when a command raised an error or out could not be
// written, 2 on a usage error (nothing is written to out then). Checking
// reports, it writes the findings and a summary line for each to out (or
// the grade sheet) and returns 0 when every report is right, 1 when some
// report has problems and 2 when a report could not be checked or the
// findings could not be written.
int runConsole(const CommandTable &table, std::span<const std::string_view> args, const ConsoleStreams &streams);
