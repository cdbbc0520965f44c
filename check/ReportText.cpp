#include "ReportText.h"

#include "documents/Document.h"
#include "text/Translate.h"
#include "text/Utf16.h"
#include "text/Windows1251.h"

#include <array>
#include <optional>

namespace {

constexpr std::string_view utf16LittleMark = "\xFF\xFE";
constexpr std::string_view utf16BigMark = "\xFE\xFF";

// What word processors and PDF readers put for the plain characters of a
// protocol, and what each stands for: blanks other than the space (the
// non-breaking one above all), invisible characters (a soft hyphen, a
// zero-width space, a byte-order mark in the middle of a text), dashes and
// the minus sign for '-', typographic quotes, and line or paragraph
// separators. The protocols hold none of them.
struct Replacement {
    std::string_view from, to;
};
constexpr Replacement replacements[] = {
    {"\xC2\xA0", " "},  {"\xC2\xAD", ""},   {"\xC2\x85", "\n"},
    {"\xE2\x80\x80", " "}, {"\xE2\x80\x81", " "}, {"\xE2\x80\x82", " "}, {"\xE2\x80\x83", " "},
    {"\xE2\x80\x84", " "}, {"\xE2\x80\x85", " "}, {"\xE2\x80\x86", " "}, {"\xE2\x80\x87", " "},
    {"\xE2\x80\x88", " "}, {"\xE2\x80\x89", " "}, {"\xE2\x80\x8A", " "}, {"\xE2\x80\xAF", " "},
    {"\xE2\x81\x9F", " "}, {"\xE3\x80\x80", " "},
    {"\xE2\x80\x8B", ""},  {"\xE2\x80\x8C", ""},  {"\xE2\x80\x8D", ""},  {"\xE2\x81\xA0", ""},
    {"\xEF\xBB\xBF", ""},
    {"\xE2\x80\x90", "-"}, {"\xE2\x80\x91", "-"}, {"\xE2\x80\x92", "-"}, {"\xE2\x80\x93", "-"},
    {"\xE2\x80\x94", "-"}, {"\xE2\x80\x95", "-"}, {"\xE2\x88\x92", "-"},
    {"\xE2\x80\x98", "'"}, {"\xE2\x80\x99", "'"}, {"\xE2\x80\x9C", "\""}, {"\xE2\x80\x9D", "\""},
    {"\xE2\x80\x9E", "\""},
    {"\xE2\x80\xA8", "\n"}, {"\xE2\x80\xA9", "\n"}, {"\v", "\n"},    {"\f", "\n"},
};

// Whether the text holds any of them: where it does not (the protocols'
// own "№" begins as some do), nothing is copied.
// The bytes those characters begin with, looked up a byte at a time: a
// search for any of a set calls memchr at every byte, and a call at every
// byte was a quarter of a right report's check.
constexpr auto replacementStarts = [] {
    std::array<bool, 256> starts{};
    for (const Replacement &r : replacements)
        starts[static_cast<unsigned char>(r.from.front())] = true;
    return starts;
}();

inline bool beginsReplacement(char c)
{
    return replacementStarts[static_cast<unsigned char>(c)];
}

const Replacement *replacementAt(std::string_view text, std::size_t at)
{
    for (const Replacement &r : replacements)
        if (text.compare(at, r.from.size(), r.from) == 0)
            return &r;
    return nullptr;
}

// Each first byte looked for in turn with memchr, which goes through a text
// many bytes at a time: most reports hold none but the protocols' "№".
bool needsPlainCharacters(std::string_view text)
{
    for (int first = 0; first < 256; ++first) {
        if (!replacementStarts[static_cast<std::size_t>(first)])
            continue;
        for (std::size_t at = text.find(static_cast<char>(first)); at != std::string_view::npos;
             at = text.find(static_cast<char>(first), at + 1))
            if (replacementAt(text, at))
                return true;
    }
    return false;
}

std::string plainCharacters(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const Replacement *found = beginsReplacement(text[i]) ? replacementAt(text, i) : nullptr) {
            plain += found->to;
            i += found->from.size();
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

} // namespace

bool isMarkedUtf16(std::string_view start)
{
    return start.starts_with(utf16LittleMark) || start.starts_with(utf16BigMark);
}

ReportKind reportKind(std::string_view start)
{
    return {documentFormat(start), isMarkedUtf16(start)};
}

bool showsBinary(std::string_view piece, bool utf16)
{
    return !utf16 && piece.find('\0') != std::string_view::npos;
}

ReportText::ReportText(std::string_view bytes, ReportEncoding encoding)
{
    decode(bytes, encoding);
    if (trouble_.empty() && needsPlainCharacters(text_)) {
        std::string plain = plainCharacters(text_);
        converted_ = std::move(plain);
        text_ = converted_;
    }
}

void ReportText::decode(std::string_view bytes, ReportEncoding encoding)
{
    if (bytes.empty()) {
        trouble_ = tr("is empty");
        return;
    }
    if (isMarkedUtf16(bytes)) {
        std::optional<std::string> text = utf16BytesToUtf8(bytes.substr(2), bytes.starts_with(utf16BigMark));
        if (!text) {
            trouble_ = tr("is not UTF-16 text, though it begins with UTF-16's byte-order mark");
            return;
        }
        converted_ = std::move(*text);
        text_ = converted_;
        return;
    }
    if (showsBinary(bytes, false)) {
        trouble_ = documentTrouble::notText();
        return;
    }
    DecodedText decoded = decodeText(bytes, encoding);
    if (!decoded.decoded) {
        trouble_ = encoding == ReportEncoding::Detect ? tr("is neither UTF-8 nor Windows-1251 text")
                   : encoding == ReportEncoding::Utf8 ? tr("is not UTF-8 text")
                                                      : tr("is not Windows-1251 text");
    } else if (decoded.windows1251) {
        converted_ = std::move(decoded.converted);
        text_ = converted_;
    } else {
        text_ = decoded.utf8;
    }
}

std::string tooLargeTrouble()
{
    return fill(tr("is larger than {1} GiB, the largest report checked"), {std::to_string(largestReportGiB)});
}
