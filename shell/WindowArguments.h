#pragma once

#include "commands/Commands.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What the window's command line asks for. The window takes options only:
// its own, GNU style, and Qt's, which are left for QApplication to read.
struct WindowRequest {
    enum class Action { Open, Help, Version };
    Action action = Action::Open;
    std::optional<std::int32_t> variant; // --variant N; the student's when not given
    // The places in the arguments of Qt's options and their values, in order.
    std::vector<std::size_t> qtArguments;
};

// Reads the arguments after the program name. Every argument is checked
// before the window opens, so that a wrong one never opens it: an unknown
// option, a word that is not an option, a variant outside the range. As in
// GNU programs, --help and --version win wherever they stand.
std::variant<WindowRequest, UsageError> parseWindowArguments(std::span<const std::string_view> args);

// The window program's name, as its messages begin.
inline constexpr std::string_view windowProgramName = "Project1";

// What --help and --version print.
std::string windowHelpText(const CommandTable &commands);
std::string windowVersionText();
