#include "Titles.h"

#include "commands/Commands.h"
#include "text/CaseFolding.h"
#include "text/Ascii.h"

#include <cctype>
#include <variant>

namespace {

// A word ending at at has a hyphen and "т" after it with no letter after
// them: "В-т", "Вар-т", the abbreviations of "вариант" students write.
bool abbreviatedWithT(std::string_view text, std::size_t at, const auto &isLetter)
{
    return text.compare(at, 3, "-\xD1\x82") == 0 && !isLetter(at + 3);
}

} // namespace

// A title's variant: "Вариант 97", "вариант: 97", "Вариант № 97",
// "вариант №97", "Вариант – 97", "Вариант - 97", "Вариант-97", "Вариант (97)",
// "Вар. 97", "вар 97", "Вар-т 97", "В-т 97", "В-т. 97", "Вариант N 97",
// "Вариант No. 97", "Номер варианта — 97", "Variant 97", in any case: the
// student's own variant, as a title names it. A minus sign is the number's
// only when the digits follow it at once and a blank or a sign stands
// before it ("Вариант -42", "вариант: -42"); straight after the word it
// separates ("Вариант-12" is 12).
std::optional<std::int32_t> titleVariant(std::string_view line)
{
    const std::string lower = lowerCase(line);
    const std::string_view text(lower);
    const auto isLetter = [&](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) >= 0x80 || std::isalpha(static_cast<unsigned char>(text[at])));
    };
    // The separators a title puts between the word and the number: blanks,
    // punctuation, "№", "N", "No", the dashes; a hyphen straight after the
    // word is one too.
    const auto skipSeparators = [&](std::size_t at) {
        const std::size_t wordEnd = at;
        for (;;) {
            if (text.compare(at, 3, "№") == 0 || text.compare(at, 3, "\xE2\x80\x93") == 0
                || text.compare(at, 3, "\xE2\x80\x94") == 0) {
                at += 3;
            } else if (at < text.size()
                       && (std::string_view(" \t:#.=(").find(text[at]) != std::string_view::npos
                           || (text[at] == '-'
                               && (at == wordEnd || !(at + 1 < text.size() && isAsciiDigit(text[at + 1])))))) {
                ++at;
            } else if (text.compare(at, 2, "no") == 0 && !isLetter(at + 2)) {
                at += 2;
            } else if (text.compare(at, 1, "n") == 0 && !isLetter(at + 1)) {
                at += 1;
            } else {
                return at;
            }
        }
    };
    // "в" alone is a word only as "в-т".
    for (const std::string_view word : {std::string_view("вар"), std::string_view("var"), std::string_view("в")}) {
        for (std::size_t found = text.find(word); found != std::string_view::npos; found = text.find(word, found + 1)) {
            if (found > 0 && isLetter(found - 1))
                continue; // inside another word
            std::size_t at = found + word.size();
            if (word == "в") {
                if (!abbreviatedWithT(text, at, isLetter))
                    continue;
                at += 3;
            } else if (word == "вар" && abbreviatedWithT(text, at, isLetter)) {
                at += 3;
            } else {
                // The word's ending ("вариант", "варианта", "variant").
                while (isLetter(at) && text.compare(at, 3, "№") != 0)
                    ++at;
                const std::string_view whole = text.substr(found, at - found);
                if (!(whole == "вар" || whole == "вариант" || whole == "варианта" || whole == "var" || whole == "variant"))
                    continue;
            }
            at = skipSeparators(at);
            std::size_t end = at + (at < text.size() && text[at] == '-' ? 1 : 0);
            while (end < text.size() && isAsciiDigit(text[end]))
                ++end;
            const auto variant = parseVariant(text.substr(at, end - at));
            if (const auto *number = std::get_if<std::int32_t>(&variant))
                return *number;
        }
    }
    return {};
}

// Whether a line begins as a title naming the variant does ("Вариант",
// "Вар.", "Вар-т", "В-т", "Номер варианта", "Variant"), whether or not a
// number follows.
bool looksLikeVariantTitle(std::string_view line)
{
    const std::string lower = lowerCase(line);
    std::string_view text(lower);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    for (const std::string_view start : {"вариант", "вар.", "вар ", "вар-т", "в-т", "номер варианта", "мой вариант", "variant"})
        if (text.starts_with(start))
            return true;
    return false;
}
