// The page's way into the libraries: the three commands run on one start of
// the program, the log's text for Windows, the check of reports and the key
// table. Each function takes and gives plain JavaScript values.

#include "grading/Grading.h"
#include "grading/Moodle.h"
#include "commands/KeyTable.h"
#include "check/ReportText.h"
#include "commands/Commands.h"
#include "documents/Archive.h"
#include "documents/Document.h"
#include "documents/Layout.h"
#include "documents/OfficeXml.h"
#include "log/Log.h"
#include "pubkey/Generator.h"
#include "text/ErrorReport.h"
#include "text/Translate.h"
#include "text/Windows1251.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using emscripten::val;

namespace {

class JoinedLog final : public Log {
public:
    std::string text;

private:
    void append(std::string_view line) override { text.append(line).append("\n"); }
};


} // namespace

// Runs a command, and says what it raised, if anything. The one function of
// the page that catches: Emscripten builds catching only into the functions
// it is told of (see CMakeLists.txt), which keeps the page a third smaller
// and faster to open; elsewhere an error would end the module.
extern "C" bool cryptolab_run_command(const Command &command, Log &log, Generator &generator, std::int32_t variant,
                                      bool explained, std::string &error)
{
    try {
        runCommand(command, log, generator, variant, explained);
        return true;
    } catch (const std::exception &exception) {
        error = errorReportText(exception.what());
    } catch (...) {
        error = tr("Unknown error");
    }
    return false;
}

namespace {

// One start of the program: the generator from its start state, which every
// click of RSA and ElGamal draws from, as in the window.
class Session {
public:
    // The lines of one click, each ended by a line break, explained or not,
    // and the error report's text when the example raised one (the lines
    // before it stay).
    val run(int command, int variant, bool explained)
    {
        JoinedLog log;
        std::string error;
        const CommandTable &table = programCommands();
        if (command < 0 || static_cast<std::size_t>(command) >= table.size())
            error = "No command " + std::to_string(command);
        else if (variant < smallestVariant || variant > largestVariant)
            error = "No variant " + std::to_string(variant);
        else
            cryptolab_run_command(table[static_cast<std::size_t>(command)], log, generator_, variant, explained, error);
        val result = val::object();
        result.set("lines", log.text);
        result.set("error", error);
        return result;
    }

private:
    Generator generator_;
};

// The bytes of a JavaScript Uint8Array.
std::string bytesOf(const val &array)
{
    std::string bytes(array["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char *>(bytes.data())))
        .call<void>("set", array);
    return bytes;
}

val uint8Array(const std::string &bytes)
{
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char *>(bytes.data())));
}

// The log's text as a Windows file: Windows-1251 with CR LF, or why not.
val windows1251File(const std::string &text)
{
    val result = val::object();
    const WindowsFile file = windowsFile(text);
    result.set("bytes", file.bytes ? uint8Array(*file.bytes) : val::null());
    result.set("error", file.error);
    return result;
}

// A variant as the field gives it (see parseVariant), or null.
val variantOf(const std::string &text)
{
    const auto parsed = parseVariant(text);
    return std::holds_alternative<std::int32_t>(parsed) ? val(std::get<std::int32_t>(parsed)) : val::null();
}

// The check's options as the page's fields give them: the variant for
// every report, or null.
CheckOptions pageOptions(const val &variant)
{
    CheckOptions options;
    options.variantGiven = CheckOptions::VariantGiven::ByField;
    if (!variant.isNull() && !variant.isUndefined())
        options.studentVariant = variant.as<int>();
    return options;
}

// The protocols required, by the console's names; false, with the name that
// names none in result (unknownRequired), as the console refuses to start.
bool readRequired(const val &required, CheckOptions &options, val &result)
{
    for (unsigned k = 0; k < required["length"].as<unsigned>(); ++k) {
        const std::string name = required[k].as<std::string>();
        const Command *command = findCommand(programCommands(), name);
        if (!command) {
            result.set("unknownRequired", name);
            return false;
        }
        if (std::find(options.required.begin(), options.required.end(), command) == options.required.end())
            options.required.push_back(command);
    }
    return true;
}

// The page's files, {name, bytes, trouble, document}, as the checker takes
// them.
std::vector<SubmittedFile> submittedFiles(const val &files)
{
    std::vector<SubmittedFile> submitted;
    for (unsigned k = 0; k < files["length"].as<unsigned>(); ++k) {
        const val file = files[k];
        const val given = file["trouble"];
        const val stored = file["stored"];
        submitted.push_back({file["name"].as<std::string>(), bytesOf(file["bytes"]),
                             given.isUndefined() || given.isNull() ? std::string() : given.as<std::string>(),
                             file["layout"].isTrue()     ? ReportSource::PageLayout
                             : file["document"].isTrue() ? ReportSource::Document
                                                         : ReportSource::Text,
                             stored.isNumber() ? static_cast<std::int64_t>(stored.as<double>()) : 0});
    }
    return submitted;
}

void setResults(val &result, const Grading &grading, const std::vector<Grading::Line> &listing, const GradeSheet &grades,
                bool withNotes);

// The page's roster {name, bytes}, or null, read by the key given into
// group and its name; the trouble that keeps it from being used, if any.
std::string readPageRoster(const val &roster, RosterKey key, Roster &group, std::string &name)
{
    if (roster.isNull() || roster.isUndefined())
        return {};
    name = roster["name"].as<std::string>();
    group = readRoster(bytesOf(roster["bytes"]), key);
    return group.trouble.empty() ? std::string() : rosterTrouble(name, group);
}

// Checks reports as `cryptolab --check` does: files is an array of
// {name, bytes, trouble, document}, the text of a document (read by the
// page's script) in UTF-8, roster such an object or null, required the console's
// names of the protocols every report must hold, variant the student's for
// every report or null, problemsOnly whether the listing leaves the notes
// out (--problems-only). The listing's lines, the grade sheet, the count of
// reports of each verdict and the exit status the console would give; or,
// as the console refuses to start, the required name that names no
// protocol (unknownRequired).
val checkReports(const val &files, const val &roster, const val &required, const val &variant, bool problemsOnly)
{
    val result = val::object();
    CheckOptions options = pageOptions(variant);
    if (!readRequired(required, options, result))
        return result;

    Roster group;
    std::string rosterName;
    const bool haveRoster = !roster.isNull() && !roster.isUndefined();
    if (const std::string trouble = readPageRoster(roster, RosterKey::File, group, rosterName); !trouble.empty()) {
        result.set("rosterTrouble", trouble);
        return result;
    }
    Grading grading(programCommands(), options, haveRoster ? &group : nullptr, rosterName);
    for (SubmittedFile &file : submittedFiles(files))
        grading.add(std::move(file.path), file.text, std::move(file.trouble), file.source);
    setResults(result, grading, grading.listing(!problemsOnly), grading.sheet(), !problemsOnly);
    return result;
}

// Fills in Moodle's grading worksheet as `cryptolab --check --moodle` does:
// worksheet {name, bytes}; submissions the zip's name; files its files as
// checkReports takes them, each with the time its entry was stored
// (stored); roster by the students' names, or null; the rest as for
// checkReports; replaceGrades, scale (as the teacher writes it, or
// empty) and withAnswers as --replace-grades, --scale and not --no-answers. A scale that is none gives
// badScale. What checkReports gives, with the worksheet's bytes
// filled in (filled), or the trouble that leaves nothing filled (trouble).
val fillWorksheet(const val &worksheet, const std::string &submissions, const val &files, const val &roster,
                const val &required, const val &variant, bool problemsOnly, bool replaceGrades, const std::string &scale,
                bool withAnswers)
{
    val result = val::object();
    std::optional<std::vector<std::string>> grades;
    if (!scale.empty() && !(grades = scaleOf(scale))) {
        result.set("badScale", true);
        return result;
    }
    CheckOptions options = pageOptions(variant);
    if (!readRequired(required, options, result))
        return result;
    Roster group;
    std::string rosterName;
    const bool haveRoster = !roster.isNull() && !roster.isUndefined();
    if (const std::string trouble = readPageRoster(roster, RosterKey::Name, group, rosterName); !trouble.empty()) {
        result.set("trouble", trouble);
        return result;
    }
    const std::string bytes = bytesOf(worksheet["bytes"]);
    Grading grading(programCommands(), moodleOptions(std::move(options), programCommands()), nullptr, {});
    const MoodleGrades filled =
        gradeMoodle(grading, {worksheet["name"].as<std::string>(), bytes, submissions, submittedFiles(files),
                              haveRoster ? &group : nullptr, rosterName,
                              !problemsOnly, replaceGrades, grades.value_or(std::vector<std::string>{}), withAnswers});
    if (!filled.trouble.empty()) {
        result.set("trouble", filled.trouble);
        return result;
    }
    setResults(result, grading, filled.listing, filled.sheet, !problemsOnly);
    result.set("filled", uint8Array(filled.filled));
    result.set("status", static_cast<int>(filled.status));
    return result;
}

// The results of a check for the page: the listing, the grade sheet as cells
// and as CSV bytes, the counts of each verdict and the exit status.
void setResults(val &result, const Grading &grading, const std::vector<Grading::Line> &listing, const GradeSheet &grades,
                bool withNotes)
{
    val lines = val::array();
    for (const Grading::Line &line : listing) {
        val entry = val::object();
        entry.set("text", line.text);
        entry.set("trouble", line.trouble);
        lines.call<void>("push", entry);
    }
    JoinedLog sheet;
    writeGradeSheet(sheet, grades);
    val header = val::array();
    for (const std::string &name : grades.header)
        header.call<void>("push", name);
    val rows = val::array();
    for (const std::vector<SheetCell> &cells : grades.rows) {
        val row = val::array();
        for (const SheetCell &cell : cells) {
            val entry = val::object();
            entry.set("text", cell.text);
            entry.set("number", cell.number);
            row.call<void>("push", entry);
        }
        rows.call<void>("push", row);
    }
    val table = val::object();
    table.set("header", header);
    table.set("rows", rows);
    result.set("sheet", table);
    unsigned right = 0, wrong = 0, unchecked = 0;
    for (const GradedReport &report : grading.reports())
        ++(!report.check.trouble.empty() ? unchecked : report.check.problems() > 0 ? wrong : right);
    val counts = val::object();
    counts.set("right", right);
    counts.set("problems", wrong);
    counts.set("unchecked", unchecked);
    result.set("counts", counts);
    // The console's closing line, the students who handed nothing in
    // counted: the sheet's rows beyond the reports.
    const std::size_t reports = grading.reports().size();
    result.set("tally", closingLine(grading.reports(), grades.rows.size() > reports ? grades.rows.size() - reports : 0));
    result.set("listing", lines);
    // Each report for the page's table of verdicts: its verdict and its
    // findings at their lines, the notes as the listing has them.
    val reportsShown = val::array();
    for (const GradedReport &report : grading.reports()) {
        const ReportCheck &check = report.check;
        val entry = val::object();
        entry.set("name", report.name);
        entry.set("student", report.studentName);
        entry.set("state", !check.trouble.empty() ? "unchecked" : check.problems() == 0 ? "right" : "problems");
        entry.set("verdict", check.trouble.empty() ? check.summary() + ": " + report.verdict() : check.trouble);
        val findings = val::array();
        const auto show = [&](const Finding &finding) {
            if (finding.note && !withNotes)
                return;
            val shown = val::object();
            shown.set("line", static_cast<double>(finding.line));
            shown.set("note", finding.note);
            shown.set("text", finding.text);
            findings.call<void>("push", shown);
        };
        std::for_each(report.notes.begin(), report.notes.end(), show);
        std::for_each(check.findings.begin(), check.findings.end(), show);
        entry.set("findings", findings);
        reportsShown.call<void>("push", entry);
    }
    result.set("reports", reportsShown);
    // As bytes: a JavaScript string made from UTF-8 would lose the sheet's
    // byte-order mark, which the browser's decoder takes away.
    result.set("gradeSheet", uint8Array(withCrlf(sheet.text)));
    result.set("status", static_cast<int>(grading.status()));
}

// The key table of the variants from first to last: aligned, or CSV with
// CR LF as `cryptolab --table --csv` writes it.
std::string keyTable(int first, int last, bool csv)
{
    JoinedLog log;
    const VariantRange range{first, last};
    writeKeyTable(log, std::span(&range, 1), csv);
    return csv ? withCrlf(log.text) : log.text;
}

// The format the first bytes of a file show, as the console tells it.
std::string formatOf(const val &start)
{
    switch (documentFormat(bytesOf(start))) {
    case DocumentFormat::Text: return "text";
    case DocumentFormat::Docx: return "docx";
    case DocumentFormat::Odt: return "odt";
    case DocumentFormat::Pdf: return "pdf";
    case DocumentFormat::Ole: return "ole";
    }
    return "text";
}

// The body of a document as the page's DOMParser walks it, made lines by
// the library's rule. count is the text:c of ODF's text:s, or empty.
class DocumentBody {
public:
    explicit DocumentBody(bool openDocument)
        : body_(openDocument ? OfficeBody::Kind::OpenDocument : OfficeBody::Kind::Word)
    {
    }
    void start(const std::string &space, const std::string &local, const std::string &count)
    {
        body_.start({space, local}, [&](XmlName) -> std::optional<std::string_view> {
            return count.empty() ? std::nullopt : std::optional<std::string_view>(count);
        });
    }
    void end(const std::string &space, const std::string &local) { body_.end({space, local}); }
    void characters(const std::string &text) { body_.characters(text); }
    double size() const { return static_cast<double>(body_.size()); }
    val take() { return uint8Array(body_.take()); }

private:
    OfficeBody body_;
};

// A PDF's text from the words pdf.js found on its pages, each page an
// array of {left, right, top, bottom, text} in points from the page's top
// left: made lines by the layout rule the console's reader uses, the
// headers and footers left out. As UTF-8 bytes, or null past the most text
// a document gives.
val pdfTextOfPages(const val &pages)
{
    PagesText text;
    std::size_t size = 0;
    for (unsigned p = 0; p < pages["length"].as<unsigned>(); ++p) {
        const val words = pages[p];
        PlacedPage page;
        for (unsigned w = 0; w < words["length"].as<unsigned>(); ++w) {
            const val word = words[w];
            page.words.push_back({word["left"].as<double>(), word["right"].as<double>(), word["top"].as<double>(),
                                  word["bottom"].as<double>(), word["text"].as<std::string>()});
            size += page.words.back().text.size() + 1;
        }
        if (size > largestDocumentText)
            return val::null();
        text.add(linesOfPage(page));
    }
    return uint8Array(text.take());
}

val documentTroubles()
{
    val troubles = val::object();
    troubles.set("oldOrProtected", documentTrouble::oldOrProtected());
    troubles.set("pdfDamaged", documentTrouble::pdfDamaged());
    troubles.set("pdfProtected", documentTrouble::pdfProtected());
    troubles.set("pdfWithoutText", documentTrouble::pdfWithoutText());
    troubles.set("tooDeepForPage", documentTrouble::tooDeepForPage());
    troubles.set("damagedArchive", documentTrouble::damagedArchive());
    troubles.set("encrypted", documentTrouble::encrypted());
    troubles.set("notADocument", documentTrouble::notADocument());
    troubles.set("tooMuchText", documentTrouble::tooMuchText(largestReport));
    troubles.set("tooMuchDocumentText", documentTrouble::tooMuchText(largestDocumentText));
    return troubles;
}

// Why Moodle's zip gives no files, in the console's words.
val archiveTroubles()
{
    val troubles = val::object();
    troubles.set("damaged", archiveTrouble::damaged());
    troubles.set("encrypted", archiveTrouble::encrypted());
    troubles.set("tooLarge", archiveTrouble::tooLarge(largestReport));
    return troubles;
}

val commandCaptions()
{
    val captions = val::array();
    for (const Command &command : programCommands())
        captions.call<void>("push", std::string(command.caption));
    return captions;
}

} // namespace

EMSCRIPTEN_BINDINGS(cryptolab)
{
    // The page's messages are Russian, as its own texts are.
    initTranslations();
    emscripten::class_<Session>("Session").constructor<>().function("run", &Session::run);
    emscripten::function("commandCaptions", &commandCaptions);
    emscripten::function("windows1251File", &windows1251File);
    emscripten::function("checkReports", &checkReports);
    emscripten::function("fillWorksheet", &fillWorksheet);
    emscripten::function("archiveTroubles", &archiveTroubles);
    emscripten::function("archiveStray", +[](const std::string &name) { return archiveTrouble::strayEntry(name); });
    emscripten::function("archiveUnreadCompression",
                         +[](const std::string &name) { return archiveTrouble::unreadCompression(name); });
    emscripten::function("documentUnreadCompression",
                         +[](const std::string &name) { return documentTrouble::unreadCompression(name); });
    emscripten::function("keyTable", &keyTable);
    emscripten::function("variantOf", &variantOf);
    emscripten::function("commandList", +[] { return commandList(programCommands()); });
    emscripten::function("tooLargeTrouble", &tooLargeTrouble);
    emscripten::function("documentFormat", &formatOf);
    emscripten::function("documentTroubles", &documentTroubles);
    emscripten::function("pdfTextOfPages", &pdfTextOfPages);
    emscripten::function("damagedPart", +[](const std::string &part, double line) {
        return documentTrouble::damagedPart(part, static_cast<std::size_t>(line));
    });
    emscripten::function("namedOutsideDocument", +[](const std::string &name) { return namedOutsideDocument(name); });
    emscripten::function("strayEntry", +[](const std::string &name) { return documentTrouble::strayEntry(name); });
    emscripten::class_<DocumentBody>("DocumentBody")
        .constructor<bool>()
        .function("start", &DocumentBody::start)
        .function("end", &DocumentBody::end)
        .function("characters", &DocumentBody::characters)
        .function("size", &DocumentBody::size)
        .function("take", &DocumentBody::take);
    emscripten::function("readTrouble", +[](const std::string &reason) { return fill(tr("cannot read: {1}"), {reason}); });
    emscripten::constant("largestReport", static_cast<double>(largestReport));
    emscripten::constant("largestDocumentText", static_cast<double>(largestDocumentText));
    emscripten::constant("defaultVariant", defaultVariant);
    emscripten::constant("smallestVariant", smallestVariant);
    emscripten::constant("largestVariant", largestVariant);
}
