/*
 * Holds the table of commands and turns what a user types into a command or a variant number.
 * findCommand and parseVariant check the input, and runCommand then runs the command found, with
 * explanations if asked. Failures come back as nullptr or a UsageError, not as exceptions of their
 * own.
 */
#include "Commands.h"

#include "Protocols.h"

#include "des/Des.h"
#include "pubkey/ElGamal.h"
#include "pubkey/Rsa.h"
#include "text/Ascii.h"
#include "text/Quoted.h"
#include "text/Translate.h"

#include <algorithm>
#include <charconv>

namespace {

// The lambdas give the demonstrations one signature: DES leaves the generator alone, and ElGamal
// ignores the variant.
constexpr CommandTable commands = {{
    {"DES", "des", N_("the toy DES cipher on a 32-bit block"), desProtocolLines,
     [](Log &log, Generator &, std::int32_t variant) { desDemonstration(log, variant); }, &desTraits,
     [](const Generator &, std::int32_t variant) { return explainDes(variant); }},
    {"RSA", "rsa", N_("setting up an RSA key pair"), rsaProtocolLines,
     [](Log &log, Generator &generator, std::int32_t variant) {
         rsaDemonstration(log, generator, variant);
     },
     &rsaTraits, [](const Generator &generator, std::int32_t variant) { return explainRsa(variant, generator); }},
    {"Эль-Гаммаля", "elgamal", N_("choosing the ElGamal numbers"), elGamalProtocolLines,
     [](Log &log, Generator &generator, std::int32_t) {
         elGamalDemonstration(log, generator);
     },
     &elGamalTraits, [](const Generator &generator, std::int32_t) { return explainElGamal(generator); }},
}};

} // namespace

const CommandTable &programCommands()
{
    return commands;
}

void runCommand(const Command &command, Log &log, Generator &generator, std::int32_t variant, bool explained)
{
    if (!explained || !command.explain) {
        command.run(log, generator, variant);
        return;
    }
    // explain must come before run: it reads the generator in the state the run starts from, and
    // the run may advance it.
    const Explanation explanation = command.explain(generator, variant);
    ExplainingLog explaining(log, explanation);
    command.run(explaining, generator, variant);
}

const Command *findCommand(const CommandTable &table, std::string_view name)
{
    // The result points into the table passed in, so that table must outlive it.
    const auto it = std::find_if(table.begin(), table.end(), [name](const Command &command) {
        return equalIgnoringLatinCase(name, command.caption)
               || equalIgnoringLatinCase(name, command.consoleName);
    });
    return it == table.end() ? nullptr : &*it;
}

std::string variantRangeText()
{
    return fill(tr("{1} to {2}"), {std::to_string(smallestVariant), std::to_string(largestVariant)});
}

bool isVariantNumber(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // A lone "-" fails as it leaves no digits; "+5", " 5" and "--5" fail on their first character
    // that is no digit.
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

std::variant<std::int32_t, UsageError> parseVariant(std::string_view text)
{
    if (!isVariantNumber(text))
        return UsageError{fill(tr("{1} is not a variant number"), {quoted(text)})};
    std::int64_t value = 0;
    // The whole text is known to be a number, so stop needs no check. "99999999999" fits 64 bits
    // and fails the range test; a number too long even for 64 bits leaves value at 0, so error
    // must be tested as well.
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value < smallestVariant || value > largestVariant)
        return UsageError{fill(tr("variant {1} is out of range: the variants are {2}"), {text, variantRangeText()})};
    return static_cast<std::int32_t>(value);
}

std::string commandList(const CommandTable &commands)
{
    std::string list;
    for (const Command &command : commands) {
        if (!list.empty())
            list += ", ";
        list += std::string(command.caption) + " (" + std::string(command.consoleName) + ")";
    }
    return list;
}
