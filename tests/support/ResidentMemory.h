#pragma once

#include <fstream>
#include <string>

// The process's resident memory in KiB, read from /proc; -1 where there is
// no /proc.
inline long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}
