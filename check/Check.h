#pragma once

#include "ReportText.h"
#include "commands/Commands.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checking a student's report: the log copied out of the window or saved
// from it, with the protocols in the student's own click order, maybe with a
// title, a name and notes around them. Numbers are graded, words are not: a
// wrong number, a missing or an added line is a problem; other words, an
// empty line more or less, a line broken in two or two joined, is a note.

// Where a report's text comes from: a text file as the student saved it; a
// word processor's document, whose text is UTF-8 whatever the encoding asked
// for; or the words of laid-out pages (a PDF), whose blanks, empty lines and
// breaks are the page's layout and tell nothing of the student's work.
enum class ReportSource { Text, Document, PageLayout };

struct CheckOptions {
    // The student's own variant, when the teacher knows it (--variant, a
    // roster); else it is read from a title line such as "Вариант 97".
    std::optional<std::int32_t> studentVariant;
    ReportEncoding encoding = ReportEncoding::Detect;
    ReportSource source = ReportSource::Text;
    // The commands whose protocols a report must hold.
    std::vector<const Command *> required;
    // Where the teacher gives the student's variant, for the note that asks
    // for it: the console's options, or the page's field.
    enum class VariantGiven { ByOption, ByField } variantGiven = VariantGiven::ByOption;
};

// One thing found in a report at a line, counted from 1 as an editor counts
// them; line 0 for the report as a whole. A note tells the teacher something
// that does not make the report wrong; one for the teacher alone (a copy
// suspected, a roster's row) is kept out of what the student reads.
struct Finding {
    std::size_t line;
    bool note;
    std::string text;
    // Where in a protocol, as a student finds it without the report's line
    // numbers: "RSA, Kc", "DES, line 12 of the protocol"; empty elsewhere.
    std::string place = {};
    // The text without the protocol's expected values, for a comment that
    // must not give them away; empty when the text holds none.
    std::string withoutAnswer = {};
};

// A variant as the protocols show it: whole, or modulo 256 when only DES
// shows it.
struct ShownVariant {
    std::int32_t variant;
    std::int32_t modulus; // 0: whole
};

struct ReportCheck {
    // When not empty, the report could not be checked, for this reason, and
    // there is nothing else.
    std::string trouble;
    std::vector<Finding> findings; // in the order of their lines
    std::optional<std::int32_t> studentVariant; // given, or read from the report's title
    std::optional<ShownVariant> variant;        // what the protocols show
    std::vector<const Command *> protocols;     // in the report's order
    std::vector<std::size_t> protocolProblems;  // of each of them, at its lines or beside it
    // The same for two reports whose protocols are the same text; 0 when
    // every protocol is one the variant does not change (ElGamal's).
    std::uint64_t fingerprint = 0;

    std::size_t problems() const;
    // Whether the protocols are of another variant than the student's.
    bool otherVariant() const;
    std::size_t notes() const { return findings.size() - problems(); }
    // "right", "right, 1 note", "3 problems", ..., with more notes than
    // the findings' (those a group's grading adds) counted too.
    std::string verdict(std::size_t moreNotes = 0) const;
    // The protocols in order, a run of more than two counted: "DES RSA",
    // "DES (10000 clicks)".
    std::string clickOrder() const;
    // "variant 104, DES RSA Эль-Гаммаля"
    std::string summary() const;
};

// Checks reports against what the program prints for their variant and
// click order from a fresh start; made once for many reports, since it
// works out what the table's protocols look like and remembers what it
// learns of their lines from report to report (so one checker serves one
// thread).
class ReportChecker {
public:
    explicit ReportChecker(const CommandTable &table);
    ~ReportChecker();
    ReportChecker(const ReportChecker &) = delete;
    ReportChecker &operator=(const ReportChecker &) = delete;

    ReportCheck check(std::string_view bytes, const CheckOptions &options) const;

private:
    struct Templates;
    std::unique_ptr<const Templates> templates_;
};

// Checks the bytes of one report.
ReportCheck checkReport(const CommandTable &table, std::string_view bytes, const CheckOptions &options);

// A note's text, "note: " and what it says, in the user's language.
std::string noteText(std::string_view text);

// "wrong line: expected 'E', found 'F'", with ": why" when there is a reason.
std::string wrongLine(std::string_view expected, std::string_view found, std::string_view why);
