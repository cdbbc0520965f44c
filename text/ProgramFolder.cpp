/*
 * Asks Linux where the running executable lies and what a path names; elsewhere the answers are an
 * empty string and false.
 */
#include "ProgramFolder.h"

#if defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

std::string executableFolder()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so its returned length bounds the string.
    const std::string file(path.data(), static_cast<std::size_t>(length));
    return file.substr(0, file.find_last_of('/'));
}

namespace {

bool hasMode(const std::string &path, mode_t mode)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return stat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == mode;
}

} // namespace

bool isFolder(const std::string &path)
{
    return hasMode(path, S_IFDIR);
}

bool isFile(const std::string &path)
{
    return hasMode(path, S_IFREG);
}

#else

std::string executableFolder()
{
    return {};
}

bool isFolder(const std::string &)
{
    return false;
}

bool isFile(const std::string &)
{
    return false;
}

#endif
