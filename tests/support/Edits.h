#pragma once

#include "check/Check.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Reports as students make them, and the edits that students and word
// processors make to them, each labelled harmful (the report must never be
// called right) or harmless (it must stay right, with notes at most): the
// checker tried as a property over random variants and click orders, not
// on a few examples.

// A report: a title naming the variant, then one or more clicks of the
// window's commands in a random order, from a fresh start.
struct Command;

struct EditedReport {
    std::int32_t variant;
    std::vector<std::string> lines;
    // The clicks it was made of, each with its protocol's lines [begin,
    // end): where the edits that work on a protocol find it.
    struct Click {
        const Command *command;
        std::size_t begin, end;
    };
    std::vector<Click> clicks;
    // The line an edit made or changed (counted from 1), where one problem
    // is expected; empty where the edit has no one line (a line deleted is
    // at the line after it, then the one before).
    std::optional<std::size_t> editedLine;
    // How the file holds the lines: a byte-order mark, Windows-1251 bytes,
    // the last line without its line end.
    bool byteOrderMark = false;
    bool windows1251 = false;
    bool lastLineEnded = true;
    // Whether the checker is told the student's variant (a roster), or reads
    // it from the title.
    bool variantGiven = true;

    std::string text() const;
};

EditedReport randomReport(std::mt19937 &random);

struct EditClass {
    std::string_view name;
    bool harmful;
    // Edits the report; false when it has nothing this edit applies to.
    bool (*apply)(EditedReport &report, std::mt19937 &random);
};

const std::vector<EditClass> &editClasses();

// The report of a seed, edited by a class and checked (the student's
// variant given, or read from the title, as the report says); nothing
// where the edit finds nothing to apply to.
struct EditedCheck {
    EditedReport report;
    std::vector<std::string> original; // the lines before the edit
    ReportCheck check;

    bool right() const { return check.trouble.empty() && check.problems() == 0; }
};
std::optional<EditedCheck> checkedEdit(const ReportChecker &checker, const EditClass &edit, std::uint32_t seed);
