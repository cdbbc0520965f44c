#pragma once

#include "Commands.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What a command line asks of the console front end.
struct ConsoleRequest {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    bool windows1251 = false; // write Windows-1251 bytes instead of UTF-8
    bool crlf = false;        // end lines with CR LF instead of LF
    std::vector<const Command *> commands;
    // The variants to work the commands for, each from a fresh start; empty
    // for the window's own. With more than one, each block of protocols is
    // headed by variantHeading().
    std::vector<std::int32_t> variants;
};

// The console's line in front of the protocols of one variant of several.
std::string variantHeading(std::int32_t variant);

// A command line that cannot be run; the message names what was wrong and
// what is accepted.
struct UsageError {
    std::string message;
};

// Reads the arguments after the program name. Every argument is checked
// before anything runs.
std::variant<ConsoleRequest, UsageError> parseConsoleArguments(const CommandTable &table,
                                                               std::span<const std::string_view> args);

// The console front end: runs the commands in order from a fresh generator
// and writes their lines to out, messages to err. Returns the exit code:
// 0 on success, 1 when a command raised an error or out could not be
// written, 2 on a usage error (nothing is written to out then).
// prepareOutput, when given, is called once the arguments are known to be
// good, before anything is written, with the encoding asked for.
int runConsole(const CommandTable &table, std::span<const std::string_view> args, std::FILE *out,
               std::FILE *err, void (*prepareOutput)(bool windows1251) = nullptr);
