// The checker as a property: random reports of random variants and click
// orders, each edited once by a class of edit that students or word
// processors make. A harmful edit never leaves a report right; a harmless
// one never makes it wrong. bench/ runs thousands a class and prints how
// many findings each edit gives and where.

#include "Edits.h"
#include "check/Check.h"
#include "commands/Commands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr int reportsPerClass = 150;

} // namespace

TEST(Edits, HarmfulNeverRightHarmlessNeverWrong)
{
    const ReportChecker checker(programCommands());
    for (const EditClass &edit : editClasses()) {
        int tried = 0, failed = 0;
        std::string example;
        for (std::uint32_t seed = 0; tried < reportsPerClass && seed < 10 * reportsPerClass; ++seed) {
            std::mt19937 random(seed);
            EditedReport report = randomReport(random);
            if (!edit.apply(report, random))
                continue;
            ++tried;
            CheckOptions options;
            options.studentVariant = report.variant;
            const ReportCheck check = checker.check(report.text(), options);
            const bool right = check.trouble.empty() && check.problems() == 0;
            if (right == edit.harmful) {
                ++failed;
                if (example.empty()) {
                    example = "seed " + std::to_string(seed) + ":\n" + report.text() + "\nfindings:\n";
                    for (const Finding &finding : check.findings)
                        example += std::to_string(finding.line) + ": " + finding.text + "\n";
                    example += check.trouble;
                }
            }
        }
        EXPECT_GT(tried, reportsPerClass / 2) << edit.name;
        EXPECT_EQ(failed, 0) << edit.name << (edit.harmful ? ": called right" : ": called wrong") << ", first "
                             << example.substr(0, 6000);
    }
}
