/*
 * Turns the command line into a ConsoleRequest, then prints the help, the version or the protocols
 * of the commands asked for. A protocol line passes from the command to StreamLog, which encodes
 * and ends it, and on to Output, which gathers lines for the C stream. Messages bypass that
 * buffer, so it is flushed before a failed command's message to keep the two in order. runConsole
 * makes the exit status from a parse error, a command's exception or a failed write.
 */
#include "Console.h"

#include "Log.h"
#include "Windows1251.h"
#include "pubkey/Generator.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>

namespace {

constexpr std::string_view programName = "cryptolab";
constexpr std::string_view version = CRYPTOLAB_VERSION;

// A C stream behind a buffer of its own (one fwrite for many short lines),
// which remembers why its first write failed. Being buffered, a failure may
// show only when the stream is flushed.
class Output {
public:
    explicit Output(std::FILE *stream) : stream_(stream), buffer_(capacity) {}

    // Takes two pieces so that a line and its ending need not be joined first. If they don't fit
    // behind what is waiting, that is flushed; if they exceed even the empty buffer, it grows, so
    // the copies below have room.
    void write(std::string_view bytes, std::string_view more = {})
    {
        if (used_ + bytes.size() + more.size() > buffer_.size()) {
            flush();
            if (bytes.size() + more.size() > buffer_.size())
                buffer_.resize(bytes.size() + more.size());
        }
        char *end = std::copy(bytes.begin(), bytes.end(), buffer_.data() + used_);
        used_ = static_cast<std::size_t>(std::copy(more.begin(), more.end(), end) - buffer_.data());
    }

    void flush()
    {
        if (used_ != 0 && std::fwrite(buffer_.data(), 1, used_, stream_) != used_)
            fail();
        // Reset after a failed write as well: those bytes are dropped, later writes go on, and the
        // failure is kept for finish().
        used_ = 0;
        // Empties the C library's own buffer too, where a failure such as a full disk may first
        // show.
        if (std::fflush(stream_) != 0)
            fail();
    }

    // Flushes the stream; the reason of the first failure, or 0.
    int finish()
    {
        // There is no flush on destruction, so what is still buffered reaches the stream only
        // through this call.
        flush();
        if (std::ferror(stream_))
            fail();
        // A failure that left errno at 0 is reported as EIO, as 0 would read as success.
        return failed_ ? (error_ ? error_ : EIO) : 0;
    }

private:
    void fail()
    {
        // The first reason is kept, since later failures may only follow from it.
        if (!failed_)
            error_ = errno;
        failed_ = true;
    }

    static constexpr std::size_t capacity = std::size_t{256} * 1024;

    // Borrowed: flushed here but not closed.
    std::FILE *stream_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

// Writes every line, converted and terminated as asked.
class StreamLog final : public Log {
public:
    StreamLog(Output &out, bool windows1251, bool crlf)
        : out_(out), windows1251_(windows1251), lineEnd_(crlf ? "\r\n" : "\n")
    {
    }

private:
    void append(std::string_view line) override
    {
        if (windows1251_) {
            // Every text of the program has a Windows-1251 form; a line
            // without one is written as it stands rather than lost.
            const std::optional<std::string> bytes = toWindows1251(line);
            out_.write(bytes ? std::string_view(*bytes) : line, lineEnd_);
        } else {
            out_.write(line, lineEnd_);
        }
    }

    // Held by reference, so the Output must outlive the log.
    Output &out_;
    bool windows1251_;
    // Views a string literal, which lasts as long as the program.
    std::string_view lineEnd_;
};

std::string variantRangeText()
{
    return std::to_string(smallestVariant) + " to " + std::to_string(largestVariant);
}

// A whole decimal number, with an optional minus sign, nothing around it.
std::optional<std::int64_t> parseNumber(std::string_view text)
{
    std::int64_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars accepts neither a plus sign nor leading blanks, and stop must reach the end, so
    // "+5", " 5" and "5x" all fail. A number beyond 64 bits fails here too, and is reported as no
    // number rather than as out of range.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::variant<std::int32_t, UsageError> parseVariant(std::string_view text)
{
    const std::optional<std::int64_t> value = parseNumber(text);
    if (!value)
        return UsageError{"'" + std::string(text) + "' is not a variant number"};
    // Compared in 64 bits, before the cast below narrows the value.
    if (*value < smallestVariant || *value > largestVariant)
        return UsageError{"variant " + std::string(text) + " is out of range: the variants are "
                          + variantRangeText()};
    return static_cast<std::int32_t>(*value);
}

// FROM-TO, FROM <= TO; either may have a minus sign of its own.
std::variant<std::vector<std::int32_t>, UsageError> parseVariantRange(std::string_view text)
{
    // The search starts at 1 because a dash at 0 is FROM's minus sign: "-5--2" splits at index 2
    // into "-5" and "-2", while "-5" alone has no dash left and is no range.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string_view::npos)
        return UsageError{"'" + std::string(text) + "' is not a range of variants FROM-TO"};
    const auto from = parseVariant(text.substr(0, dash));
    const auto to = parseVariant(text.substr(dash + 1));
    // With both ends wrong, FROM's error is the one reported.
    for (const auto *end : {&from, &to})
        if (const auto *error = std::get_if<UsageError>(end))
            return *error;
    const std::int32_t first = std::get<std::int32_t>(from), last = std::get<std::int32_t>(to);
    if (first > last)
        return UsageError{"the range of variants '" + std::string(text) + "' is empty"};
    std::vector<std::int32_t> variants;
    for (std::int32_t variant = first; variant <= last; ++variant)
        variants.push_back(variant);
    return variants;
}

std::string commandList(const CommandTable &table)
{
    std::string list;
    for (const Command &command : table) {
        if (!list.empty())
            list += ", ";
        list += std::string(command.caption) + " (" + std::string(command.consoleName) + ")";
    }
    return list;
}

std::string helpText(const CommandTable &table)
{
    std::string text = "Usage: cryptolab [OPTION]... COMMAND...\n"
                       "Print the step-by-step protocols of the worked examples of the\n"
                       "cryptolab window, one for each COMMAND, in order, from a fresh start\n"
                       "of its random generator: the same lines that the window's buttons\n"
                       "append to its log.\n"
                       "\n"
                       "Commands (a button's caption or its name; Latin letters in any case):\n";
    // Built from the table, so a new command shows up here by itself.
    for (const Command &command : table) {
        text += "  " + std::string(command.caption) + ", " + std::string(command.consoleName) + "\n"
                + "      " + std::string(command.summary) + "\n";
    }
    text += "\n"
            "Options:\n"
            "  --encoding=NAME     utf-8 (the default) or cp1251, the Windows-1251 bytes\n"
            "  --crlf              end every line with CR LF, as the window holds it\n"
            "  --variant=N         work the commands for variant N instead of "
            + std::to_string(studentVariant) + ";\n"
            "                      N from " + variantRangeText() + ", beyond which the RSA formulas\n"
            "                      leave 32 bits\n"
            "  --variants=FROM-TO  every variant from FROM to TO, each from a fresh start\n"
            "                      and headed by a line naming it; a repeated --variant\n"
            "                      does the same\n"
            "  --help              display this help and exit\n"
            "  --version           output version information and exit\n"
            "\n"
            "Exit status: 0 if all is well, 1 if a command failed or the output could\n"
            "not be written, 2 if the command line is wrong.\n";
    return text;
}

// The options that take a value, as "--name value" or "--name=value": each
// checks its value and records it in the request.
using Failure = std::optional<UsageError>;

// Only the spellings listed match, so "Utf-8" is unknown. Each use overwrites the setting: the
// last --encoding counts.
Failure applyEncoding(ConsoleRequest &request, std::string_view name)
{
    for (const std::string_view utf8 : {"utf-8", "utf8", "UTF-8", "UTF8"}) {
        if (name == utf8) {
            request.windows1251 = false;
            return {};
        }
    }
    for (const std::string_view cp1251 : {"cp1251", "CP1251", "windows-1251", "Windows-1251"}) {
        if (name == cp1251) {
            request.windows1251 = true;
            return {};
        }
    }
    return UsageError{"unknown encoding '" + std::string(name) + "'; the encodings are utf-8 and cp1251"};
}

Failure applyVariant(ConsoleRequest &request, std::string_view text)
{
    const auto variant = parseVariant(text);
    if (const auto *error = std::get_if<UsageError>(&variant))
        return *error;
    // Added rather than replaced, so repeated options pile up in the order given, duplicates
    // included.
    request.variants.push_back(std::get<std::int32_t>(variant));
    return {};
}

Failure applyVariantRange(ConsoleRequest &request, std::string_view text)
{
    const auto variants = parseVariantRange(text);
    if (const auto *error = std::get_if<UsageError>(&variants))
        return *error;
    const auto &range = std::get<std::vector<std::int32_t>>(variants);
    // Joins what earlier options gave: "--variant=3 --variants=1-2" works 3, 1, 2.
    request.variants.insert(request.variants.end(), range.begin(), range.end());
    return {};
}

struct ValueOption {
    std::string_view name;
    std::string_view values; // what the value may be, for the message when it is missing
    Failure (*apply)(ConsoleRequest &request, std::string_view value);
};

// A row here is all the parser needs to accept an option. The help text and the message for an
// unknown option list the options in their own words and have to be changed along with it.
constexpr ValueOption valueOptions[] = {
    {"--encoding", "utf-8 or cp1251", applyEncoding},
    {"--variant", "a variant number", applyVariant},
    {"--variants", "a range of variants FROM-TO", applyVariantRange},
};

// Messages go out whole and at once; a failure to write one cannot be
// reported anywhere.
void writeMessage(std::FILE *err, std::string_view message)
{
    // Joined first, so that the message goes out in a single fwrite.
    const std::string line = std::string(programName) + ": " + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
    std::fflush(err);
}

} // namespace

std::string variantHeading(std::int32_t variant)
{
    return "===== Вариант " + std::to_string(variant) + " =====";
}

// Goes through the arguments twice: first for --help and --version alone, then in order for
// everything else, ending at the first mistake with its message.
std::variant<ConsoleRequest, UsageError> parseConsoleArguments(const CommandTable &table,
                                                               std::span<const std::string_view> args)
{
    ConsoleRequest request;
    // As in GNU programs, --help and --version win wherever they stand
    // among the options.
    for (const std::string_view arg : args) {
        // What follows "--" is a command name, even "--help".
        if (arg == "--")
            break;
        // Returning here leaves the other arguments unchecked, so a mistake among them goes
        // unreported. The word wins even where it would be an option's value, as in "--encoding
        // --help".
        if (arg == "--help" || arg == "--version") {
            request.action = arg == "--help" ? ConsoleRequest::Action::Help : ConsoleRequest::Action::Version;
            return request;
        }
    }

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is looked up as a command like any other word, and so is everything after
        // "--".
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            const Command *command = findCommand(table, arg);
            if (!command)
                return UsageError{"unknown command '" + std::string(arg) + "'; the commands are "
                                  + commandList(table)};
            // Kept in the order given; a command named twice runs twice.
            request.commands.push_back(command);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--crlf") {
            request.crlf = true;
            continue;
        }

        const std::size_t equals = arg.find('=');
        // Without an equals sign, equals is npos and substr takes the whole argument.
        const std::string_view name = arg.substr(0, equals);
        const auto option = std::find_if(std::begin(valueOptions), std::end(valueOptions),
                                         [name](const ValueOption &o) { return o.name == name; });
        // Also reached by "--crlf=yes", as --crlf is matched only when it stands alone.
        if (option == std::end(valueOptions))
            return UsageError{"unknown option '" + std::string(arg)
                              + "'; the options are --encoding, --variant, --variants, --crlf, --help and --version"};
        std::string_view value;
        if (equals != std::string_view::npos) {
            // May be empty, as in "--variant="; each apply function refuses an empty value.
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it starts with, so that "--variant -3" reads -3
            // as the value; ++i keeps the loop from seeing it again.
            value = args[++i];
        } else {
            return UsageError{"option '" + std::string(name) + "' needs a value: " + std::string(option->values)};
        }

        if (const Failure failure = option->apply(request, value))
            return *failure;
    }
    // Checked last, so a wrong option is reported before a missing command.
    if (request.commands.empty())
        return UsageError{"no command given; the commands are " + commandList(table)
                          + " (see 'cryptolab --help')"};
    return request;
}

int runConsole(const CommandTable &table, std::span<const std::string_view> args, std::FILE *stdOut,
               std::FILE *err, void (*prepareOutput)(bool windows1251))
{
    const auto parsed = parseConsoleArguments(table, args);
    if (const auto *error = std::get_if<UsageError>(&parsed)) {
        writeMessage(err, error->message);
        // Leaves before prepareOutput is called or anything is written to stdOut.
        return 2;
    }
    const ConsoleRequest &request = std::get<ConsoleRequest>(parsed);
    // Optional, and called before the first byte of output, as it is told which encoding that will
    // have.
    if (prepareOutput)
        prepareOutput(request.windows1251);

    Output out(stdOut);
    int status = 0;
    switch (request.action) {
    case ConsoleRequest::Action::Help:
        out.write(helpText(table));
        break;
    case ConsoleRequest::Action::Version:
        out.write(std::string(programName) + " " + std::string(version) + "\n");
        break;
    case ConsoleRequest::Action::Run: {
        StreamLog log(out, request.windows1251, request.crlf);
        const std::vector<std::int32_t> variants =
            request.variants.empty() ? std::vector<std::int32_t>{studentVariant} : request.variants;
        for (const std::int32_t variant : variants) {
            // A single variant gets no heading, so its output is the protocol lines alone.
            if (variants.size() > 1)
                log.add(variantHeading(variant));
            // Each variant as its own start of the program.
            Generator generator;
            // The commands of one variant share the generator: each draws on from the state the
            // one before left, so their order affects the numbers.
            for (const Command *command : request.commands) {
                try {
                    command->run(log, generator, variant);
                } catch (const std::exception &error) {
                    // The lines before the error stay; the message follows them.
                    out.flush();
                    writeMessage(err, errorReportText(error.what()));
                    // Remembered while the remaining commands and variants still run.
                    status = 1;
                }
            }
        }
        break;
    }
    }

    // Output is buffered, so success is known only after this last flush. A write error gives 1
    // for the help and the version too.
    if (const int error = out.finish()) {
        writeMessage(err, std::string("write error: ") + std::strerror(error));
        return 1;
    }
    return status;
}
