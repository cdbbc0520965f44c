#include "Canonical.h"

#include "Lines.h"
#include "explain/Explanation.h"
#include "log/Logs.h"
#include "pubkey/Generator.h"
#include "text/CaseFolding.h"
#include "text/Ascii.h"
#include "text/Blanks.h"
#include "text/Quoted.h"
#include "text/Translate.h"

#include <algorithm>
#include <utility>
#include <iterator>
#include <optional>

namespace {

// Whether a line is a counted draw, "4) Ko=47999".
bool isCountedDraw(std::string_view line)
{
    const std::size_t after = line.find_first_not_of("0123456789");
    return after != 0 && after != std::string_view::npos && line[after] == ')';
}

// A line without its blanks, which an editor may add or drop around "=".
std::string withoutBlanks(std::string_view line)
{
    std::string kept;
    std::copy_if(line.begin(), line.end(), std::back_inserter(kept), [](char c) { return !isBlank(c); });
    return kept;
}

std::string_view firstWord(std::string_view line)
{
    return line.substr(0, std::find_if(line.begin(), line.end(), isBlank) - line.begin());
}

// The lines of a text as ReportLines splits them: at LF, CR LF or CR. Calls
// each(raw, shown) for each, raw with its line end, shown without.
template <class Each>
void forEachLine(std::string_view text, Each each)
{
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        end = end == std::string_view::npos                                        ? text.size()
              : text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                                  : end + 1;
        const std::string_view raw = text.substr(start, end - start);
        each(raw, raw.substr(0, raw.find_first_of("\r\n")));
        start = end;
    }
}

bool isEmptyLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A text is double-spaced when nearly every line that is not empty is
// followed by an empty one: in a protocol as printed one in six is.
constexpr std::size_t fewestForSpacing = 20;
bool looksDoubleSpaced(std::size_t filled, std::size_t followedByEmpty)
{
    return filled >= fewestForSpacing && followedByEmpty * 10 >= filled * 9;
}

// The Cyrillic letters that look like Latin ones, as students type them in
// a label on a Russian keyboard, with the Latin letter each stands for.
struct LookAlike {
    std::string_view cyrillic;
    char latin;
};
constexpr LookAlike lookAlikes[] = {
    {"А", 'A'}, {"В", 'B'}, {"Е", 'E'}, {"К", 'K'}, {"М", 'M'}, {"Н", 'H'}, {"О", 'O'}, {"Р", 'P'},
    {"С", 'C'}, {"Т", 'T'}, {"Х", 'X'}, {"а", 'a'}, {"е", 'e'}, {"к", 'k'}, {"о", 'o'}, {"р", 'p'},
    {"с", 'c'}, {"у", 'y'}, {"х", 'x'},
};

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A word of letters in Latin letters, the look-alikes read as theirs; empty
// when a letter of it is neither.
std::string inLatin(std::string_view word)
{
    std::string latin;
    for (std::size_t i = 0; i < word.size();) {
        if (isAsciiLetter(word[i])) {
            latin += word[i++];
            continue;
        }
        const auto alike = std::find_if(std::begin(lookAlikes), std::end(lookAlikes),
                                        [&](const LookAlike &a) { return word.substr(i).starts_with(a.cyrillic); });
        if (alike == std::end(lookAlikes))
            return {};
        latin += alike->latin;
        i += alike->cyrillic.size();
    }
    return latin;
}

// Where a run of letters ends, Latin or Cyrillic.
std::size_t wordEnd(std::string_view line, std::size_t at)
{
    while (at < line.size()) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (isAsciiLetter(line[at]))
            ++at;
        else if ((c == 0xD0 || c == 0xD1) && at + 1 < line.size())
            at += 2;
        else
            break;
    }
    return at;
}

// Whether a line holds a Cyrillic letter that looks like a Latin one, told
// from its bytes: the first byte of such a letter's two, then the second.
bool hasLookAlike(std::string_view line)
{
    for (std::size_t at = 0; at + 1 < line.size(); ++at) {
        const auto lead = static_cast<unsigned char>(line[at]);
        if (lead != 0xD0 && lead != 0xD1)
            continue;
        const std::string_view letter = line.substr(at, 2);
        if (std::any_of(std::begin(lookAlikes), std::end(lookAlikes),
                        [&](const LookAlike &alike) { return alike.cyrillic == letter; }))
            return true;
    }
    return false;
}

// Whether a line may hold a label or a protocol's word typed in look-alikes
// or in another case, told from its bytes alone: an "=" near its start, and
// a look-alike letter or a capital after the label's first letter. No line
// of a protocol as the program prints it is one.
bool mayBeRelabelled(std::string_view line)
{
    const std::size_t equals = line.substr(0, 16).find('=');
    if (equals == std::string_view::npos)
        return false;
    const std::string_view head = line.substr(0, equals);
    return hasLookAlike(line)
           || (head.size() >= 2 && std::any_of(head.begin() + 1, head.end(), [](char c) { return c >= 'A' && c <= 'Z'; })
               && head.find_first_of("0123456789") == std::string_view::npos);
}

// A line of a label, a number and maybe words after it, "P = 601 (простое)":
// the label without blanks ("P="), where the number ends and whether words
// follow it; none for a line of another form.
struct LabelAndNumber {
    std::string label;
    std::size_t numberEnd;
    bool wordsAfter;
};
std::optional<LabelAndNumber> labelAndNumber(std::string_view line)
{
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return {};
    if (isCountedDraw(line.substr(at)))
        at = line.find(')', at) + 1; // "4) Ko=": the label is "Ko=", its count is the draw's
    // The number is the line's last; an '=' stands before it ("N=P*Q=327751").
    const std::size_t last = line.find_last_of("0123456789");
    if (last == std::string_view::npos || last < at)
        return {};
    std::size_t number = last;
    while (number > at && isAsciiDigit(line[number - 1]))
        --number;
    if (number > at && line[number - 1] == '-')
        --number;
    if (number == at)
        return {};
    const std::size_t equals = line.find_last_not_of(" \t", number - 1);
    if (equals == std::string_view::npos || equals < at || line[equals] != '=' || equals - at > 16)
        return {};
    const std::string label = withoutBlanks(line.substr(at, equals + 1 - at));
    if (label.size() < 2 || !isAsciiLetter(label.front()))
        return {};
    const std::size_t end = last + 1;
    const std::string_view rest = line.substr(end);
    return LabelAndNumber{label, end, rest.find_first_not_of(" \t") != std::string_view::npos};
}

// The marks a list puts before each of its lines, as a word processor's
// "bulleted list" and a PDF of it show them.
constexpr std::string_view bullets[] = {"\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA", "\xEF\x82\xB7",
                                        "\xE2\x80\xA3", "\xE2\x81\x83"};

// How long the bullet a line begins with is, with the blanks before it and
// the one blank or tab after it that a list puts; 0 when it begins with
// none. The line's own blanks after that stay (a row's cells begin with
// them).
std::size_t bulletLength(std::string_view line)
{
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return 0;
    for (const std::string_view bullet : bullets) {
        if (line.substr(at).starts_with(bullet)) {
            const std::size_t after = at + bullet.size();
            return after < line.size() && (line[after] == ' ' || line[after] == '\t') ? after + 1 : after;
        }
    }
    return 0;
}

} // namespace

ProtocolHeads::ProtocolHeads(const CommandTable &table)
{
    Generator generator;
    for (const Command &command : table) {
        VectorLog log;
        command.run(log, generator, defaultVariant);
        for (const std::string &line : log.lines) {
            // Its Latin words, for labelled().
            for (std::size_t at = 0; at < line.size();) {
                if (!isAsciiLetter(line[at])) {
                    ++at;
                    continue;
                }
                std::size_t end = at;
                while (end < line.size() && isAsciiLetter(line[end]))
                    ++end;
                latinWords_.push_back(line.substr(at, end - at));
                at = end;
            }
            if (const auto form = labelAndNumber(line); form && !form->wordsAfter)
                numberLabels_.push_back(form->label);
            // How it begins, for beginsAsProtocolLine().
            if (line.empty() || isBlank(line.front()) || isCountedDraw(line))
                continue;
            const std::string compact = withoutBlanks(line);
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && equals <= firstWord(line).size())
                labels_.push_back(compact.substr(0, compact.find('=') + 1));
            else
                words_.emplace_back(firstWord(line));
        }
    }
    for (auto *heads : {&labels_, &words_, &latinWords_, &numberLabels_}) {
        std::sort(heads->begin(), heads->end());
        heads->erase(std::unique(heads->begin(), heads->end()), heads->end());
    }
}

bool ProtocolHeads::beginsAsProtocolLine(std::string_view line) const
{
    if (line.empty() || isBlank(line.front()) || isCountedDraw(line))
        return true;
    if (std::binary_search(words_.begin(), words_.end(), firstWord(line)))
        return true;
    const std::string compact = withoutBlanks(line.substr(0, 64));
    return std::any_of(labels_.begin(), labels_.end(),
                       [&compact](const std::string &label) { return compact.starts_with(label); });
}

std::string ProtocolHeads::labelled(std::string_view line) const
{
    // The label: a run of letters and digits at the line's start, or after
    // a counted draw's "N) ", followed by "=" (blanks or none before it).
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return {};
    if (isCountedDraw(line.substr(at)))
        at = line.find_first_not_of(" \t", line.find(')', at) + 1);
    if (at == std::string_view::npos)
        return {};
    const std::size_t letters = wordEnd(line, at);
    if (letters == at)
        return {};
    std::size_t end = letters;
    while (end < line.size() && isAsciiDigit(line[end]))
        ++end;
    const std::size_t sign = line.find_first_not_of(" \t", end);
    if (sign == std::string_view::npos || line[sign] != '=')
        return {};
    // The protocols' spelling of the label's word, the look-alikes and the
    // case aside.
    const std::string latin = inLatin(line.substr(at, letters - at));
    if (latin.empty())
        return {};
    std::string theirs;
    if (std::binary_search(latinWords_.begin(), latinWords_.end(), latin)) {
        theirs = latin;
    } else {
        for (const std::string &candidate : latinWords_)
            if (equalIgnoringLatinCase(candidate, latin))
                theirs = candidate;
    }
    if (theirs.empty())
        return {};
    std::string text(line.substr(0, at));
    text += theirs;
    // The other words the look-alikes make Latin words of the protocols'.
    for (std::size_t i = letters; i < line.size();) {
        const std::size_t stop = wordEnd(line, i);
        if (stop == i) {
            text += line[i++];
            continue;
        }
        const std::string_view other = line.substr(i, stop - i);
        const std::string otherLatin = inLatin(other);
        if (!otherLatin.empty() && std::binary_search(latinWords_.begin(), latinWords_.end(), otherLatin))
            text += otherLatin;
        else
            text += other;
        i = stop;
    }
    return text == line ? std::string() : text;
}

std::string ProtocolHeads::withoutWordsAfter(std::string_view line) const
{
    const auto form = labelAndNumber(line);
    if (!form || !form->wordsAfter || !std::binary_search(numberLabels_.begin(), numberLabels_.end(), form->label))
        return {};
    return std::string(line.substr(0, form->numberEnd));
}

bool isPageNumber(std::string_view line)
{
    constexpr std::size_t longest = 40; // "Страница 12 из 13", with room for blanks
    // A byte's test each, which most lines of a report fail at once: a set
    // of characters looked for would be a search of the set at every byte.
    if (line.size() > longest || std::none_of(line.begin(), line.end(), isAsciiDigit)
        || line.find('=') != std::string_view::npos)
        return false;
    // It begins with a digit, a dash, "Стр", "стр", "Page" or "p.".
    const std::string_view start = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    if (start.empty()
        || !(isAsciiDigit(start[0]) || start[0] == '-' || start[0] == 'p' || start[0] == 'P'
             || start.starts_with("\xE2\x80") || start.starts_with("С") || start.starts_with("с")))
        return false;
    std::string text = lowerCase(line);
    // Dashes and blanks around it, as "- 2 -" and "— 2 —" put them.
    for (const std::string_view dash : {"\xE2\x80\x94", "\xE2\x80\x93", "-"}) {
        for (std::size_t at; (at = text.find(dash)) != std::string::npos;)
            text.replace(at, dash.size(), " ~ ");
    }
    // The words, the page's number and maybe "of" and the pages' number.
    std::vector<std::string> words;
    for (std::size_t start = 0; start < text.size();) {
        start = text.find_first_not_of(" \t", start);
        if (start == std::string::npos)
            break;
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    const auto isNumber = [](const std::string &word) {
        return !word.empty() && word.size() <= 4 && word.find_first_not_of("0123456789") == std::string::npos;
    };
    const auto isFraction = [&](const std::string &word) {
        const std::size_t slash = word.find('/');
        return slash != std::string::npos && isNumber(word.substr(0, slash)) && isNumber(word.substr(slash + 1));
    };
    if (words.size() == 1)
        return isFraction(words[0]); // "2/3"
    if (words.size() == 3 && words[0] == "~" && isNumber(words[1]) && words[2] == "~")
        return true; // "- 2 -"
    std::size_t at = 0;
    for (const std::string_view word : {"стр.", "стр", "страница", "page", "p."})
        if (at == 0 && !words.empty() && words[0] == word)
            at = 1;
    if (at == words.size() || !isNumber(words[at]))
        return false;
    ++at;
    if (at == words.size())
        return words.size() == 2; // "Стр. 2", not "2" alone
    if (at + 2 == words.size() && (words[at] == "из" || words[at] == "of") && isNumber(words[at + 1]))
        return true; // "Страница 2 из 3", "2 из 3"
    return false;
}

namespace {

// Whether a line is numbers and blanks alone: a row of cells, or its piece.
bool isNumberRow(std::string_view line)
{
    return line.find_first_not_of(" \t0123456789") == std::string_view::npos
           && line.find_first_of("0123456789") != std::string_view::npos;
}

// Whether a bare number could be the rest of the row before it, broken off
// by a page: the row short of a whole one (32 cells), and the number one
// its cells may be (a row of bits takes only 0 and 1).
bool continuesRow(std::string_view number, std::string_view row)
{
    if (!isNumberRow(row))
        return false;
    std::size_t cells = 0;
    bool bits = true;
    for (std::size_t at = 0; at < row.size();) {
        at = row.find_first_not_of(" \t", at);
        if (at == std::string_view::npos)
            break;
        const std::size_t end = std::min(row.find_first_of(" \t", at), row.size());
        ++cells;
        bits = bits && end - at == 1 && (row[at] == '0' || row[at] == '1');
        at = end;
    }
    constexpr std::size_t wholeRow = 32;
    return cells < wholeRow && (!bits || number == "0" || number == "1");
}

// Whether a line is a page's number, told from the line before it too: a
// bare number of at most three digits is one (no protocol line is a bare
// number) unless it may be the rest of a row a page broke.
bool isPageNumberAfter(std::string_view line, std::string_view before)
{
    if (isPageNumber(line))
        return true;
    const std::string_view number = trimmed(line);
    return number.size() <= 3 && isDigits(number) && !continuesRow(number, before);
}

} // namespace

CanonicalText::CanonicalText(std::string_view text, const ReportLines &lines, const ProtocolHeads &heads)
{
    // One pass to tell whether anything is to be undone, which for a report
    // as the program prints it nothing is. Each line is told from its first
    // and last bytes and whether it has an "=" near its start, before
    // anything costlier is asked of it.
    bool explained = false, pageNumbers = false, relabelled = false, wordsAfter = false;
    std::size_t filled = 0, followedByEmpty = 0, bulleted = 0;
    bool lastWasFilled = false;
    std::string_view before; // the line before
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view shown = lines[i];
        std::size_t first = 0;
        while (first < shown.size() && isBlank(shown[first]))
            ++first;
        if (first == shown.size()) {
            followedByEmpty += lastWasFilled ? 1 : 0;
            lastWasFilled = false;
            before = {};
            continue;
        }
        lastWasFilled = true;
        ++filled;
        const std::string_view previous = std::exchange(before, shown);
        const auto lead = static_cast<unsigned char>(shown[first]);
        explained = explained || lead == static_cast<unsigned char>(explanationPrefix.front());
        if (lead == 0xE2 || lead == 0xEF)
            bulleted += bulletLength(shown) != 0 ? 1 : 0;
        // A label's "=" stands within its line's first 16 bytes (labelAndNumber).
        const std::string_view head = shown.substr(0, 16);
        if (std::find(head.begin(), head.end(), '=') == head.end()) {
            pageNumbers = pageNumbers || isPageNumberAfter(shown, previous);
            continue;
        }
        relabelled = relabelled || (mayBeRelabelled(shown) && !heads.labelled(shown).empty());
        const char last = shown.back();
        wordsAfter = wordsAfter || (!isAsciiDigit(last) && !heads.withoutWordsAfter(shown).empty());
    }
    const bool doubleSpaced = looksDoubleSpaced(filled, followedByEmpty);
    // A list's bullets are its layout when most lines have one.
    const bool list = bulleted != 0 && bulleted * 2 >= filled;
    if (!explained && !pageNumbers && !doubleSpaced && !relabelled && !wordsAfter && !list)
        return;

    changed_ = true;
    if (doubleSpaced)
        undone_.push_back({0, tr("the report is double-spaced: every other empty line is left out")});
    if (list)
        undone_.push_back({0, tr("the report's lines are a list's: their bullets are left out")});
    std::size_t line = 0;
    bool inExplanation = false;
    // A run of empty lines of a double-spaced text, kept as half of it.
    std::vector<std::pair<std::string_view, std::size_t>> empties;
    const auto keep = [&](std::string_view raw, std::size_t number) {
        kept_.append(raw);
        numbers_.push_back(number);
    };
    const auto endRun = [&] {
        for (std::size_t k = 0; k < empties.size() / 2; ++k)
            keep(empties[k].first, empties[k].second);
        empties.clear();
    };
    std::string kept; // the line before, unless a page's number
    forEachLine(text, [&](std::string_view raw, std::string_view shown) {
        ++line;
        if (list) {
            const std::size_t bullet = bulletLength(shown);
            raw.remove_prefix(bullet);
            shown.remove_prefix(bullet);
        }
        const bool pageNumber = isPageNumberAfter(shown, kept);
        if (!pageNumber)
            kept = shown;
        if (isExplanationLine(shown)) {
            inExplanation = true;
        } else if (inExplanation && !heads.beginsAsProtocolLine(shown)) {
            // the rest of the explanation line above, which a page's layout
            // or an editor broke off
        } else if (doubleSpaced && isEmptyLine(shown)) {
            inExplanation = false;
            empties.emplace_back(raw, line);
        } else if (pageNumber) {
            undone_.push_back({line, tr("a page's number is left out")});
        } else {
            inExplanation = false;
            endRun();
            std::string canonical(shown);
            if (std::string label = relabelled ? heads.labelled(canonical) : std::string(); !label.empty()) {
                undone_.push_back({line, fill(tr("read as {1}: Cyrillic letters that look like Latin ones, or another "
                                                 "case, in the protocol's words"),
                                              {quotedLine(label)})});
                canonical = std::move(label);
            }
            if (std::string number = wordsAfter ? heads.withoutWordsAfter(canonical) : std::string(); !number.empty()) {
                const std::string words = canonical.substr(number.size());
                undone_.push_back({line, fill(tr("the words after the number are left out: {1}"),
                                              {quotedLine(words.substr(words.find_first_not_of(" \t")))})});
                canonical = std::move(number);
            }
            if (canonical.size() == shown.size() && canonical == shown)
                keep(raw, line);
            else
                keep(canonical + std::string(raw.substr(shown.size())), line);
        }
    });
    endRun();
    lines_ = line;
}
