#pragma once

#include "documents/Document.h"
#include "text/Windows1251.h"

#include <cstddef>
#include <string>
#include <string_view>

// A report's bytes as text: how they are decoded, and what is too large or
// not text at all.

using ReportEncoding = TextEncoding;

// The largest report read: the window's saved log of 20,000 DES clicks is a
// tenth of it. Anything longer is refused before it is read whole.
inline constexpr std::size_t largestReportGiB = 1;
inline constexpr std::size_t largestReport = largestReportGiB << 30;

// The trouble of a report over the largest, in the user's language.
std::string tooLargeTrouble();

// Whether a report starting with these bytes is UTF-16 with a byte-order
// mark, as Notepad saves "Unicode".
bool isMarkedUtf16(std::string_view start);

// What a report's first bytes (a few are enough) show it is: a document of
// a format read apart, UTF-16 text with its mark, or other text. Found once,
// as the file's first piece comes, and passed on.
struct ReportKind {
    DocumentFormat format = DocumentFormat::Text;
    bool utf16 = false;

    bool document() const { return format != DocumentFormat::Text; }
};
ReportKind reportKind(std::string_view start);

// Whether a piece of a report's bytes shows it is no text: it holds a NUL
// byte, which no text but UTF-16 does. Lets a reader stop at the first
// piece of /dev/zero or a binary file.
bool showsBinary(std::string_view piece, bool utf16);

// A report's text in UTF-8, or why it has none ("is empty", "is not a text
// file", ...). UTF-8 is taken as it stands, without a copy, unless it holds
// what word processors put for a protocol's plain characters (a
// non-breaking space, a dash for a hyphen, a zero-width space, typographic
// quotes), which is read as what it stands for.
class ReportText {
public:
    ReportText(std::string_view bytes, ReportEncoding encoding);
    // text() may view converted_, which a copy or a move would leave behind.
    ReportText(const ReportText &) = delete;
    ReportText &operator=(const ReportText &) = delete;

    const std::string &trouble() const { return trouble_; }
    std::string_view text() const { return text_; }

private:
    void decode(std::string_view bytes, ReportEncoding encoding);

    std::string converted_;
    std::string_view text_;
    std::string trouble_;
};
