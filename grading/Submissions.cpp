#include "Submissions.h"

namespace {

constexpr std::string_view pluginMark = "_assignsubmission_";

} // namespace

std::optional<SubmissionName> submissionName(std::string_view path)
{
    // The first part of the path that holds the mark: the zip's own, or its
    // own under the folders a teacher unpacked it into.
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t slash = path.find_first_of("/\\", start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const std::size_t mark = part.find(pluginMark);
        if (mark == std::string_view::npos) {
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
            continue;
        }
        // "NAME_NUMBER" before the mark.
        const std::string_view head = part.substr(0, mark);
        const std::size_t underscore = head.rfind('_');
        if (underscore == std::string_view::npos)
            return std::nullopt;
        const std::string_view number = head.substr(underscore + 1);
        if (number.empty() || number.size() > 18 || number.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        std::uint64_t participant = 0;
        for (const char digit : number)
            participant = participant * 10 + static_cast<std::uint64_t>(digit - '0');
        SubmissionName name{std::string(head.substr(0, underscore)), participant, {}, {}};
        // The plugin's type, then in a folder the files below it, or after
        // another underscore the file's own name.
        std::string_view rest = part.substr(mark + pluginMark.size());
        const std::size_t end = rest.find('_');
        name.plugin = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (slash != std::string_view::npos && rest.empty())
            name.file = path.substr(slash + 1);
        else if (slash == std::string_view::npos && !rest.empty())
            name.file = rest;
        if (name.plugin.empty() || name.file.empty())
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

bool archiverLeftover(std::string_view path)
{
    if (path.starts_with("__MACOSX/") || path.find("/__MACOSX/") != std::string_view::npos)
        return true;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return file.starts_with("._") || file == ".DS_Store" || file == "Thumbs.db" || file == "desktop.ini";
}
