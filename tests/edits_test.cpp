// The checker as a property: random reports of random variants and click
// orders, each edited once by a class of edit that students or word
// processors make. A harmful edit never leaves a report right; a harmless
// one never makes it wrong. bench/ runs thousands a class and prints how
// many findings each edit gives and where.

#include "Edits.h"
#include "check/Check.h"
#include "commands/Commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int reportsPerClass = 150;

// The lines an edit changed, as "-" and "+" lines after the first line
// where the two differ, the rest from where they are the same again.
std::string difference(const std::vector<std::string> &before, const std::vector<std::string> &after)
{
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head
           && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    std::string shown = "at line " + std::to_string(head + 1) + ":\n";
    for (std::size_t k = head; k + tail < before.size(); ++k)
        shown += "- " + before[k] + "\n";
    for (std::size_t k = head; k + tail < after.size(); ++k)
        shown += "+ " + after[k] + "\n";
    return shown;
}

} // namespace

TEST(Edits, HarmfulNeverRightHarmlessNeverWrong)
{
    const ReportChecker checker(programCommands());
    for (const EditClass &edit : editClasses()) {
        int tried = 0, failed = 0;
        std::string example;
        for (std::uint32_t seed = 0; tried < reportsPerClass && seed < 10 * reportsPerClass; ++seed) {
            const std::optional<EditedCheck> edited = checkedEdit(checker, edit, seed);
            if (!edited)
                continue;
            ++tried;
            if (edited->right() != edit.harmful)
                continue;
            ++failed;
            if (!example.empty())
                continue;
            // The first report of each class that fails, as a file to check by hand.
            if (const char *dump = std::getenv("CRYPTOLAB_EDITS_DUMP"))
                std::ofstream(std::string(dump) + "/" + std::string(edit.name) + ".txt", std::ios::binary)
                    << edited->report.text();
            example = "seed " + std::to_string(seed) + (edited->report.variantGiven ? ", the variant given" : "")
                      + ", the edit:\n" + difference(edited->original, edited->report.lines) + "findings:\n";
            for (const Finding &finding : edited->check.findings)
                example += std::to_string(finding.line) + ": " + finding.text + "\n";
            example += edited->check.trouble;
        }
        EXPECT_GT(tried, reportsPerClass / 2) << edit.name;
        EXPECT_EQ(failed, 0) << edit.name << (edit.harmful ? ": called right" : ": called wrong") << ", first "
                             << example.substr(0, 6000);
    }
}
