#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// What both front ends do first with their arguments.

enum class EarlyAction { None, Help, Version };

// As in GNU programs, --help and --version win wherever they stand among the
// options, before "--"; valueFollows(arg) says whether an option's value is
// the next argument, which is never taken for one.
template <class ValueFollows>
EarlyAction helpOrVersion(std::span<const std::string_view> args, ValueFollows valueFollows)
{
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--help")
            return EarlyAction::Help;
        if (args[i] == "--version")
            return EarlyAction::Version;
        if (args[i].starts_with('-') && valueFollows(args[i]))
            ++i;
    }
    return EarlyAction::None;
}
