#pragma once

#include <string>
#include <string_view>

// An argument as a message shows it: in single quotes, or, when it holds a
// control character, a quote or bytes that are not UTF-8, in the shell's
// $'...' form with those escaped, so that a message is one line of plain text
// whatever the argument holds.
std::string quoted(std::string_view arg);
