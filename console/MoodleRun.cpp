// --check --moodle: the submissions read from Moodle's zip or the folder it
// was unpacked to, checked, and the grading worksheet filled in.

#include "ConsoleRun.h"
#include "Platform.h"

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

// The inverse of pathOf, with '/' between the parts even on Windows, so a folder's files get the
// same names on every system.
std::string utf8Of(const fs::path &path)
{
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

// The students' files, read one after the other and graded as they come:
// a file too large for the memory left is that student's trouble, and the
// others are still graded.
class SubmissionsRead {
public:
    explicit SubmissionsRead(MoodleGrading &moodle) : moodle_(moodle) {}

    template <typename Read>
    void add(std::string path, Read read, std::int64_t stored)
    {
        try {
            std::string bytes;
            ReportKind kind;
            std::string trouble = read(bytes, kind);
            files_.add(std::move(path), std::move(bytes), std::move(trouble), kind, stored);
        } catch (const std::bad_alloc &) {
            files_.add(std::move(path), {}, memoryTrouble(), {}, stored);
        }
        grade(false);
    }

    // Grades what is still being read.
    void finish() { grade(true); }

private:
    void grade(bool wait)
    {
        while (std::optional<SubmittedFile> file = files_.next(wait)) {
            try {
                moodle_.add(*file);
            } catch (const std::bad_alloc &) {
                moodle_.add({std::move(file->path), {}, memoryTrouble(), ReportSource::Text, file->stored});
            }
        }
    }

    MoodleGrading &moodle_;
    ReportFiles files_;
};

// The files below the folder Moodle's zip was unpacked to, by their paths
// below it, in order; the trouble that keeps them from being read.
std::string readFolder(const ConsoleStreams &streams, const std::string &folder, SubmissionsRead &read)
{
    std::vector<std::string> paths;
    std::error_code error;
    const fs::path root = pathOf(folder);
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error))
            paths.push_back(utf8Of(entry->path().lexically_relative(root)));
    }
    if (error)
        return fill(tr("cannot be read: {1}"), {systemText(error.message().c_str())});
    std::sort(paths.begin(), paths.end());
    for (std::string &path : paths) {
        const fs::path file = root / pathOf(path);
        // Unpacked, a file keeps the time its entry had: which version
        // Moodle stored last.
        const fs::file_time_type modified = fs::last_write_time(file, error);
        const std::int64_t stored =
            error ? 0 : std::chrono::duration_cast<std::chrono::seconds>(modified.time_since_epoch()).count();
        read.add(
            std::move(path),
            [&](std::string &bytes, ReportKind &kind) { return readReport(streams, utf8Of(file), bytes, &kind); },
            stored);
    }
    read.finish();
    return {};
}

// The files of Moodle's zip, or of the folder it was unpacked to, each
// graded as it is read; the trouble that keeps them from being read.
std::string readSubmissions(const ConsoleStreams &streams, const std::string &name, SubmissionsRead &read)
{
    std::error_code error;
    if (fs::is_directory(pathOf(name), error))
        return readFolder(streams, name, read);
    // A zip in a file is read from it entry by entry, never held whole;
    // one from a pipe is read first.
    std::string trouble;
    std::FILE *zip = openReport(streams, name, trouble);
    if (!zip)
        return trouble;
    const std::optional<std::uint64_t> size = regularFileSize(zip);
    std::string bytes;
    if (size && *size > largestReport) {
        std::fclose(zip);
        return tooLargeTrouble();
    }
    if (!size) {
        if (trouble = readOpened(zip, bytes); !trouble.empty())
            return trouble;
    }
    const auto take = [&](ArchiveFile &&file) {
        read.add(
            std::move(file.name),
            [&](std::string &contents, ReportKind &kind) {
                contents = std::move(file.bytes);
                kind = reportKind(contents);
                return std::string();
            },
            file.modified);
    };
    trouble = size ? readArchiveFile(zip, largestReport, take) : readArchive(bytes, largestReport, take);
    read.finish();
    return trouble;
}

// Writes the filled-in worksheet, never over the worksheet or the
// submissions read; the trouble, if any.
std::string writeFilled(const ConsoleRequest &request, const std::string &bytes)
{
    std::error_code error;
    const fs::path output = pathOf(request.output);
    for (const std::string &input : {request.moodle, request.reports.front()}) {
        // Compares the files themselves, so another spelling of the path or a link is caught too;
        // an output that does not exist yet gives false. This has to come before the stream is
        // opened, since trunc would empty the input.
        if (fs::equivalent(output, pathOf(input), error))
            return fill(tr("is the file {1} read: the filled-in worksheet goes to another file"), {::quoted(input)});
    }
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so a full disk may show only here; the state
    // is tested after it.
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
    if (!readRequestedRoster(request, streams, RosterKey::Name, roster))
        return CheckStatus::NotChecked;
    std::string worksheet;
    if (const std::string trouble = readReport(streams, request.moodle, worksheet); !trouble.empty()) {
        writeMessage(streams, shownName(request.moodle) + ": "
                                  + (trouble == documentTrouble::notText() ? worksheetNotText() : trouble));
        return CheckStatus::NotChecked;
    }
    Grading grading(table, moodleOptions(checkOptions(request), table), nullptr, {});
    const MoodleRequest moodle{request.moodle,
                               worksheet,
                               request.reports.front(),
                               {},
                               request.roster.empty() ? nullptr : &roster,
                               request.roster,
                               !request.problemsOnly,
                               request.replaceGrades,
                               request.scale,
                               !request.noAnswers,
                               request.csv || !request.xlsx.empty()};
    MoodleGrading graded(grading, moodle);
    SubmissionsRead read(graded);
    if (const std::string trouble = readSubmissions(streams, request.reports.front(), read); !trouble.empty()) {
        writeMessage(streams, shownName(request.reports.front()) + ": " + trouble);
        return CheckStatus::NotChecked;
    }
    const MoodleGrades grades = graded.finish();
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
