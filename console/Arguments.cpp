/*
 * Turns a command line into a ConsoleRequest, or into a UsageError that holds the message for the
 * user, and builds the help text from the same table of options. parseConsoleArguments looks for
 * help or version first, then walks the arguments: an option's row in the table names the function
 * that checks its value and records it in the request, and the other arguments are kept as
 * operands. After the walk checkCombination judges which options go together, and takeOperands
 * reads the operands by the action chosen. The first failure ends the parsing, so one message is
 * reported at a time.
 */
#include "Arguments.h"

#include "Workbook.h"
#include "grading/Moodle.h"
#include "check/ReportText.h"
#include "documents/Archive.h"
#include "documents/Document.h"
#include "commands/CommandLine.h"
#include "text/Ascii.h"
#include "text/Quoted.h"
#include "text/Utf8.h"
#include "text/Translate.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace {

// FROM-TO, FROM <= TO; either may have a minus sign of its own.
std::variant<VariantRange, UsageError> parseVariantRange(std::string_view text)
{
    // The search starts at the second character, so a minus sign of FROM is not taken for the
    // separator: "-5--2" splits at index 2 into "-5" and "-2", and "3-7" at index 1. An empty text
    // finds no dash either and is refused below.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string_view::npos)
        return UsageError{fill(tr("{1} is not a range of variants FROM-TO"), {quoted(text)})};
    const auto from = parseVariant(text.substr(0, dash));
    const auto to = parseVariant(text.substr(dash + 1));
    // Both ends must have parsed before std::get reads them below; when both are wrong, the error
    // of FROM is the one reported.
    for (const auto *end : {&from, &to})
        if (const auto *error = std::get_if<UsageError>(end))
            return *error;
    const VariantRange range{std::get<std::int32_t>(from), std::get<std::int32_t>(to)};
    // Equal ends are a range of one variant, so "5-5" passes. Refusing the reversed range keeps
    // every range's share in variantCount at 1 or more.
    if (range.first > range.last)
        return UsageError{fill(tr("the range of variants {1} is empty"), {quoted(text)})};
    return range;
}

// Each option checks its value, if it takes one, and records it in the
// request.
using Failure = std::optional<UsageError>;

// As in every apply function, an empty Failure means success and a filled one carries the message.
// The three parameters are the same for all, used or not, so that the options table can hold them
// as one type of function pointer.
Failure applyEncoding(ConsoleRequest &request, const CommandTable &, std::string_view name)
{
    // The names iconv knows the two encodings by.
    for (const std::string_view utf8 : {"utf-8", "utf8"}) {
        if (equalIgnoringLatinCase(name, utf8)) {
            // Written even though utf-8 is the default: after an earlier --encoding=cp1251 this
            // one must win. encodingGiven tells a chosen utf-8 from one nobody asked for.
            request.windows1251 = false;
            request.encodingGiven = true;
            return {};
        }
    }
    for (const std::string_view cp1251 : {"cp1251", "windows-1251", "ms-cyrl"}) {
        if (equalIgnoringLatinCase(name, cp1251)) {
            request.windows1251 = true;
            request.encodingGiven = true;
            return {};
        }
    }
    return UsageError{fill(tr("unknown encoding {1}; the encodings are utf-8 and cp1251"), {quoted(name)})};
}

Failure applyVariant(ConsoleRequest &request, const CommandTable &, std::string_view text)
{
    const auto variant = parseVariant(text);
    if (const auto *error = std::get_if<UsageError>(&variant))
        return *error;
    // A single variant is stored as a range with equal ends, so later code handles --variant and
    // --variants alike. Repeats are appended, not merged: --variant=3 given twice counts as two
    // variants.
    request.variants.push_back({std::get<std::int32_t>(variant), std::get<std::int32_t>(variant)});
    return {};
}

Failure applyVariantRange(ConsoleRequest &request, const CommandTable &, std::string_view text)
{
    const auto range = parseVariantRange(text);
    if (const auto *error = std::get_if<UsageError>(&range))
        return *error;
    request.variants.push_back(std::get<VariantRange>(range));
    return {};
}

// The options without a value: each sets a flag or the action.
template <bool ConsoleRequest::*flag>
Failure applyFlag(ConsoleRequest &request, const CommandTable &, std::string_view)
{
    // The member is a template argument, so one body serves every flag; giving a flag twice
    // changes nothing.
    request.*flag = true;
    return {};
}

template <ConsoleRequest::Action action>
Failure applyAction(ConsoleRequest &request, const CommandTable &, std::string_view)
{
    // A later action replaces an earlier one, so request.action alone cannot show that two were
    // given. checkCombination therefore looks for --check together with --table among the options
    // given.
    request.action = action;
    return {};
}

Failure applyRoster(ConsoleRequest &request, const CommandTable &, std::string_view file)
{
    // An empty roster means that none was given yet. This holds because an empty file name is
    // refused just below.
    if (!request.roster.empty())
        return UsageError{tr("option '--roster' is given twice: one roster names every report")};
    if (file.empty())
        return UsageError{tr("option '--roster' needs a file name")};
    request.roster = file;
    return {};
}

// Commands as the console names them, comma-separated: des,rsa,elgamal.
Failure applyRequire(ConsoleRequest &request, const CommandTable &table, std::string_view list)
{
    // The bound is inclusive, so an empty list, or the end after a trailing comma, is still looked
    // up as an empty name instead of being skipped. For "des,rsa", of size 7, the names start at 0
    // and 4, and the next start, 8, ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        // Without a further comma, find gives npos; the minimum turns that into the end of the
        // list, which also keeps comma + 1 from wrapping round to 0.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name = list.substr(start, comma - start);
        const Command *command = findCommand(table, name);
        if (!command)
            return UsageError{fill(tr("unknown command {1} in '--require'; the commands are {2}"),
                                   {quoted(name), commandList(table)})};
        // A command listed twice is required once, at its first place. The request holds pointers
        // to the commands, not copies.
        if (std::find(request.required.begin(), request.required.end(), command) == request.required.end())
            request.required.push_back(command);
        start = comma + 1;
    }
    return {};
}

// The grade of a report right in every protocol counted: a number above 0,
// with a decimal point or comma, at most 1000.
Failure applyMost(ConsoleRequest &request, const CommandTable &, std::string_view text)
{
    // A copy, because the comma is replaced in place and strtod needs a text that ends in a null
    // character, which a string_view does not promise.
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    // strtod alone would also take signs, exponents, hexadecimal, "inf" and leading blanks, and
    // would stop quietly at the first wrong character. So the shape is checked first: "4,5"
    // becomes "4.5" and passes, while ".5", "5." and "1.000,5", which then has two points, do not.
    const bool digits = !number.empty() && number.find_first_not_of("0123456789.") == std::string::npos
                        && std::count(number.begin(), number.end(), '.') <= 1 && number.front() != '.'
                        && number.back() != '.';
    // A malformed text becomes 0, which the range check below refuses, so both kinds of mistake
    // share one message.
    const double most = digits ? std::strtod(number.c_str(), nullptr) : 0;
    if (!(most > 0 && most <= 1000))
        return UsageError{fill(tr("{1} is not a grade for '--max': a number above 0, at most 1000"), {quoted(text)})};
    request.most = most;
    return {};
}

// An option naming a file, given once.
template <std::string ConsoleRequest::*member, const char *name>
Failure applyFile(ConsoleRequest &request, const CommandTable &, std::string_view file)
{
    // With empty names refused, an empty member of the request means that the option was not
    // given; checkCombination relies on this for --output and takeOperands for --moodle.
    if (file.empty())
        return UsageError{fill(tr("option '{1}' needs a file name"), {name})};
    request.*member = file;
    return {};
}

// A string literal cannot be a template argument, but a named array with static storage can, so
// the names that applyFile puts in its message are declared here.
constexpr char xlsxName[] = "--xlsx";
constexpr char moodleName[] = "--moodle";
constexpr char outputName[] = "--output";
constexpr auto applyXlsx = applyFile<&ConsoleRequest::xlsx, xlsxName>;
constexpr auto applyMoodle = applyFile<&ConsoleRequest::moodle, moodleName>;
constexpr auto applyOutput = applyFile<&ConsoleRequest::output, outputName>;

// Each instance gets a plain name, so that the rows of the options table stay readable; the values
// are ordinary function pointers, known at compile time.
constexpr auto applyCrlf = applyFlag<&ConsoleRequest::crlf>;
constexpr auto applyCsv = applyFlag<&ConsoleRequest::csv>;
constexpr auto applyExplain = applyFlag<&ConsoleRequest::explained>;
constexpr auto applyProblemsOnly = applyFlag<&ConsoleRequest::problemsOnly>;
constexpr auto applyReplaceGrades = applyFlag<&ConsoleRequest::replaceGrades>;
constexpr auto applyNoAnswers = applyFlag<&ConsoleRequest::noAnswers>;
constexpr auto applyCheck = applyAction<ConsoleRequest::Action::Check>;
constexpr auto applyKeyTable = applyAction<ConsoleRequest::Action::Table>;
constexpr auto applyHelp = applyAction<ConsoleRequest::Action::Help>;
constexpr auto applyVersion = applyAction<ConsoleRequest::Action::Version>;

// The teacher's grades of a scale from the lowest to the highest, comma-
// separated, for --moodle: 2,3,4,5.
Failure applyScale(ConsoleRequest &request, const CommandTable &, std::string_view list)
{
    // scaleOf does the splitting and checking; an empty result means that the list is not a usable
    // scale. The request keeps the separate grades, not the text.
    std::optional<std::vector<std::string>> scale = scaleOf(list);
    if (!scale)
        return UsageError{fill(tr("{1} is not a scale for '--scale': its grades from the lowest to the highest, "
                                  "separated by commas, such as 2,3,4,5"),
                               {quoted(list)})};
    request.scale = std::move(*scale);
    return {};
}

// Every option, by name: the rules on which go together ask for them so.
enum class OptionId {
    // A new option needs an entry here as well as a row in the table, since checkCombination finds
    // the given options by these values.
    Encoding, Variant, Variants, Crlf, Explain, Check, Roster, Require, ProblemsOnly, Max, Xlsx, Moodle, Output,
    ReplaceGrades, Scale, NoAnswers, Table, Csv, Help, Version
};

// Where an option may stand: anywhere, only beside another (which it
// names), or anywhere but with --check.
enum class Place { Anywhere, Beside, NotWithCheck };

// One row drives parsing, the rules of combination and the help. Texts marked with N_ are
// translated only where they are shown, by tr on their data(), so those views must cover whole
// string literals: a part of a longer string would lose its end there.
struct Option {
    OptionId id;
    Place place;
    std::string_view name;
    // Not only for the help: the parser decides by this field whether an option takes a value, so
    // a flag must leave it empty and an option with a value must not.
    std::string_view value;    // what the help calls its value; empty for an option without one
    std::string_view accepted; // what the value may be, for the message when it is missing
    // For the help, its lines joined by '\n'; {variant} and {range} stand for
    // the student's variant and the range of variants.
    std::string_view help;
    // For an option without a value it is called with an empty text. It sees the request as the
    // options to its left have made it, so a rule that depends on options further right belongs in
    // checkCombination.
    Failure (*apply)(ConsoleRequest &request, const CommandTable &table, std::string_view value);
    // Compared with the other row's name, so it must be the long name exactly as written there; a
    // short name would match nothing.
    std::string_view beside = {};    // with Place::Beside: the option it goes only with
    std::string_view shortName = {}; // "-e", for an option that has one
};

// Every option of the console, in the order of the help.
constexpr Option options[] = {
    {OptionId::Encoding, Place::Anywhere, "--encoding", N_("NAME"), N_("utf-8 or cp1251"), N_("utf-8 (the default) or cp1251, the Windows-1251 bytes;\nalso utf8, windows-1251 and ms-cyrl, in any case"), applyEncoding},
    {OptionId::Variant, Place::Anywhere, "--variant", "N", N_("a variant number"),
     N_("work the commands for variant N instead of {variant};\nN from {range}, beyond which the RSA formulas\nleave 32 bits"),
     applyVariant},
    {OptionId::Variants, Place::NotWithCheck, "--variants", N_("FROM-TO"), N_("a range of variants FROM-TO"),
     N_("every variant from FROM to TO, each from a fresh start;\nwith more than one variant in all (a repeated --variant\ngives more too), each block is headed by a line naming it"),
     applyVariantRange},
    {OptionId::Crlf, Place::NotWithCheck, "--crlf", "", "", N_("end every line with CR LF, for Windows programs such as\nNotepad or Word"), applyCrlf},
    {OptionId::Explain, Place::NotWithCheck, "--explain", "", "",
     N_("after each line with a computed number, lines that show\nhow it follows, each beginning with \"# \""),
     applyExplain, {}, "-e"},
    {OptionId::Check, Place::Anywhere, "--check", "", "",
     N_("check each REPORT, a student's copy of the log, against\nthe protocols of its variant and click order, line by\nline; "
     "with --variant, the student's variant is N;\nwith --encoding, read in that encoding instead of\ntelling UTF-8 from Windows-1251; a report is at most\n{largest}{documents}"),
     applyCheck},
    {OptionId::Roster, Place::Beside, "--roster", N_("FILE"), N_("a CSV file with the columns file and variant"),
     N_("with --check, the student's variant of each REPORT from\nFILE, a CSV file whose header row names the columns\nfile, variant and maybe name"),
     applyRoster, "--check"},
    {OptionId::Require, Place::Beside, "--require", N_("LIST"), N_("commands separated by commas, such as des,rsa,elgamal"),
     N_("with --check, the protocols every report must hold,\nfor instance des,rsa,elgamal"),
     applyRequire, "--check"},
    {OptionId::ProblemsOnly, Place::Beside, "--problems-only", "", "",
     N_("with --check, leave the notes out of the listing; each\nreport's summary line still counts them"),
     applyProblemsOnly, "--check"},
    {OptionId::Max, Place::Beside, "--max", "N", N_("a grade above 0"),
     N_("with --check, the grade sheet's grade of a report right\nin every protocol counted (those of --require, else\nall), "
        "above 0 and at most 1000; the default is\ntheir number"),
     applyMost, "--check"},
    {OptionId::Xlsx, Place::Beside, "--xlsx", N_("FILE"), N_("a file name"),
     N_("with --check, also write the grade sheet to FILE as an\nExcel workbook (.xlsx), its numbers numbers"),
     applyXlsx, "--check"},
    {OptionId::Moodle, Place::Beside, "--moodle", N_("FILE"), N_("a file name"),
     N_("with --check, fill in FILE, Moodle's grading worksheet\n(.csv), from one REPORT: Moodle's zip of the students'\nsubmissions, or the folder it was unpacked to; with\n--roster, the roster's name column names each student"),
     applyMoodle, "--check"},
    {OptionId::Output, Place::Beside, "--output", N_("FILE"), N_("a file name"),
     N_("with --moodle, write the filled-in worksheet to FILE,\nfor Moodle's \"Upload grading worksheet\"; never over\nthe worksheet itself"),
     applyOutput, "--moodle"},
    {OptionId::ReplaceGrades, Place::Beside, "--replace-grades", "", "",
     N_("with --moodle, fill anew the rows that hold a grade or a\ncomment already, which are otherwise left as they are"),
     applyReplaceGrades, "--moodle"},
    {OptionId::Scale, Place::Beside, "--scale", N_("LIST"), N_("grades separated by commas, such as 2,3,4,5"),
     N_("with --moodle, the grades of the assignment's scale from\nthe lowest to the highest, such as 2,3,4,5: the share\nof right protocols picks one, the highest only for all"),
     applyScale, "--moodle"},
    {OptionId::NoAnswers, Place::Beside, "--no-answers", "", "",
     N_("with --moodle, comments that say where each problem is\nand what was found, without the expected line"),
     applyNoAnswers, "--moodle"},
    {OptionId::Table, Place::NotWithCheck, "--table", "", "",
     N_("print one line of key numbers for each variant (variant\n{variant} without --variant or --variants) and mark\nthe variants whose RSA numbers cannot make a key"),
     applyKeyTable},
    {OptionId::Csv, Place::Anywhere, "--csv", "", "", N_("with --table or --check, write CSV (RFC 4180) for a\nspreadsheet: the table, or a grade sheet"), applyCsv},
    {OptionId::Help, Place::NotWithCheck, "--help", "", "", N_("display this help and exit"), applyHelp},
    {OptionId::Version, Place::NotWithCheck, "--version", "", "", N_("output version information and exit"), applyVersion},
};

// Takes the place of the --moodle row's help in a build that cannot read archives, so a change to
// either text usually concerns both.
constexpr const char *moodleFolderHelp =
    N_("with --check, fill in FILE, Moodle's grading worksheet\n(.csv), from one REPORT: the folder that Moodle's zip of\nthe students' submissions was unpacked to; with\n--roster, the roster's name column names each student");

std::string replaced(std::string text, std::string_view placeholder, std::string_view by)
{
    // The search goes on after the inserted text, never inside it. consoleHelpText replaces "\n"
    // by "\n" and 22 blanks; searching again from the same place would find the new line break and
    // never end.
    for (std::size_t at = 0; (at = text.find(placeholder, at)) != std::string::npos; at += by.size())
        text.replace(at, placeholder.size(), by);
    return text;
}

// Whether this build offers the option in its help and lists: a build that
// writes no workbook takes --xlsx only to say so.
bool offered(const Option &option)
{
    // Only the help and the lists ask this. findOption does not, so --xlsx is still parsed in a
    // build that writes no workbook.
    return option.id != OptionId::Xlsx || workbooksWritten();
}

std::string optionList()
{
    // The names are gathered first, because the joining below must know which one is last after
    // the options not offered are left out.
    std::vector<std::string_view> names;
    for (const Option &option : options)
        if (offered(option))
            names.push_back(option.name);
    std::string list;
    // The first name gets nothing before it, the last the translated " and ", the others a comma:
    // "--a, --b and --c". The first test comes first so that a list of one name does not begin
    // with " and ".
    for (std::size_t i = 0; i < names.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == names.size() ? tr(" and ") : ", ") + std::string(names[i]);
    return list;
}

const Option *findOption(std::string_view name)
{
    // Without the test for an empty short name, an empty argument would match the first option
    // that has none.
    const auto option = std::find_if(std::begin(options), std::end(options),
                                     [name](const Option &o) { return o.name == name || (!o.shortName.empty() && o.shortName == name); });
    return option == std::end(options) ? nullptr : option;
}

// The options that do not go together: each by its place in the table,
// and the few rules between values.
Failure checkCombination(const ConsoleRequest &request, std::span<const Option *const> given)
{
    // Looks at the options as given, wherever they stood, so the order on the command line does
    // not matter to the rules below.
    const auto has = [&](OptionId id) {
        return std::any_of(given.begin(), given.end(), [&](const Option *option) { return option->id == id; });
    };
    const auto hasNamed = [&](std::string_view name) {
        return std::any_of(given.begin(), given.end(), [&](const Option *option) { return option->name == name; });
    };
    // Asked of the given options and before the action is used: after "--check --table" the action
    // is Table, and the rules for checking below would not apply.
    if (has(OptionId::Check) && has(OptionId::Table))
        return UsageError{tr("options '--check' and '--table' do not go together")};
    if (has(OptionId::Explain) && request.action == ConsoleRequest::Action::Table)
        return UsageError{tr("option '--explain' does not go with '--table'")};
    const bool checking = request.action == ConsoleRequest::Action::Check;
    for (const Option *option : given) {
        if (checking && option->place == Place::NotWithCheck)
            return UsageError{fill(tr("option '{1}' does not go with '--check'"), {option->name})};
        // Requirements chain through the rows: --output needs --moodle, and the row of --moodle
        // needs --check, so --output without --check is refused although its own row does not
        // mention --check.
        if (option->place == Place::Beside && !hasNamed(option->beside))
            return UsageError{fill(tr("option '{1}' goes only with '{2}'"), {option->name, option->beside})};
    }
    if (checking) {
        // --variants has been refused by the loop above when checking, so only a repeated
        // --variant can bring the count above 1, even if it repeats the same number.
        if (request.variantCount() > 1)
            return UsageError{tr("'--check' takes one variant at most")};
        if (request.variantCount() == 1 && !request.roster.empty())
            return UsageError{tr("options '--variant' and '--roster' do not go together: the roster names each variant")};
        // The row of --output says that it needs --moodle; this is the opposite direction, which
        // the table has no field for.
        if (has(OptionId::Moodle) && request.output.empty())
            return UsageError{tr("option '--moodle' needs '--output FILE', where the filled-in worksheet goes")};
        if (has(OptionId::Moodle) && has(OptionId::Max))
            return UsageError{tr("options '--moodle' and '--max' do not go together: the worksheet gives the maximum grade")};
    }
    // --csv goes with either of two options, while a row can name only one in beside. Its place is
    // therefore Anywhere, and the rule stands here.
    if (request.csv && request.action != ConsoleRequest::Action::Table && !checking)
        return UsageError{tr("option '--csv' goes only with '--table' or '--check'")};
    return {};
}

// The operands after the options: the reports to check, or the commands
// to run; the table takes none.
Failure takeOperands(const CommandTable &table, std::span<const std::string_view> operands, ConsoleRequest &request)
{
    // The action must be final by now, since it decides whether the same words are report files,
    // command names or a mistake.
    if (request.action == ConsoleRequest::Action::Check) {
        if (operands.empty())
            return UsageError{tr("no report given (see 'cryptolab --help')")};
        if (!request.moodle.empty() && operands.size() > 1)
            return UsageError{tr("'--moodle' takes one REPORT: Moodle's zip of the submissions, or the folder it was unpacked to")};
        request.reports.assign(operands.begin(), operands.end());
        return {};
    }
    if (request.action == ConsoleRequest::Action::Table) {
        if (!operands.empty())
            return UsageError{fill(tr("'--table' takes no command: {1}"), {quoted(operands.front())})};
        return {};
    }
    for (const std::string_view operand : operands) {
        const Command *command = findCommand(table, operand);
        if (!command)
            return UsageError{fill(tr("unknown command {1}; the commands are {2}"), {quoted(operand), commandList(table)})};
        // Order and repeats are kept, unlike in --require: a command named twice is in the request
        // twice.
        request.commands.push_back(command);
    }
    if (request.commands.empty())
        return UsageError{fill(tr("no command given; the commands are {1} (see 'cryptolab --help')"), {commandList(table)})};
    return {};
}

} // namespace

// Each piece is translated before it is joined, and the lists of commands and options come from
// their tables, so a new row shows up without a change here. The usage lines at the top are
// written out by hand and do not follow the table.
std::string consoleHelpText(const CommandTable &table)
{
    std::string text = tr("Usage: cryptolab [OPTION]... COMMAND...\n"
                          "  or:  cryptolab --check [--variant=N | --roster=FILE] [--require=LIST]\n"
                          "                        [--problems-only] [--encoding=NAME] [--max=N]\n"
                          "                        [--csv] [--xlsx=FILE] REPORT...\n"
                          "  or:  cryptolab --check --moodle=FILE --output=FILE\n"
                          "                        [--variant=N | --roster=FILE] [--require=LIST]\n"
                          "                        [--problems-only] [--replace-grades] [--scale=LIST]\n"
                          "                        [--no-answers] [--encoding=NAME] [--csv] [--xlsx=FILE]\n"
                          "                        SUBMISSIONS\n"
                          "  or:  cryptolab --table [--variant=N]... [--variants=FROM-TO]... [--csv]\n"
                          "Print the step-by-step protocols of the worked examples of the\n"
                          "cryptolab window, one for each COMMAND, in order, from a fresh start\n"
                          "of its random generator: the same lines that the window's buttons\n"
                          "append to its log. Or check students' reports line by line, or print\n"
                          "the key numbers of a group's variants.\n"
                          "\n"
                          "Commands (a button's caption or its name; Latin letters in any case):\n");
    for (const Command &command : table) {
        text += "  " + std::string(command.caption) + ", " + std::string(command.consoleName) + "\n" + "      "
                + fill(tr("{1}, {2} lines"), {tr(command.summary.data()), std::to_string(command.lines)}) + "\n";
    }
    // A build that writes no workbook offers no --xlsx.
    if (!workbooksWritten())
        text = replaced(text, std::string(" [--xlsx=") + tr("FILE") + "]", "");
    text += std::string("\n") + tr("Options:") + "\n";
    // The character column where every help text begins, for its first line by padding and for the
    // others by indenting.
    constexpr std::size_t column = 22;
    for (const Option &option : options) {
        if (!offered(option))
            continue;
        std::string usage = "  " + (option.shortName.empty() ? "" : std::string(option.shortName) + ", ")
                            + std::string(option.name);
        // "N" is left as it is because its rows do not mark it for translation; the other value
        // names are.
        if (!option.value.empty())
            usage += std::string("=") + (option.value == "N" ? "N" : tr(option.value.data()));
        // Padded by characters, not bytes: a translated value may be Cyrillic.
        const std::size_t width = characterCount(usage);
        // "  --encoding=NAME" is 17 characters wide and gets 5 blanks. A usage of 22 or more,
        // which a translation may produce, still gets one, so that it never runs into the help
        // text.
        usage.append(width < column ? column - width : 1, ' ');
        // A build that reads no zip takes Moodle's submissions unpacked.
        const char *helpText = option.id == OptionId::Moodle && !archivesRead() ? moodleFolderHelp : option.help.data();
        // Translation comes first, because the catalogue is asked for the text with its
        // placeholders; a translation must keep them letter for letter to have them filled in.
        std::string help = replaced(tr(helpText), "{variant}", std::to_string(defaultVariant));
        help = replaced(help, "{range}", variantRangeText());
        help = replaced(help, "{largest}", fill(tr("{1} GiB"), {std::to_string(largestReportGiB)}));
        const std::string documents = formatsRead();
        // With no document formats to name, the placeholder vanishes and leaves no blank line.
        // Otherwise the inserted text brings a line break of its own, so this must come before the
        // indenting below.
        help = replaced(help, "{documents}",
                        documents.empty() ? std::string() : fill(tr(";\na report may also be a document: {1}"), {documents}));
        text += usage + replaced(help, "\n", "\n" + std::string(column, ' ')) + "\n";
    }
    text += std::string("\n")
            + tr("Each finding of --check is a line FILE:LINE: what, with the expected\n"
                 "and the found text; a line FILE: variant, click order: right, or the\n"
                 "number of problems, closes each report, and a tally closes many.\n"
                 "A wrong number, a missing or an added line is a problem; other words,\n"
                 "an empty line more or less, or a line broken in two is a note, which\n"
                 "does not make a report wrong.\n"
                 "\n"
                 "An argument -- ends the options: a REPORT after it may begin with '-'.\n"
                 "\n"
                 "Exit status: 0 if all is well, 1 if a command failed or the output could\n"
                 "not be written, 2 if the command line is wrong. With --check: 0 if every\n"
                 "report is right, 1 if some report has problems, 2 if a report cannot be\n"
                 "read or holds no protocol, the roster or one of its rows cannot be used,\n"
                 "Moodle's worksheet or submissions cannot be read or the filled-in\n"
                 "worksheet written, or the findings or the workbook cannot be written.\n");
    return text;
}

std::int64_t ConsoleRequest::variantCount() const
{
    std::int64_t count = 0;
    // The end is widened to 64 bits before the subtraction, so a wide range cannot overflow. Both
    // ends count: 1 to 3 gives 3, and -2 to 2 gives 5. Overlapping ranges are counted in full,
    // each for itself.
    for (const VariantRange &range : variants)
        count += std::int64_t{range.last} - range.first + 1;
    return count;
}



std::variant<ConsoleRequest, UsageError> parseConsoleArguments(const CommandTable &table,
                                                               std::span<const std::string_view> args)
{
    ConsoleRequest request;
    // Runs before any option is applied, so a request for help or version is answered without
    // judging the other arguments. The function passed in says whether an argument is an option
    // that takes a value; it says no to "--roster=FILE", which as a whole is no option's name.
    const EarlyAction early = helpOrVersion(args, [](std::string_view arg) {
        const Option *option = findOption(arg);
        return option && !option->value.empty();
    });
    if (early != EarlyAction::None) {
        request.action = early == EarlyAction::Help ? ConsoleRequest::Action::Help : ConsoleRequest::Action::Version;
        return request;
    }

    bool optionsEnded = false;
    std::vector<std::string_view> operands;
    std::vector<const Option *> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Operands may stand between options. A lone "-" is an operand, but "-5" is read as an
        // option unless "--" came before or it is taken as the value of the option to its left.
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        // Only the first "=" separates, so "--roster=a=b.csv" names the file "a=b.csv". Without
        // one, substr takes the whole argument.
        const std::size_t equals = arg.find('=');
        const Option *option = findOption(arg.substr(0, equals));
        // A flag accepts no value, so "--crlf=yes" is refused here; otherwise the text after "="
        // would be dropped unnoticed.
        if (!option || (option->value.empty() && equals != std::string_view::npos))
            return UsageError{fill(tr("unknown option {1}; the options are {2}"), {quoted(arg), optionList()})};
        std::string_view value;
        if (equals != std::string_view::npos) {
            // May be empty, as in "--roster=": that counts as a value given, and it is left to the
            // option's own function to judge it.
            value = arg.substr(equals + 1);
        } else if (!option->value.empty()) {
            if (i + 1 == args.size())
                return UsageError{fill(tr("option '{1}' needs a value: {2}"), {option->name, tr(option->accepted.data())})};
            // The next argument is taken whatever it begins with, which lets "--variant -3" work;
            // moving i keeps the loop from reading it again as an option.
            value = args[++i];
        }
        if (const Failure failure = option->apply(request, table, value))
            return *failure;
        // Recorded only after the value was accepted, and once for each time the option is given.
        given.push_back(option);
    }
    // Can only run after the last argument, because --check may stand to the right of the options
    // that need it. It precedes the operands, so a wrong combination is reported before a wrong
    // command name.
    if (const Failure failure = checkCombination(request, given))
        return *failure;

    if (Failure failure = takeOperands(table, operands, request))
        return *failure;
    return request;
}

