#pragma once

#include <string>
#include <string_view>

// An argument as a message shows it: in the language's quotation marks
// (single quotes in English, «…» in Russian), or, when it holds a control
// character or bytes that are not UTF-8 (in English also a quote), in the
// shell's $'...' form with those escaped, so that a message is one line of
// plain text whatever the argument holds.
std::string quoted(std::string_view arg);

// A line of a report or of a protocol as a finding shows it: in the
// language's quotation marks, «…» in Russian, as it stands; in English, and
// whenever it holds a control character or bytes that are not UTF-8, as
// quoted() shows it.
std::string quotedLine(std::string_view line);
