#pragma once

#include <string>

// The folder of the running executable, where the program finds its own
// files: beside it in a build tree (locale/, modules/), or under ../share
// and ../lib where it is installed. Empty where the system does not tell
// (only Linux's /proc is asked).
std::string executableFolder();

// Whether the path names a folder, or a file that exists.
bool isFolder(const std::string &path);
bool isFile(const std::string &path);
