#pragma once

#include "Protocol.h"
#include "explain/Explanation.h"
#include "pubkey/Rsa.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

class Generator;
class Log;

// The variant the window works for when none is given, a student's: group
// number times 8 plus the place in the group's list.
inline constexpr std::int32_t defaultVariant = 104;

// The variants the examples can be worked for: the range around the
// student's in which the RSA example's formulas do not wrap (DES takes the
// variant as a byte and ElGamal does not use it).
inline constexpr std::int32_t smallestVariant = [] {
    std::int32_t L = defaultVariant;
    while (rsaFormulasFit(std::int64_t{L} - 1))
        --L;
    return L;
}();
inline constexpr std::int32_t largestVariant = [] {
    std::int32_t L = defaultVariant;
    while (rsaFormulasFit(std::int64_t{L} + 1))
        ++L;
    return L;
}();

// The range as messages name it: "FIRST to LAST".
std::string variantRangeText();

// A command line that cannot be run; the message names what was wrong and
// what is accepted.
struct UsageError {
    std::string message;
};

// Whether text is written as a variant number is: an optional minus sign and
// decimal digits, nothing around them; in the range or not.
bool isVariantNumber(std::string_view text);

// A variant number as a command line gives it (see isVariantNumber). Any
// such number outside the range, however long, is out of range.
std::variant<std::int32_t, UsageError> parseVariant(std::string_view text);

// The variants from first to last, first <= last.
struct VariantRange {
    std::int32_t first;
    std::int32_t last;
};

// One worked example the program offers: a button of the window and a
// command of the console, both made from this table.
struct Command {
    std::string_view caption;     // the button's caption, UTF-8
    std::string_view consoleName; // the name the console accepts besides the caption
    std::string_view summary;     // what it shows, for the console's help
    std::size_t lines;            // the number of lines one run appends
    // Appends the protocol for the variant; the public-key examples draw from
    // the generator.
    void (*run)(Log &log, Generator &generator, std::int32_t variant);
    // What a checker of reports must know of the protocol; none for a
    // command whose protocols are not checked.
    const ProtocolTraits *traits = nullptr;
    // How each number of the protocol that run appends for the variant
    // follows, the generator as the run will find it; none for a command
    // without explanations.
    Explanation (*explain)(const Generator &generator, std::int32_t variant) = nullptr;
};

// Runs the command as its run does; explained, each protocol line is
// followed by the lines that explain it (explain/Explanation.h).
void runCommand(const Command &command, Log &log, Generator &generator, std::int32_t variant, bool explained);

using CommandTable = std::array<Command, 3>;

// DES, RSA and ElGamal, in the order of the window's buttons.
const CommandTable &programCommands();

// The command whose caption or console name is name, Latin letters compared
// without case; nullptr when there is none.
const Command *findCommand(const CommandTable &commands, std::string_view name);

// The commands as messages name them: "DES (des), RSA (rsa), ...".
std::string commandList(const CommandTable &commands);
