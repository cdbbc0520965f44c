#pragma once

#include "commands/Commands.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The variants from first to last, first <= last.
struct VariantRange {
    std::int32_t first;
    std::int32_t last;
};

// What a command line asks of the console front end.
struct ConsoleRequest {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    bool windows1251 = false; // write Windows-1251 bytes instead of UTF-8
    bool crlf = false;        // end lines with CR LF instead of LF
    std::vector<const Command *> commands;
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

// A command line that cannot be run; the message names what was wrong and
// what is accepted.
struct UsageError {
    std::string message;
};

// Reads the arguments after the program name, as UTF-8. Every argument is
// checked before anything runs.
std::variant<ConsoleRequest, UsageError> parseConsoleArguments(const CommandTable &table,
                                                               std::span<const std::string_view> args);

// An argument as a message shows it: in single quotes, or, when it holds a
// control character, a quote or bytes that are not UTF-8, in the shell's
// $'...' form with those escaped, so that a message is one line of plain text
// whatever the argument holds.
std::string quoted(std::string_view arg);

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
};

// The console front end: runs the commands in order from a fresh generator
// and writes their lines to out, messages to err. Returns the exit code:
// 0 on success, 1 when a command raised an error or out could not be
// written, 2 on a usage error (nothing is written to out then).
int runConsole(const CommandTable &table, std::span<const std::string_view> args, const ConsoleStreams &streams);
