// --check --moodle: the submissions read from Moodle's zip or the folder it
// was unpacked to, checked, and the grading worksheet filled in.

#include "ConsoleRun.h"

#include "check/ReportText.h"
#include "grading/Worksheet.h"
#include "documents/Archive.h"
#include "documents/Document.h"
#include "text/Quoted.h"
#include "text/Translate.h"
#include "text/Windows1251.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <fstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A path named in UTF-8, as the arguments come; std::filesystem takes it so
// on every system.
fs::path pathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path &path)
{
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

// A student's file read, as the plain check reads a report: one too large
// for the memory left is that student's trouble, and the others are still
// graded.
template <typename Read>
void addFile(ReportFiles &files, std::string path, Read read, std::int64_t stored)
{
    try {
        std::string bytes;
        std::string trouble = read(bytes);
        files.add(std::move(path), std::move(bytes), std::move(trouble), stored);
    } catch (const std::bad_alloc &) {
        files.add(std::move(path), {}, memoryTrouble(), stored);
    }
}

void takeFiles(ReportFiles &files, std::vector<SubmittedFile> &taken, bool wait)
{
    while (std::optional<SubmittedFile> file = files.next(wait))
        taken.push_back(*std::move(file));
}

struct Submissions {
    std::vector<SubmittedFile> files;
    std::string trouble;
};

// The files below the folder Moodle's zip was unpacked to, by their paths
// below it, in order.
Submissions folderFiles(const ConsoleStreams &streams, const std::string &folder)
{
    Submissions submissions;
    std::vector<std::string> paths;
    std::error_code error;
    const fs::path root = pathOf(folder);
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error))
            paths.push_back(utf8Of(entry->path().lexically_relative(root)));
    }
    if (error) {
        submissions.trouble = fill(tr("cannot be read: {1}"), {systemText(error.message().c_str())});
        return submissions;
    }
    std::sort(paths.begin(), paths.end());
    ReportFiles files;
    for (std::string &path : paths) {
        const fs::path file = root / pathOf(path);
        // Unpacked, a file keeps the time its entry had: which version
        // Moodle stored last.
        const fs::file_time_type modified = fs::last_write_time(file, error);
        const std::int64_t stored =
            error ? 0 : std::chrono::duration_cast<std::chrono::seconds>(modified.time_since_epoch()).count();
        addFile(files, std::move(path), [&](std::string &bytes) { return readReport(streams, utf8Of(file), bytes); },
                stored);
        takeFiles(files, submissions.files, false);
    }
    takeFiles(files, submissions.files, true);
    return submissions;
}

// The files of Moodle's zip, or of the folder it was unpacked to.
Submissions readSubmissions(const ConsoleStreams &streams, const std::string &name)
{
    std::error_code error;
    if (fs::is_directory(pathOf(name), error))
        return folderFiles(streams, name);
    std::string bytes;
    if (std::string trouble = readReport(streams, name, bytes); !trouble.empty())
        return {{}, std::move(trouble)};
    ArchiveFiles archive = archiveFiles(bytes, largestReport);
    bytes = {};
    Submissions submissions{{}, std::move(archive.trouble)};
    ReportFiles files;
    for (ArchiveFile &file : archive.files) {
        addFile(files, std::move(file.name), [&](std::string &bytes) { return bytes = std::move(file.bytes), std::string(); },
                file.modified);
        takeFiles(files, submissions.files, false);
    }
    takeFiles(files, submissions.files, true);
    return submissions;
}

// Writes the filled-in worksheet, never over the worksheet or the
// submissions read; the trouble, if any.
std::string writeFilled(const ConsoleRequest &request, const std::string &bytes)
{
    std::error_code error;
    const fs::path output = pathOf(request.output);
    for (const std::string &input : {request.moodle, request.reports.front()}) {
        if (fs::equivalent(output, pathOf(input), error))
            return fill(tr("is the file {1} read: the filled-in worksheet goes to another file"), {::quoted(input)});
    }
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file)
        file.close();
    if (!file)
        return fill(tr("cannot be written: {1}"), {systemText(std::strerror(errno))});
    return {};
}

} // namespace

CheckStatus runMoodle(const CommandTable &table, const ConsoleRequest &request, const ConsoleStreams &streams,
                      Output &out)
{
    Roster roster;
    if (!request.roster.empty()) {
        roster = readRosterFile(streams, request.roster, RosterKey::Name);
        if (!roster.trouble.empty()) {
            writeMessage(streams, rosterTrouble(request.roster, roster));
            return CheckStatus::NotChecked;
        }
    }
    std::string worksheet;
    if (const std::string trouble = readReport(streams, request.moodle, worksheet); !trouble.empty()) {
        writeMessage(streams, shownName(request.moodle) + ": "
                                  + (trouble == documentTrouble::notText() ? worksheetNotText() : trouble));
        return CheckStatus::NotChecked;
    }
    Submissions submissions = readSubmissions(streams, request.reports.front());
    if (!submissions.trouble.empty()) {
        writeMessage(streams, shownName(request.reports.front()) + ": " + submissions.trouble);
        return CheckStatus::NotChecked;
    }

    Grading grading(table, moodleOptions(checkOptions(request), table), nullptr, {});
    MoodleRequest moodle{request.moodle,
                         worksheet,
                         request.reports.front(),
                         std::move(submissions.files),
                         request.roster.empty() ? nullptr : &roster,
                         request.roster,
                         !request.problemsOnly,
                         request.replaceGrades,
                         request.scale,
                         !request.noAnswers};
    const MoodleGrades grades = gradeMoodle(grading, moodle);
    if (!grades.trouble.empty()) {
        writeMessage(streams, grades.trouble);
        return CheckStatus::NotChecked;
    }
    CheckStatus status = grades.status;
    if (const std::string trouble = writeFilled(request, grades.filled); !trouble.empty()) {
        writeMessage(streams, shownName(request.output) + ": " + trouble);
        status = CheckStatus::NotChecked;
    }
    return writeSheets(request, streams, out, grades.sheet, grades.listing, status);
}
