// The checker over random reports edited as students and word processors
// edit them, a class of edit at a time (tests/support/Edits.h): how many
// reports of each class are misjudged, how many problems one edit gives
// and whether the one problem stands at the edited line.
//   edits_bench [REPORTS-A-CLASS [CLASS]]   (default 1000; with CLASS, the
//   first of its reports misjudged, else the first whose edit is not one
//   problem at its line, and its findings)

#include "Edits.h"
#include "check/Check.h"
#include "commands/Commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char **argv)
{
    const int perClass = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string shown = argc > 2 ? argv[2] : "";
    const ReportChecker checker(programCommands());
    std::printf("%-34s %8s %7s %7s %9s %9s\n", "edit", "reports", "wrong", "findings", "one at", "ms");
    std::printf("%-34s %8s %7s %7s %9s %9s\n", "", "", "verdict", "an edit", "its line", "");
    int misjudged = 0;
    std::string example;
    for (const EditClass &edit : editClasses()) {
        const auto start = std::chrono::steady_clock::now();
        int tried = 0, wrongVerdicts = 0, located = 0, atLine = 0;
        std::size_t problems = 0;
        for (std::uint32_t seed = 0; tried < perClass && seed < 10U * static_cast<std::uint32_t>(perClass); ++seed) {
            const std::optional<EditedCheck> edited = checkedEdit(checker, edit, seed);
            if (!edited)
                continue;
            ++tried;
            const ReportCheck &check = edited->check;
            wrongVerdicts += edited->right() == edit.harmful ? 1 : 0;
            problems += check.problems();
            const std::optional<std::size_t> line = edited->report.editedLine;
            const bool oneAtLine = line && check.problems() == 1
                                   && std::any_of(check.findings.begin(), check.findings.end(), [&](const Finding &f) {
                                          return !f.note && f.line + 1 >= *line && f.line <= *line + 1;
                                      });
            // An example of the class asked for: the first report it
            // misjudges, else the first whose edit is not one problem at
            // its line.
            if (edit.name == shown) {
                const bool misjudgedHere = edited->right() == edit.harmful;
                if (misjudgedHere || (example.empty() && edit.harmful && (check.problems() > 1 || (line && !oneAtLine)))) {
                    example = edited->report.text();
                    if (line)
                        example += "(edited at line " + std::to_string(*line) + ")\n";
                    if (misjudgedHere)
                        example += "(misjudged: " + std::string(edited->right() ? "right" : "wrong") + ")\n";
                    for (const Finding &finding : check.findings)
                        example += std::to_string(finding.line) + ": " + finding.text + "\n";
                    if (misjudgedHere)
                        break;
                }
            }
            if (!edit.harmful || !line)
                continue;
            ++located;
            atLine += oneAtLine ? 1 : 0;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (edit.name == shown) {
            std::printf("%s", example.c_str());
            return 0;
        }
        misjudged += wrongVerdicts;
        const std::string share = located == 0 ? "-" : std::to_string(100 * atLine / located) + "%";
        std::printf("%-34s %8d %7d %7.2f %9s %9.0f\n", std::string(edit.name).c_str(), tried, wrongVerdicts,
                    edit.harmful ? static_cast<double>(problems) / tried : 0.0, share.c_str(), ms);
    }
    std::printf("\nmisjudged in all: %d (a harmful edit called right, or a harmless one wrong)\n", misjudged);
    return misjudged == 0 ? 0 : 1;
}
