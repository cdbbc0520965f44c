/*
 * Checks the console front end from both ends: argument lists must parse into either a request or
 * a usage error, and a run must put the expected text on the output and error streams with the
 * right exit status. The parsing tests go through one helper that binds the program's command
 * table, and look at the variant it returns. The run tests pass temporary files as the two streams
 * and read them back. A separate test feeds what the commands log through the Windows-1251
 * conversion.
 */
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"
#include "commands/Commands.h"
#include "console/Console.h"
#include "text/ErrorReport.h"
#include "text/Ascii.h"
#include "text/Quoted.h"
#include "text/Windows1251.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(Windows1251, EveryTextOfTheProgramConverts)
{
    // One log and one generator serve all 50 rounds, so the conversion check sees what the
    // commands print on repeated runs, not just on a first one.
    VectorLog log;
    Generator generator;
    for (int click = 0; click < 50; ++click)
        for (const Command &command : programCommands())
            command.run(log, generator, defaultVariant);
    // Captions, console names, the error text and the variant heading are added by hand, so they
    // are checked whether or not a run logs them.
    for (const Command &command : programCommands()) {
        log.add(command.caption);
        log.add(command.consoleName);
    }
    log.add(errorReportText("Division by zero"));
    log.add(variantHeading(smallestVariant));
    for (const std::string &line : log.lines)
        EXPECT_TRUE(toWindows1251(line).has_value()) << line;
}

// The arguments are views, so their text must outlive the call; the tests pass string literals,
// which last for the whole program.
std::variant<ConsoleRequest, UsageError> parse(std::vector<std::string_view> args)
{
    return parseConsoleArguments(programCommands(), args);
}

// The variants a request works for, one after the other.
std::vector<std::int32_t> variantsOf(const std::variant<ConsoleRequest, UsageError> &parsed)
{
    // Both ends of a range count, and order and repeats are kept: ranges 7-7 and 9242-9242 give 7,
    // 9242. If parsing failed, std::get throws and the calling test fails.
    std::vector<std::int32_t> variants;
    for (const VariantRange &range : std::get<ConsoleRequest>(parsed).variants)
        for (std::int32_t variant = range.first; variant <= range.last; ++variant)
            variants.push_back(variant);
    return variants;
}

TEST(ConsoleArguments, AcceptedForms)
{
    // Expected commands are addresses inside this table, while parse() calls programCommands()
    // again, so the comparison holds only if each call refers to the same table object.
    const CommandTable &table = programCommands();
    struct Case {
        std::vector<std::string_view> args;
        bool windows1251, crlf;
        std::vector<const Command *> commands;
    };
    // Together the rows fix that names match in any case and keep the order typed, that options
    // may follow names, that a later --encoding overrides an earlier one, and that "--" may
    // precede the names.
    const Case cases[] = {
        {{"DES"}, false, false, {&table[0]}},
        {{"rsa", "ELGAMAL", "des"}, false, false, {&table[1], &table[2], &table[0]}},
        {{"--encoding", "cp1251", "Эль-Гаммаля"}, true, false, {&table[2]}},
        {{"--encoding=cp1251", "--encoding=utf-8", "RSA"}, false, false, {&table[1]}},
        {{"--crlf", "des", "--encoding=windows-1251"}, true, true, {&table[0]}},
        {{"--", "des"}, false, false, {&table[0]}},
        {{"--variant", "7", "des"}, false, false, {&table[0]}},
        {{"--variants=1-3", "--variant=-42", "rsa"}, false, false, {&table[1]}},
    };
    for (const Case &c : cases) {
        const auto parsed = parse(c.args);
        // The message after << is evaluated only when the assertion fails, so std::get<UsageError>
        // does not throw for a parsed request.
        ASSERT_TRUE(std::holds_alternative<ConsoleRequest>(parsed)) << std::get<UsageError>(parsed).message;
        const ConsoleRequest &request = std::get<ConsoleRequest>(parsed);
        EXPECT_EQ(request.action, ConsoleRequest::Action::Run);
        EXPECT_EQ(request.windows1251, c.windows1251);
        EXPECT_EQ(request.crlf, c.crlf);
        EXPECT_EQ(request.commands, c.commands);
    }
    // With no variant option the list stays empty; the parser does not fill in the default.
    EXPECT_EQ(variantsOf(parse({"des"})), std::vector<std::int32_t>{});
    EXPECT_EQ(variantsOf(parse({"--variant", "7", "des", "--variant=9242"})),
              (std::vector<std::int32_t>{7, 9242}));
    // A leading minus is a sign and the next one separates: "-2-1" runs from -2 to 1, and "5-5" is
    // the single variant 5.
    EXPECT_EQ(variantsOf(parse({"--variants=-2-1", "--variants", "5-5", "des"})),
              (std::vector<std::int32_t>{-2, -1, 0, 1, 5}));
    EXPECT_EQ(std::get<ConsoleRequest>(parse({"--help", "nonsense"})).action, ConsoleRequest::Action::Help);
    // Help wins even over errors that stand before it, so the parser must not give up at the first
    // bad argument.
    EXPECT_EQ(std::get<ConsoleRequest>(parse({"nonsense", "--bad", "--help"})).action,
              ConsoleRequest::Action::Help);
    EXPECT_EQ(std::get<ConsoleRequest>(parse({"des", "--version"})).action, ConsoleRequest::Action::Version);
}

TEST(ConsoleArguments, ErrorsNameWhatWasWrong)
{
    // Malformed and out-of-range values are told apart: "10x" is not a number, while -43 is a
    // number just below the lowest variant, -42. Most rows include a valid command, so the
    // complaint is about the other argument.
    const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
        {{}, "no command given"},
        {{"--crlf"}, "no command given"},
        {{"aes"}, "unknown command 'aes'"},
        {{""}, "unknown command ''"},
        {{"des", "-"}, "unknown command '-'"},
        {{"--", "--crlf"}, "unknown command '--crlf'"},
        {{"--verbose", "des"}, "unknown option '--verbose'"},
        {{"-x"}, "unknown option '-x'"},
        {{"des", "--encoding"}, "option '--encoding' needs a value"},
        {{"--encoding=koi8-r", "des"}, "unknown encoding 'koi8-r'"},
        {{"--encoding", "", "des"}, "unknown encoding ''"},
        {{"--variant", "9243", "des"}, "variant 9243 is out of range: the variants are -42 to 9242"},
        {{"--variant=-43", "des"}, "variant -43 is out of range"},
        {{"--variant=10x", "des"}, "'10x' is not a variant number"},
        {{"--variant=", "des"}, "'' is not a variant number"},
        {{"--variant= 7", "des"}, "' 7' is not a variant number"},
        {{"des", "--variant"}, "option '--variant' needs a value: a variant number"},
        {{"--variants=5-3", "des"}, "the range of variants '5-3' is empty"},
        {{"--variants=5", "des"}, "'5' is not a range of variants FROM-TO"},
        {{"--variants=1-9999", "des"}, "variant 9999 is out of range"},
        {{"--variants", "-", "des"}, "'-' is not a range of variants FROM-TO"},
        {{"--crlf=yes", "des"}, "unknown option '--crlf=yes'"},
        {{"des", "bogus"}, "unknown command 'bogus'"},
        {{"--", "--help"}, "unknown command '--help'"},
        // An option's value is its value, whatever it looks like.
        {{"--variant", "--help", "des"}, "'--help' is not a variant number"},
        {{"--variant", "--crlf", "des"}, "'--crlf' is not a variant number"},
        {{"--encoding", "--version", "des"}, "unknown encoding '--version'"},
        // Any string of digits outside the range is out of range.
        {{"--variant=99999999999999999999999", "des"}, "variant 99999999999999999999999 is out of range"},
        {{"--variant=-99999999999999999999999", "des"}, "variant -99999999999999999999999 is out of range"},
        {{"--variant=--5", "des"}, "'--5' is not a variant number"},
        {{"--variant=+5", "des"}, "'+5' is not a variant number"},
        {{"--encoding=utf-16", "des"}, "unknown encoding 'utf-16'"},
    };
    for (const auto &[args, start] : cases) {
        const auto parsed = parse(args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << start;
        // Only the start is compared, so a row may leave off the tail, as the one for -43 does
        // with the list of allowed variants.
        EXPECT_TRUE(std::get<UsageError>(parsed).message.starts_with(start))
            << std::get<UsageError>(parsed).message;
    }
}

TEST(ConsoleArguments, EncodingsGoByTheirIconvNamesInAnyCase)
{
    // UTF-8 is also what a request has without the option, so the flag alone proves little here; a
    // rejected name shows up as std::get throwing.
    for (const std::string_view name : {"utf-8", "UTF-8", "utf8", "UTF8", "Utf-8"})
        EXPECT_FALSE(std::get<ConsoleRequest>(parse({"--encoding", name, "des"})).windows1251) << name;
    for (const std::string_view name : {"cp1251", "CP1251", "windows-1251", "WINDOWS-1251", "ms-cyrl", "MS-CYRL"})
        EXPECT_TRUE(std::get<ConsoleRequest>(parse({"--encoding", name, "des"})).windows1251) << name;
}

TEST(ConsoleArguments, ManyRangesCostNoMoreThanTheirArguments)
{
    // 60,000 whole ranges: 555 million variants, held as 60,000 pairs.
    std::vector<std::string_view> args(60000, "--variants=-42-9242");
    args.push_back("des");
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<ConsoleRequest>(parsed));
    // Identical ranges are neither merged nor dropped.
    EXPECT_EQ(std::get<ConsoleRequest>(parsed).variants.size(), 60000u);
    // One range holds 9242 - (-42) + 1 = 9285 variants, and repeats count each time.
    EXPECT_EQ(std::get<ConsoleRequest>(parsed).variantCount(), 60000LL * 9285);
    // The bad option comes last, after all the ranges, and must still turn the whole result into
    // an error.
    args.push_back("--bad");
    EXPECT_TRUE(std::holds_alternative<UsageError>(parse(args)));
}

std::string contents(std::FILE *file)
{
    // Writing leaves the position at the end, and C requires a repositioning call between writing
    // and reading the same stream.
    std::rewind(file);
    std::string text;
    // c is an int so that EOF stays distinct from the byte 0xFF.
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(Console, SeveralVariantsEachStartAfreshUnderAHeading)
{
    const auto run = [](std::vector<std::string_view> args) {
        std::FILE *out = std::tmpfile();
        std::FILE *err = std::tmpfile();
        EXPECT_EQ(runConsole(programCommands(), args, {out, err}), 0);
        EXPECT_EQ(contents(err), "");
        // Read before closing, since a tmpfile is deleted when it is closed.
        const std::string text = contents(out);
        std::fclose(out);
        std::fclose(err);
        return text;
    };
    const std::string alone = run({"rsa", "elgamal"});
    // Naming a single variant adds no heading, and 104 gives the same text as naming none.
    EXPECT_EQ(run({"--variant=104", "rsa", "elgamal"}), alone);
    EXPECT_EQ(run({"--variants", "104-104", "rsa", "elgamal"}), alone);
    // A repeated variant runs twice with identical output, so nothing the first pass drew or
    // computed carries over into the second.
    EXPECT_EQ(run({"--variant=104", "--variant=104", "rsa", "elgamal"}),
              "===== Вариант 104 =====\n" + alone + "===== Вариант 104 =====\n" + alone);
    // The text for 104 must match the lone run even after 103 has run before it.
    const std::string both = run({"--variants=103-104", "rsa", "elgamal"});
    EXPECT_TRUE(both.starts_with("===== Вариант 103 =====\nL=103\n")) << both;
    EXPECT_TRUE(both.ends_with("===== Вариант 104 =====\n" + alone)) << both;
}

TEST(Console, AnErrorKeepsTheLinesBeforeItAndLaterCommandsRun)
{
    // A table of its own makes the output predictable and lets the middle command fail after it
    // has already logged a line.
    const CommandTable table = {{
        {"DES", "des", "", 1, [](Log &log, Generator &, std::int32_t) { log.add("des"); }},
        {"RSA", "rsa", "", 1,
         [](Log &log, Generator &, std::int32_t) {
             log.add("before");
             throw DivisionByZero();
         }},
        {"Эль-Гаммаля", "elgamal", "", 1, [](Log &log, Generator &, std::int32_t) { log.add("elgamal"); }},
    }};
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    // Stops here if a temporary file could not be created, before a null stream reaches
    // runConsole.
    ASSERT_TRUE(out && err);
    const std::vector<std::string_view> args = {"des", "rsa", "elgamal"};
    // One failed command makes the status 1, although the command after it succeeds.
    EXPECT_EQ(runConsole(table, args, {out, err}), 1);
    EXPECT_EQ(contents(out), "des\nbefore\nelgamal\n");
    EXPECT_EQ(contents(err), "cryptolab: Division by zero.\n");
    std::fclose(out);
    std::fclose(err);
}

} // namespace
