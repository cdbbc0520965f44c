#include "Console.h"

#include "ConsoleRun.h"
#include "Output.h"
#include "Platform.h"
#include "Workbook.h"
#include "check/Check.h"
#include "grading/Grading.h"
#include "commands/KeyTable.h"
#include "documents/Contained.h"
#include "documents/Document.h"
#include "pubkey/Generator.h"
#include "text/ErrorReport.h"
#include "text/Translate.h"
#include "text/Windows1251.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

namespace {

constexpr std::string_view programName = "cryptolab";
constexpr std::string_view version = CRYPTOLAB_VERSION;

} // namespace

void writeMessage(const ConsoleStreams &streams, std::string_view message)
{
    std::string line = std::string(programName) + ": " + std::string(message) + "\n";
    if (streams.messagesInWindows1251) {
        if (std::optional<std::string> bytes = toWindows1251(line))
            line = std::move(*bytes);
    }
    writeStream(streams.err, line);
    std::fflush(streams.err);
}

std::FILE *openReport(const ConsoleStreams &streams, const std::string &name, std::string &trouble)
{
    if (streams.unmatchedPatternsStay && name.find_first_of("*?") != std::string::npos) {
        trouble = tr("no file matches this pattern");
        return nullptr;
    }
    std::FILE *file = streams.openReport ? streams.openReport(name) : std::fopen(name.c_str(), "rb");
    if (!file)
        trouble = fill(tr("cannot open: {1}"), {systemText(std::strerror(errno))});
    return file;
}

std::string readReport(const ConsoleStreams &streams, const std::string &name, std::string &bytes, ReportKind *found)
{
    std::string trouble;
    std::FILE *file = openReport(streams, name, trouble);
    return file ? readOpened(file, bytes, found) : trouble;
}

std::string readOpened(std::FILE *file, std::string &bytes, ReportKind *found)
{
    std::string trouble;
    // Read in pieces of the program's own, through no buffer of the
    // stream's, which would copy every piece once more.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // The whole file in one piece of memory, as large as it is, when its
    // size can be told (not for a pipe or a device): then it is read in
    // one call where it fits a piece, and no call more to find its end.
    const std::optional<std::uint64_t> size = regularFileSize(file);
    if (size && *size > 0 && *size <= largestReport)
        bytes.reserve(static_cast<std::size_t>(*size));
    // A piece at a time, each looked at as it comes.
    char piece[64 * 1024];
    ReportKind kind;
    for (;;) {
        const std::size_t wanted =
            size && *size > bytes.size() ? std::min<std::uint64_t>(sizeof piece, *size - bytes.size()) : sizeof piece;
        const std::size_t got = std::fread(piece, 1, wanted, file);
        const std::string_view fresh(piece, got);
        if (bytes.empty()) {
            // Too large is said at the first piece, which shows the file can
            // be read (a folder's size is no file's).
            if (got > 0 && size && *size > largestReport) {
                trouble = tooLargeTrouble();
                break;
            }
            kind = reportKind(fresh);
        }
        if (!kind.document() && showsBinary(fresh, kind.utf16)) {
            trouble = documentTrouble::notText();
            break;
        }
        if (bytes.size() + got > largestReport) {
            trouble = tooLargeTrouble();
            break;
        }
        bytes.append(fresh);
        if (got < wanted) {
            if (std::ferror(file))
                trouble = fill(tr("cannot read: {1}"), {systemText(std::strerror(errno))});
            break;
        }
        // Done at the size the file had when it was opened, without a call
        // more to find its end.
        if (size && bytes.size() == *size && wanted < sizeof piece)
            break;
    }
    std::fclose(file);
    if (found)
        *found = kind;
    return trouble;
}

std::string memoryTrouble()
{
    return tr("is too large for the memory this computer has left");
}

void ReportFiles::add(std::string name, std::string bytes, std::string trouble, ReportKind kind, std::int64_t stored)
{
    const bool document = trouble.empty() && kind.document();
    if (document) {
        readers_.give(bytes, kind.format, largestReport);
        bytes = {};
    }
    added_.push_back({{std::move(name), std::move(bytes), std::move(trouble), ReportSource::Text, stored}, document});
}

std::optional<SubmittedFile> ReportFiles::next(bool wait)
{
    if (added_.empty() || (added_.front().reading && !wait))
        return std::nullopt;
    Added oldest = std::move(added_.front());
    added_.pop_front();
    if (oldest.reading) {
        DocumentText document = readers_.take();
        oldest.file.text = std::move(document.text);
        oldest.file.trouble = std::move(document.trouble);
        oldest.file.source = document.pageLayout ? ReportSource::PageLayout : ReportSource::Document;
    }
    return std::move(oldest.file);
}

// A roster read from its file; its trouble when it cannot be.
static Roster readRosterFile(const ConsoleStreams &streams, const std::string &name, RosterKey key)
{
    Roster roster;
    std::string bytes;
    const std::string trouble = readReport(streams, name, bytes);
    if (trouble.empty())
        roster = readRoster(bytes, key);
    else
        roster.trouble = trouble == documentTrouble::notText() ? rosterNotText() : trouble;
    return roster;
}

bool readRequestedRoster(const ConsoleRequest &request, const ConsoleStreams &streams, RosterKey key, Roster &roster)
{
    if (request.roster.empty())
        return true;
    roster = readRosterFile(streams, request.roster, key);
    if (roster.trouble.empty())
        return true;
    writeMessage(streams, rosterTrouble(request.roster, roster));
    return false;
}

CheckOptions checkOptions(const ConsoleRequest &request)
{
    CheckOptions options;
    if (!request.variants.empty())
        options.studentVariant = request.variants.front().first;
    if (request.encodingGiven)
        options.encoding = request.windows1251 ? ReportEncoding::Windows1251 : ReportEncoding::Utf8;
    options.required = request.required;
    return options;
}

CheckStatus writeSheets(const ConsoleRequest &request, const ConsoleStreams &streams, Output &out,
                        const GradeSheet &sheet, const std::vector<Grading::Line> &listing, CheckStatus status)
{
    if (!request.xlsx.empty()) {
        if (const std::string trouble = writeWorkbook(request.xlsx, sheet); !trouble.empty()) {
            writeMessage(streams, shownName(request.xlsx) + ": " + trouble);
            status = CheckStatus::NotChecked;
        }
    }
    // Findings quote the report's lines: they go out as messages do.
    StreamLog log(out, streams.messagesInWindows1251, request.csv);
    if (request.csv) {
        writeGradeSheet(log, sheet);
        return status;
    }
    for (const Grading::Line &line : listing) {
        if (line.trouble) {
            out.flush();
            writeMessage(streams, line.text);
        } else {
            log.add(line.text);
        }
    }
    return status;
}

namespace {

// Checks every report in turn.
CheckStatus runCheck(const CommandTable &table, const ConsoleRequest &request, const ConsoleStreams &streams, Output &out)
{
    Roster roster;
    if (!readRequestedRoster(request, streams, RosterKey::File, roster))
        return CheckStatus::NotChecked;

    Grading grading(table, checkOptions(request), request.roster.empty() ? nullptr : &roster, request.roster);
    // A report too large for the memory there is is one trouble, and the
    // others are still checked.
    const std::string tooLarge = memoryTrouble();
    ReportFiles files;
    const auto check = [&](bool wait) {
        while (std::optional<SubmittedFile> file = files.next(wait)) {
            try {
                grading.add(file->path, file->text, file->trouble, file->source);
            } catch (const std::bad_alloc &) {
                grading.add(file->path, {}, tooLarge);
            }
        }
    };
    for (const std::string &name : request.reports) {
        try {
            std::string bytes;
            ReportKind kind;
            std::string trouble = readReport(streams, name, bytes, &kind);
            files.add(name, std::move(bytes), std::move(trouble), kind);
        } catch (const std::bad_alloc &) {
            files.add(name, {}, tooLarge, {});
        }
        check(false);
    }
    check(true);

    // The grade sheet only when one is written (each report's row costs a
    // fortieth of its check).
    const GradeSheet sheet = request.csv || !request.xlsx.empty() ? grading.sheet(request.most) : GradeSheet{};
    return writeSheets(request, streams, out, sheet, grading.listing(!request.problemsOnly), grading.status());
}

// The variants asked for, or the window's own.
std::span<const VariantRange> variantsOf(const ConsoleRequest &request)
{
    static constexpr VariantRange window{defaultVariant, defaultVariant};
    return request.variants.empty() ? std::span<const VariantRange>(&window, 1) : std::span(request.variants);
}

// The key table of the variants asked for.
void writeTable(const ConsoleRequest &request, const ConsoleStreams &streams, Output &out)
{
    // RFC 4180 ends its records with CR LF. The aligned table, whose header
    // is in the user's language, is for the terminal unless an encoding is
    // asked for; the CSV is a file.
    const bool windows1251 = request.encodingGiven || request.csv ? request.windows1251 : streams.messagesInWindows1251;
    StreamLog log(out, windows1251, request.crlf || request.csv);
    writeKeyTable(log, variantsOf(request), request.csv);
}

// The bytes of the last run of a command that drew nothing: the same
// command, variant and generator's state print the same lines again, which
// are written as they were rather than worked and formatted anew (a DES
// protocol is the same at every click).
struct RepeatedRun {
    const Command *command = nullptr;
    std::int32_t variant = 0;
    std::uint32_t state = 0;
    std::string bytes;

    bool repeats(const Command *c, std::int32_t v, std::uint32_t s) const
    {
        return command == c && variant == v && state == s;
    }
};

// The commands for each variant asked for, each variant from a fresh start.
ConsoleStatus runCommands(const ConsoleRequest &request, const ConsoleStreams &streams, Output &out)
{
    ConsoleStatus status = ConsoleStatus::Done;
    StreamLog log(out, request.windows1251, request.crlf);
    const bool headed = request.variantCount() > 1;
    RepeatedRun last;
    for (const VariantRange &range : variantsOf(request)) {
        for (std::int64_t variant = range.first; variant <= range.last; ++variant) {
            const auto shown = static_cast<std::int32_t>(variant);
            if (headed)
                log.add(variantHeading(shown));
            Generator generator;
            for (const Command *command : request.commands) {
                const std::uint32_t before = generator.state();
                if (last.repeats(command, shown, before)) {
                    out.write(last.bytes);
                    continue;
                }
                BytesLog run(request.windows1251, request.crlf);
                try {
                    runCommand(*command, run, generator, shown, request.explained);
                } catch (const std::exception &error) {
                    // The lines before the error stay; the message follows them.
                    out.write(run.bytes);
                    out.flush();
                    writeMessage(streams, errorReportText(error.what()));
                    status = ConsoleStatus::Failed;
                    continue;
                }
                out.write(run.bytes);
                if (generator.state() == before)
                    last = {command, shown, before, std::move(run.bytes)};
            }
        }
    }
    return status;
}

} // namespace

std::string variantHeading(std::int32_t variant)
{
    return "===== Вариант " + std::to_string(variant) + " =====";
}

int runConsole(const CommandTable &table, std::span<const std::string_view> args, const ConsoleStreams &streams)
{
    const auto parsed = parseConsoleArguments(table, args);
    if (const auto *error = std::get_if<UsageError>(&parsed)) {
        writeMessage(streams, error->message);
        return static_cast<int>(ConsoleStatus::Usage);
    }
    const ConsoleRequest &request = std::get<ConsoleRequest>(parsed);
    if (streams.prepareOutput)
        streams.prepareOutput(request.windows1251);

    Output out(streams.out);
    int status = static_cast<int>(ConsoleStatus::Done);
    switch (request.action) {
    case ConsoleRequest::Action::Help: {
        // The help is for the terminal, in its language and character set.
        const std::string help = consoleHelpText(table);
        out.write(streams.messagesInWindows1251 ? toWindows1251(help).value_or(help) : help);
        break;
    }
    case ConsoleRequest::Action::Version:
        out.write(std::string(programName) + " " + std::string(version) + "\n");
        break;
    case ConsoleRequest::Action::Check:
        status = static_cast<int>(request.moodle.empty() ? runCheck(table, request, streams, out)
                                                         : runMoodle(table, request, streams, out));
        break;
    case ConsoleRequest::Action::Table:
        writeTable(request, streams, out);
        break;
    case ConsoleRequest::Action::Run:
        status = static_cast<int>(runCommands(request, streams, out));
        break;
    }

    if (const int error = out.finish()) {
        writeMessage(streams, fill(tr("write error: {1}"), {systemText(std::strerror(error))}));
        // A check's exit codes 0 and 1 are its verdicts, as diff's are.
        return request.action == ConsoleRequest::Action::Check ? static_cast<int>(CheckStatus::NotChecked)
                                                               : static_cast<int>(ConsoleStatus::Failed);
    }
    return status;
}
