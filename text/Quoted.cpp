#include "Quoted.h"

#include "Translate.h"
#include "Utf8.h"
#include "Windows1251.h"

#include <algorithm>

namespace {

bool isPrintable(std::string_view text)
{
    return isUtf8(text) && std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The characters of a line a finding shows: a line longer is cut, and its
// length said, so that a finding stays one readable line whatever the line.
constexpr std::size_t mostShown = 200;

} // namespace

std::string quotedLine(std::string_view line)
{
    // The line's first mostShown characters (UTF-8 lead bytes and others
    // counted alike, so that bytes that are not UTF-8 are cut too).
    std::size_t characters = 0, cut = line.size();
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (continuesCharacter(line[i]))
            continue;
        if (characters++ == mostShown)
            cut = i;
    }
    const std::string_view shown = line.substr(0, cut);
    const std::string rest = cut < line.size()
                                 ? fill(tr(" ({1} characters in all)"), {std::to_string(characters)})
                                 : std::string();
    // The quotation marks around a line of a report; «{1}» in Russian.
    constexpr const char *english = "'{1}'";
    const char *marks = tr("'{1}'");
    if (std::string_view(marks) == english || !isPrintable(shown))
        return quoted(shown) + (rest.empty() ? "" : "…" + rest);
    return fill(marks, {std::string(shown) + (rest.empty() ? "" : "…")}) + rest;
}

std::string quoted(std::string_view arg)
{
    // In a language with quotation marks of its own («…» in Russian) every
    // printable value takes them, a quote inside it included.
    constexpr const char *english = "'{1}'";
    if (const char *marks = tr(english); std::string_view(marks) != english && isPrintable(arg))
        return fill(marks, {arg});
    const bool plain = isPrintable(arg) && arg.find('\'') == std::string_view::npos;
    std::string text;
    text.reserve(arg.size() + 3);
    if (plain) {
        text += '\'';
        text += arg;
        text += '\'';
        return text;
    }

    text += "$'";
    for (std::size_t pos = 0; pos < arg.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(arg[pos]);
        // A well-formed UTF-8 sequence stays as it is; any other byte from
        // 0x80 up is shown by its number.
        if (std::size_t end = pos; byte >= 0x80 && decodeUtf8(arg, end)) {
            text += arg.substr(pos, end - pos);
            pos = end - 1;
            continue;
        }
        switch (arg[pos]) {
        case '\n': text += "\\n"; break;
        case '\t': text += "\\t"; break;
        case '\r': text += "\\r"; break;
        case '\x1B': text += "\\e"; break;
        case '\\': text += "\\\\"; break;
        case '\'': text += "\\'"; break;
        default:
            if (byte >= 0x20 && byte != 0x7F && byte < 0x80) {
                text += arg[pos];
            } else {
                constexpr char hex[] = "0123456789ABCDEF";
                text += "\\x";
                text += hex[byte >> 4];
                text += hex[byte & 0xF];
            }
        }
    }
    text += '\'';
    return text;
}
