/*
 * Builds random laboratory reports for tests, makes one chosen edit in each and hands the text to
 * the report checker. Program commands run into a log, whose lines go under a title, with the span
 * of lines that each click wrote. An edit changes the lines, or a flag that takes effect when they
 * are joined, and returns false if the report offers nothing to edit. A table pairs each edit with
 * whether it is harmful. One seeded generator drives the draws, so their order decides what a seed
 * produces. Spans are not moved when an edit inserts or erases lines.
 */
#include "Edits.h"

#include "VectorLog.h"
#include "commands/Commands.h"
#include "pubkey/Generator.h"
#include "text/Windows1251.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Click = EditedReport::Click;

// Gives an index from 0 to count - 1. The count must be at least 1: with 0 the unsigned
// subtraction wraps to the largest size_t and the index lands outside the list.
std::size_t pick(std::mt19937 &random, std::size_t count)
{
    // The distribution's algorithm is left to the standard library, so the same seed may give
    // another report under another library.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

bool isDigit(char c)
{
    // A plain range test also takes the negative char values that bytes of Cyrillic UTF-8 letters
    // have on many platforms, which std::isdigit must not be given.
    return c >= '0' && c <= '9';
}

bool hasDigit(std::string_view line)
{
    return std::any_of(line.begin(), line.end(), isDigit);
}

// A row of a 32-bit block: blanks and bits.
bool isBitRow(std::string_view line)
{
    // hasDigit turns away a line of blanks alone, so a row accepted here has at least one bit to
    // flip or leave out.
    return line.starts_with(' ') && line.find_first_not_of(" 01") == std::string_view::npos && hasDigit(line);
}

// A line that ends in its number, after an '=': "M1=105", "3) Ko=289411".
bool isNumberLine(std::string_view line)
{
    // The last '=' counts, and digits with one optional minus must fill the rest of the line:
    // "M1=105" passes, "M2=(M1+133) mod 256" and "Ko=" do not.
    const std::size_t equals = line.rfind('=');
    if (equals == std::string_view::npos || equals + 1 == line.size())
        return false;
    std::string_view number = line.substr(equals + 1);
    if (number.starts_with('-'))
        number.remove_prefix(1);
    // After "=-" nothing is left, and all_of is true on an empty range, hence the separate test.
    return !number.empty() && std::all_of(number.begin(), number.end(), isDigit);
}

// The lines (after the title) that satisfy the test, by index.
template <typename Test>
std::vector<std::size_t> linesWhere(const EditedReport &report, Test test)
{
    std::vector<std::size_t> found;
    // Index 0 is the title. It has to be passed over here because its variant number would satisfy
    // a test such as hasDigit.
    for (std::size_t k = 1; k < report.lines.size(); ++k)
        if (test(report.lines[k]))
            found.push_back(k);
    return found;
}

// The clicks' lines from a fresh start, with a title; a restart before the
// click at restartAt, if any.
void work(EditedReport &report, std::int32_t variant, const std::vector<const Command *> &clicks,
          std::optional<std::size_t> restartAt = std::nullopt)
{
    // The generator lives for one call and passes from click to click, so a later command meets
    // the state that the earlier ones left.
    VectorLog log;
    Generator generator;
    report.clicks.clear();
    for (std::size_t k = 0; k < clicks.size(); ++k) {
        if (restartAt && k == *restartAt)
            generator = Generator();
        // Spans are half-open indexes into report.lines. If the first click logs 5 lines, its span
        // is 1 to 6 and the next click begins at 6.
        const std::size_t begin = log.lines.size() + 1; // after the title
        clicks[k]->run(log, generator, variant);
        report.clicks.push_back({clicks[k], begin, log.lines.size() + 1});
    }
    // The title shows report.variant, not the variant parameter that the commands ran with. The
    // two differ when otherVariant calls.
    report.lines = {"Вариант " + std::to_string(report.variant)};
    report.lines.insert(report.lines.end(), log.lines.begin(), log.lines.end());
}

// The commands the report's clicks ran, in order.
std::vector<const Command *> commandsOf(const EditedReport &report)
{
    // The result is a vector of its own, so it can be passed to work(), which clears report.clicks
    // before it runs the commands.
    std::vector<const Command *> commands;
    for (const Click &click : report.clicks)
        commands.push_back(click.command);
    return commands;
}

std::vector<const Command *> randomClicks(std::mt19937 &random)
{
    const CommandTable &table = programCommands();
    // One to four clicks; the same command may come up more than once.
    std::vector<const Command *> clicks(1 + pick(random, 4));
    // The pointers lead into the table itself, so a report's clicks are valid as long as that
    // table is.
    for (const Command *&click : clicks)
        click = &table[pick(random, table.size())];
    return clicks;
}

// --- Harmful edits: each must keep the report from being right. ---

void flipBit(std::string &row, std::mt19937 &random)
{
    // The row needs at least one bit, which isBitRow assures. Blanks are left alone, so the row
    // keeps its width.
    std::vector<std::size_t> bits;
    for (std::size_t at = 0; at < row.size(); ++at)
        if (row[at] == '0' || row[at] == '1')
            bits.push_back(at);
    char &bit = row[bits[pick(random, bits.size())]];
    bit = bit == '0' ? '1' : '0';
}

bool changeDigit(EditedReport &report, std::mt19937 &random)
{
    // Both kinds of line hold a digit in the part searched below, so the list of digits cannot
    // come out empty.
    const std::vector<std::size_t> lines =
        linesWhere(report, [](std::string_view line) { return isBitRow(line) || isNumberLine(line); });
    if (lines.empty())
        return false;
    const std::size_t k = lines[pick(random, lines.size())];
    std::string &line = report.lines[k];
    // Digits up to the last '=' belong to the label or the count and stay: in "3) Ko=289411" the
    // choice begins at the 2 after '='.
    const std::size_t from = isBitRow(line) ? 0 : line.rfind('=') + 1;
    std::vector<std::size_t> digits;
    for (std::size_t at = from; at < line.size(); ++at)
        if (isDigit(line[at]))
            digits.push_back(at);
    const std::size_t at = digits[pick(random, digits.size())];
    // A bit has just one other value, so a row goes to flipBit; a random decimal digit could stop
    // it from being a bit row.
    if (isBitRow(line)) {
        flipBit(line, random);
    } else {
        char digit = line[at];
        // Draws again while the digit is the old one, which would be no edit, or would put a zero
        // before a longer number: the 1 of "M1=105" cannot become 0, but "M1=5" may become "M1=0".
        while (digit == line[at] || (digit == '0' && at == from && digits.size() > 1))
            digit = static_cast<char>('0' + pick(random, 10));
        line[at] = digit;
    }
    // editedLine counts from 1, while k counts from 0.
    report.editedLine = k + 1;
    return true;
}

bool deleteLine(EditedReport &report, std::mt19937 &random)
{
    // Lines without a digit are not candidates, since losing an empty line or some words need not
    // make the report wrong. At least one line with a digit must exist for pick to work.
    const std::vector<std::size_t> lines = linesWhere(report, hasDigit);
    const std::size_t k = lines[pick(random, lines.size())];
    report.lines.erase(report.lines.begin() + static_cast<std::ptrdiff_t>(k));
    // This is now the number of the line that moved up into the gap, or one past the end if the
    // last line was deleted.
    report.editedLine = k + 1;
    return true;
}

bool duplicateLine(EditedReport &report, std::mt19937 &random)
{
    const std::vector<std::size_t> lines = linesWhere(report, hasDigit);
    const std::size_t k = lines[pick(random, lines.size())];
    // vector::insert copes with an argument that is an element of the same vector.
    report.lines.insert(report.lines.begin() + static_cast<std::ptrdiff_t>(k), report.lines[k]);
    // Points at the second of the two equal lines: for k = 4 they have indexes 4 and 5, and the
    // stored number is 6.
    report.editedLine = k + 2;
    return true;
}

bool swapLines(EditedReport &report, std::mt19937 &random)
{
    // Holds the upper index of each neighbouring pair. Equal lines are left out, because swapping
    // them would change nothing.
    std::vector<std::size_t> pairs;
    for (std::size_t k = 1; k + 1 < report.lines.size(); ++k)
        if (hasDigit(report.lines[k]) && hasDigit(report.lines[k + 1]) && report.lines[k] != report.lines[k + 1])
            pairs.push_back(k);
    if (pairs.empty())
        return false;
    const std::size_t k = pairs[pick(random, pairs.size())];
    std::swap(report.lines[k], report.lines[k + 1]);
    report.editedLine = k + 1;
    return true;
}

// A piece of a DES protocol, one bit wrong, pasted after the whole report.
bool pasteFragment(EditedReport &report, std::mt19937 &random)
{
    // The piece comes from the first DES click, even if the report has several.
    const auto des = std::find_if(report.clicks.begin(), report.clicks.end(),
                                  [](const Click &click) { return click.command->consoleName == "des"; });
    if (des == report.clicks.end())
        return false;
    // Four to ten lines.
    const std::size_t length = 4 + pick(random, 7);
    // The protocol must be longer than the piece, or the unsigned subtraction gives pick a wrong
    // count. The protocol's last line stays out: for a span of 1 to 201 and a length of 4, begin
    // is at most 196 and the piece ends at index 199, not 200.
    const std::size_t begin = des->begin + pick(random, des->end - des->begin - length);
    // A copy, so the wrong bit appears in the pasted piece while the protocol above stays as it
    // was.
    std::vector<std::string> piece(report.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                   report.lines.begin() + static_cast<std::ptrdiff_t>(begin + length));
    std::vector<std::size_t> rows;
    for (std::size_t k = 0; k < piece.size(); ++k)
        if (isBitRow(piece[k]))
            rows.push_back(k);
    if (rows.empty())
        return false;
    flipBit(piece[rows[pick(random, rows.size())]], random);
    report.lines.emplace_back("Повторный расчёт:");
    // Must be set before the insertion, while size() + 1 is still the number of the first pasted
    // line, just below the heading.
    report.editedLine = report.lines.size() + 1;
    report.lines.insert(report.lines.end(), piece.begin(), piece.end());
    return true;
}

// The empty line that closes an RSA or ElGamal protocol made a numbered
// line of another shape.
bool numberedClosing(EditedReport &report, std::mt19937 &random)
{
    // The end of a span is exclusive, so end - 1 is the click's last line. It is replaced in
    // place, which keeps the line count and the spans.
    std::vector<std::size_t> closings;
    for (const Click &click : report.clicks)
        if (click.command->consoleName != "des" && report.lines[click.end - 1].empty())
            closings.push_back(click.end - 1);
    if (closings.empty())
        return false;
    constexpr std::array<std::string_view, 4> shapes = {"3) Ko=236", "M3=12", "2) S1=5", "Kc=1"};
    const std::size_t k = closings[pick(random, closings.size())];
    report.lines[k] = shapes[pick(random, shapes.size())];
    report.editedLine = k + 1;
    return true;
}

bool repeatLastRow(EditedReport &report, std::mt19937 &)
{
    // The indexes ascend, so back() is the lowest bit row of the whole report, whichever click
    // wrote it.
    const std::vector<std::size_t> rows = linesWhere(report, isBitRow);
    if (rows.empty())
        return false;
    report.lines.insert(report.lines.begin() + static_cast<std::ptrdiff_t>(rows.back() + 1), report.lines[rows.back()]);
    // The copy stands at index back() + 1, which is line number back() + 2.
    report.editedLine = rows.back() + 2;
    return true;
}

// The last protocol cut short by a few lines at its end, a number among
// them.
bool cutShort(EditedReport &report, std::mt19937 &random)
{
    const Click &last = report.clicks.back();
    const std::size_t length = last.end - last.begin;
    if (length < 4)
        return false;
    // Two to ten lines go, but at least two of the protocol remain: with 5 lines and a draw of 7
    // the cut is 3. The length test above keeps the upper limit from falling below 2.
    const std::size_t cut = std::min<std::size_t>(2 + pick(random, 9), length - 2);
    // The last protocol ends where the report ends, so the cut is counted from end(). If no digit
    // would be lost, the report might still be right, and the edit is refused.
    if (std::none_of(report.lines.end() - static_cast<std::ptrdiff_t>(cut), report.lines.end(),
                     [](const std::string &line) { return hasDigit(line); }))
        return false;
    report.lines.resize(report.lines.size() - cut);
    report.editedLine = std::nullopt;
    return true;
}

// The protocols of another variant under the student's title.
bool otherVariant(EditedReport &report, std::mt19937 &random)
{
    // ElGamal clicks alone are not enough; a protocol of another kind must be there to show the
    // wrong variant.
    const bool shows = std::any_of(report.clicks.begin(), report.clicks.end(),
                                   [](const Click &click) { return click.command->consoleName != "elgamal"; });
    if (!shows)
        return false;
    const std::int32_t student = report.variant;
    std::int32_t other = student;
    // Variants a multiple of 256 away are rejected too: for student 356 a draw of 100 is repeated,
    // as -256 % 256 is 0 as well.
    while (other == student || (other - student) % 256 == 0)
        other = std::uniform_int_distribution<std::int32_t>(60, 400)(random);
    work(report, other, commandsOf(report));
    report.variant = student;
    report.lines[0] = "Вариант " + std::to_string(student);
    report.editedLine = std::nullopt;
    return true;
}

// The count of a draw ("4) Ko=47999") changed.
bool drawCount(EditedReport &report, std::mt19937 &random)
{
    const std::vector<std::size_t> lines = linesWhere(report, [](std::string_view line) {
        // One to three digits must stand before the first ") ", which also keeps the number well
        // inside what std::stoi can return.
        const std::size_t close = line.find(") ");
        return close != std::string_view::npos && close > 0 && close <= 3
               && std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(close), isDigit);
    });
    if (lines.empty())
        return false;
    const std::size_t k = lines[pick(random, lines.size())];
    std::string &line = report.lines[k];
    // Since digits alone precede the bracket, find(')') meets the same one that the filter found.
    const int count = std::stoi(line.substr(0, line.find(')')));
    // The count grows by 1 to 3 and therefore always differs: "4) Ko=47999" gets 5, 6 or 7.
    line = std::to_string(count + 1 + static_cast<int>(pick(random, 3))) + line.substr(line.find(')'));
    report.editedLine = k + 1;
    return true;
}

// A cell of a row left out, as a hurried copy does.
bool cellLeftOut(EditedReport &report, std::mt19937 &random)
{
    const std::vector<std::size_t> rows = linesWhere(report, isBitRow);
    if (rows.empty())
        return false;
    const std::size_t k = rows[pick(random, rows.size())];
    std::string &row = report.lines[k];
    std::vector<std::size_t> bits;
    for (std::size_t at = 0; at < row.size(); ++at)
        if (row[at] == '0' || row[at] == '1')
            bits.push_back(at);
    // Two characters must stand before each bit, or bit - 2 wraps round and erase throws. In "  1
    // 0  1" the bit at position 5 takes positions 3 to 5 with it and leaves "  1  1".
    const std::size_t bit = bits[pick(random, bits.size())];
    row.erase(bit - 2, 3); // the cell: two blanks and its bit
    report.editedLine = k + 1;
    return true;
}

// A number of a formula line changed: "M2=(M1+133) mod 256" as 134.
bool formulaChanged(EditedReport &report, std::mt19937 &random)
{
    const std::vector<std::size_t> lines = linesWhere(report, [](std::string_view line) {
        return line.find(" mod ") != std::string_view::npos && line.find('(') != std::string_view::npos;
    });
    if (lines.empty())
        return false;
    const std::size_t k = lines[pick(random, lines.size())];
    std::string &line = report.lines[k];
    // Starting three places after '(' skips a two-character label such as M1. In "M2=(M1+133) mod
    // 256" the first digit found is the 1 of 133, which makes the number 233.
    const std::size_t digit = line.find_first_of("0123456789", line.find('(') + 3);
    if (digit == std::string::npos)
        return false;
    // A 9 goes down to 8 rather than up, so the number keeps its length.
    line[digit] = line[digit] == '9' ? '8' : static_cast<char>(line[digit] + 1);
    report.editedLine = k + 1;
    return true;
}

// A DES round's lines moved before the round above it.
bool roundMoved(EditedReport &report, std::mt19937 &random)
{
    std::vector<std::size_t> rounds;
    for (std::size_t k = 1; k < report.lines.size(); ++k)
        if (report.lines[k].starts_with("Цикл шифрования"))
            rounds.push_back(k);
    if (rounds.size() < 3)
        return false;
    // r has a heading on either side, so r - 1 and r + 1 exist. With three headings r is 1, and
    // the lines from the second heading up to the third go above the first.
    const std::size_t r = 1 + pick(random, rounds.size() - 2);
    const std::size_t begin = rounds[r], end = rounds[r + 1];
    std::vector<std::string> moved(report.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                   report.lines.begin() + static_cast<std::ptrdiff_t>(end));
    report.lines.erase(report.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                       report.lines.begin() + static_cast<std::ptrdiff_t>(end));
    // The target lies above the erased block, so its index is still right after the erasure.
    report.lines.insert(report.lines.begin() + static_cast<std::ptrdiff_t>(rounds[r - 1]), moved.begin(), moved.end());
    report.editedLine = std::nullopt;
    return true;
}

// --- Harmless edits: the report stays right. ---

// A click taken back with Ctrl+Z: its lines gone, its draws drawn.
bool undoneClick(EditedReport &report, std::mt19937 &random)
{
    const CommandTable &table = programCommands();
    std::vector<const Command *> clicks = commandsOf(report);
    // May equal the number of clicks, which puts the extra click last.
    const std::size_t at = pick(random, clicks.size() + 1);
    clicks.insert(clicks.begin() + static_cast<std::ptrdiff_t>(at), &table[pick(random, table.size())]);
    // Everything is run again with the extra click, so later protocols follow the generator state
    // it left behind. Its lines are then cut out by the fresh span.
    work(report, report.variant, clicks);
    const Click undone = report.clicks[at];
    report.lines.erase(report.lines.begin() + static_cast<std::ptrdiff_t>(undone.begin),
                       report.lines.begin() + static_cast<std::ptrdiff_t>(undone.end));
    return true;
}

bool noTitle(EditedReport &report, std::mt19937 &)
{
    // Once the title is gone, the variant reaches the checker through its options, which
    // checkedEdit fills in just when variantGiven is set.
    if (!report.variantGiven)
        return false;
    report.lines[0] = "Отчёт по лабораторной работе";
    return true;
}

// The student's words between two protocols.
bool wordsBetween(EditedReport &report, std::mt19937 &random)
{
    if (report.clicks.size() < 2)
        return false;
    // Chooses from the second click on and inserts above its first line, so the words cannot land
    // before the first protocol.
    const std::size_t k = report.clicks[1 + pick(random, report.clicks.size() - 1)].begin;
    report.lines.insert(report.lines.begin() + static_cast<std::ptrdiff_t>(k), "Задание выполнено, далее следующий шаг:");
    return true;
}

bool windows1251Bytes(EditedReport &report, std::mt19937 &)
{
    // The lines themselves stay UTF-8; text() converts the joined result.
    report.windows1251 = true;
    return true;
}

bool byteOrderMark(EditedReport &report, std::mt19937 &)
{
    report.byteOrderMark = true;
    return true;
}

bool lastLineUnended(EditedReport &report, std::mt19937 &)
{
    // With an empty last line, dropping one line end is not enough: "a" and "" join to "a" with
    // two line ends, and one would remain. The title is kept in any case.
    while (report.lines.size() > 1 && report.lines.back().empty())
        report.lines.pop_back();
    report.lastLineEnded = false;
    return true;
}

bool tabsForBlanks(EditedReport &report, std::mt19937 &random)
{
    // About one in three of the lines with words or numbers gets a tab. Bit rows keep their blanks
    // as they are.
    for (std::size_t k = 1; k < report.lines.size(); ++k)
        if (!report.lines[k].empty() && !isBitRow(report.lines[k]) && pick(random, 3) == 0)
            report.lines[k].insert(0, "\t");
    return true;
}

bool blankLines(EditedReport &report, std::mt19937 &random)
{
    // Runs from 1 to the line count, so the blank lines may fall under the title, inside a block
    // of rows or at the very end.
    const std::size_t at = 1 + pick(random, report.lines.size());
    report.lines.insert(report.lines.begin() + static_cast<std::ptrdiff_t>(at), 1 + pick(random, 3), std::string());
    return true;
}

bool doubleSpaced(EditedReport &report, std::mt19937 &)
{
    std::vector<std::string> spaced;
    for (std::string &line : report.lines) {
        spaced.push_back(std::move(line));
        spaced.emplace_back();
    }
    report.lines = std::move(spaced);
    return true;
}

bool spacesAroundEquals(EditedReport &report, std::mt19937 &)
{
    for (std::string &line : report.lines) {
        std::string spaced;
        // "M1=105" becomes "M1 = 105".
        for (const char c : line)
            spaced += c == '=' ? std::string(" = ") : std::string(1, c);
        line = std::move(spaced);
    }
    return true;
}

bool indentWords(EditedReport &report, std::mt19937 &random)
{
    for (std::size_t k = 1; k < report.lines.size(); ++k)
        if (!report.lines[k].empty() && !isBitRow(report.lines[k]) && pick(random, 3) == 0)
            report.lines[k].insert(0, 1 + pick(random, 4), ' ');
    return true;
}

bool trailingBlanks(EditedReport &report, std::mt19937 &random)
{
    // Title, bit rows and empty lines take part too, so an empty line may turn into one to three
    // blanks.
    for (std::string &line : report.lines)
        if (pick(random, 3) == 0)
            line.append(1 + pick(random, 3), ' ');
    return true;
}

// Word's non-breaking spaces for a line's blanks, a row's too.
bool nonBreakingSpaces(EditedReport &report, std::mt19937 &random)
{
    bool any = false;
    for (std::size_t k = 1; k < report.lines.size(); ++k) {
        std::string &line = report.lines[k];
        if (line.find(' ') == std::string::npos || pick(random, 2) == 0)
            continue;
        // The non-breaking space takes two bytes in UTF-8, so the line is built anew instead of
        // being changed in place.
        std::string changed;
        for (const char c : line)
            changed += c == ' ' ? std::string("\u00A0") : std::string(1, c);
        line = std::move(changed);
        any = true;
    }
    // False if chance or a lack of blanks left the lines unchanged, so that an untouched report
    // does not count as edited.
    return any;
}

// The Latin label of a number line ("Ko" of "4) Ko=47999") as another
// letter case, or typed in the Cyrillic letters that look the same.
template <bool lookalike>
bool relabel(EditedReport &report, std::mt19937 &random)
{
    const std::vector<std::size_t> lines = linesWhere(report, isNumberLine);
    if (lines.empty())
        return false;
    std::string &line = report.lines[lines[pick(random, lines.size())]];
    const std::size_t equals = line.find('=');
    std::string relabelled;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        // Anything but a Latin letter before the first '=' is copied byte by byte, which also
        // carries UTF-8 letters through whole.
        if (at >= equals || !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            relabelled += c;
            continue;
        }
        if (!lookalike) {
            // Upper and lower case lie 32 apart in ASCII: "4) Ko=47999" becomes "4) kO=47999".
            relabelled += static_cast<char>(c >= 'a' ? c - 32 : c + 32);
            continue;
        }
        constexpr std::string_view latin = "AaBCcEeHKMOoPpTXxy";
        // Runs parallel to latin: the entry at an index replaces the Latin letter at that index,
        // so both must be extended together.
        constexpr std::array<std::string_view, 18> cyrillic = {"А", "а", "В", "С", "с", "Е", "е", "Н", "К",
                                                               "М", "О", "о", "Р", "р", "Т", "Х", "х", "у"};
        const std::size_t found = latin.find(c);
        relabelled += found == std::string_view::npos ? std::string(1, c) : std::string(cyrillic[found]);
    }
    // A label whose letters have no look-alike here, such as "S1", comes out unchanged, and that
    // is no edit.
    if (relabelled == line)
        return false;
    line = std::move(relabelled);
    return true;
}

bool wordAfterNumber(EditedReport &report, std::mt19937 &random)
{
    const std::vector<std::size_t> lines = linesWhere(report, isNumberLine);
    if (lines.empty())
        return false;
    constexpr std::array<std::string_view, 4> words = {" (проверено)", " - верно", " ✓", " (простое)"};
    report.lines[lines[pick(random, lines.size())]] += words[pick(random, words.size())];
    return true;
}

bool pageNumber(EditedReport &report, std::mt19937 &random)
{
    constexpr std::array<std::string_view, 3> numbers = {"- 2 -", "Стр. 2 из 3", "2"};
    // Runs from 2 to the line count, so at least one line separates the page number from the
    // title.
    const std::size_t at = 2 + pick(random, report.lines.size() - 1);
    report.lines.insert(report.lines.begin() + static_cast<std::ptrdiff_t>(at),
                        std::string(numbers[pick(random, numbers.size())]));
    return true;
}

bool titleForms(EditedReport &report, std::mt19937 &random)
{
    constexpr std::array<std::string_view, 6> forms = {"В-т ", "Вар-т ", "Вариант-", "вар. ", "Вариант № ", "ВАРИАНТ "};
    // Each form brings its own separator, so the number follows directly: "Вариант-" gives
    // "Вариант-105".
    report.lines[0] = std::string(forms[pick(random, forms.size())]) + std::to_string(report.variant);
    return true;
}

bool listBullets(EditedReport &report, std::mt19937 &)
{
    // Bit rows get a bullet as well, so they no longer begin with a blank.
    for (std::size_t k = 1; k < report.lines.size(); ++k)
        if (!report.lines[k].empty())
            report.lines[k].insert(0, "• ");
    return true;
}

// A fresh start of the program between two clicks.
bool restart(EditedReport &report, std::mt19937 &random)
{
    if (report.clicks.size() < 2)
        return false;
    // The restart falls before the second click or a later one; before the first it would replace
    // a generator that is still fresh.
    work(report, report.variant, commandsOf(report), 1 + pick(random, report.clicks.size() - 1));
    return true;
}

// A long line of words broken in two, as a narrow page breaks it.
bool wrapWords(EditedReport &report, std::mt19937 &random)
{
    const std::vector<std::size_t> lines = linesWhere(report, [](std::string_view line) {
        // Sizes are in bytes, and a Cyrillic letter takes two in UTF-8, so 40 bytes may be about
        // 20 letters.
        return line.size() >= 40 && !isBitRow(line) && line.find(' ', 20) != std::string_view::npos;
    });
    if (lines.empty())
        return false;
    const std::size_t k = lines[pick(random, lines.size())];
    // The first blank from byte 20 on is dropped and the rest moves to the next line. A blank is
    // never part of a longer UTF-8 character, so no letter is split.
    const std::size_t at = report.lines[k].find(' ', 20);
    std::string rest = report.lines[k].substr(at + 1);
    report.lines[k].resize(at);
    report.lines.insert(report.lines.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(rest));
    return true;
}

bool crlf(EditedReport &report, std::mt19937 &)
{
    // text() adds the line feed after this carriage return.
    for (std::string &line : report.lines)
        line += '\r';
    return true;
}

} // namespace

std::string EditedReport::text() const
{
    std::string joined = byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (const std::string &line : lines)
        joined.append(line).append("\n");
    // Takes off the line end that the loop put after the last line.
    if (!lastLineEnded && !joined.empty())
        joined.pop_back();
    // Conversion comes last, as the edits work on UTF-8 lines. value() throws if the text could
    // not be converted, so an edit that sets this flag must leave only characters Windows-1251
    // has.
    return windows1251 ? toWindows1251(joined).value() : joined;
}

EditedReport randomReport(std::mt19937 &random)
{
    EditedReport report;
    // The order of these draws is part of what a seed means: adding or moving one changes the
    // reports of existing seeds.
    report.variant = std::uniform_int_distribution<std::int32_t>(60, 400)(random);
    report.variantGiven = pick(random, 2) == 0;
    work(report, report.variant, randomClicks(random));
    return report;
}

const std::vector<EditClass> &editClasses()
{
    // Built on the first call and kept until the program ends, so references to entries stay
    // valid. The flag is true for the harmful edits and false for the harmless ones; a new edit
    // takes part once it is entered here.
    static const std::vector<EditClass> classes = {
        {"a digit changed", true, changeDigit},
        {"a line deleted", true, deleteLine},
        {"a line duplicated", true, duplicateLine},
        {"two lines swapped", true, swapLines},
        {"a DES piece pasted after", true, pasteFragment},
        {"a closing line numbered", true, numberedClosing},
        {"the last DES row repeated", true, repeatLastRow},
        {"the last protocol cut short", true, cutShort},
        {"another variant's protocols", true, otherVariant},
        {"a draw's count changed", true, drawCount},
        {"a row's cell left out", true, cellLeftOut},
        {"a formula's number changed", true, formulaChanged},
        {"a DES round moved up", true, roundMoved},
        {"empty lines added", false, blankLines},
        {"double spacing", false, doubleSpaced},
        {"blanks around '='", false, spacesAroundEquals},
        {"lines indented", false, indentWords},
        {"blanks at line ends", false, trailingBlanks},
        {"non-breaking spaces", false, nonBreakingSpaces},
        {"a label's letter case", false, relabel<false>},
        {"a label in Cyrillic look-alikes", false, relabel<true>},
        {"a word after a number", false, wordAfterNumber},
        {"a page number between lines", false, pageNumber},
        {"the title abbreviated", false, titleForms},
        {"list bullets", false, listBullets},
        {"a restart between clicks", false, restart},
        {"a line of words wrapped", false, wrapWords},
        {"CR LF line ends", false, crlf},
        {"a click taken back", false, undoneClick},
        {"no title, the variant given", false, noTitle},
        {"words between protocols", false, wordsBetween},
        {"Windows-1251 bytes", false, windows1251Bytes},
        {"a byte-order mark", false, byteOrderMark},
        {"the last line unended", false, lastLineUnended},
        {"tabs before lines", false, tabsForBlanks},
    };
    return classes;
}

std::optional<EditedCheck> checkedEdit(const ReportChecker &checker, const EditClass &edit, std::uint32_t seed)
{
    // Report and edit draw from the same generator in turn, so the seed and the edit class
    // together determine the whole case.
    std::mt19937 random(seed);
    EditedCheck checked{randomReport(random), {}, {}};
    // Copied before the edit, so the lines can be compared with what they were.
    checked.original = checked.report.lines;
    // No value means that the edit does not fit this report, as when swapLines finds no pair; it
    // says nothing about the checker.
    if (!edit.apply(checked.report, random))
        return std::nullopt;
    CheckOptions options;
    // Otherwise the option stays unset and the checker has just the text to learn the variant
    // from.
    if (checked.report.variantGiven)
        options.studentVariant = checked.report.variant;
    checked.check = checker.check(checked.report.text(), options);
    return checked;
}
