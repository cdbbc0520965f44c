/*
 * Turns the XML events of a document's body into lines of text, for Word and OpenDocument alike.
 * Each start, end and run of characters updates a few counters, which decide whether text counts,
 * and what counts goes to lines_, which builds the paragraphs. Starts and ends must arrive in
 * matching pairs, as a parser gives them, or the counters drift. Elements whose text is not part
 * of the document are skipped with everything inside them.
 */
#include "OfficeXml.h"

#include <cstdlib>

namespace {

// Office Open XML's main namespace, transitional (what Word writes) and
// strict; its markup compatibility; ODF's text and office namespaces.
constexpr std::string_view wordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view wordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view compatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view odfText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view odfOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";

bool isWord(XmlName name)
{
    return name.space == wordMain || name.space == wordStrict;
}

// A run of spaces longer than a line is a damaged file's, not a layout's.
constexpr long mostSpaces = 10'000;

} // namespace

OfficeBody::OfficeBody(Kind kind)
    : kind_(kind), lines_(kind == Kind::OpenDocument ? ParagraphLines::Blanks::Collapsed
                                                     : ParagraphLines::Blanks::AsWritten)
{
}

// Fallback repeats, for older programs, what its sibling Choice holds, so reading both would
// double the text. Deleted and moved-away text is no longer in the document, and OpenDocument's
// comments and notes would otherwise land in the middle of a sentence.
bool OfficeBody::skips(XmlName name) const
{
    if (kind_ == Kind::Word)
        return (name.space == compatibility && name.local == "Fallback")
               || (isWord(name) && (name.local == "del" || name.local == "moveFrom"));
    return (name.space == odfOffice && name.local == "annotation")
           || (name.space == odfText && (name.local == "note" || name.local == "tracked-changes"));
}

void OfficeBody::start(XmlName name, const XmlAttributes &attributes)
{
    // Once inside a skipped element, each start adds one and each end takes one off, whatever the
    // name. A del holding r holding delText counts up to 3 and back to 0, and reading resumes
    // after the del's own end.
    if (skipped_ > 0 || skips(name)) {
        ++skipped_;
        return;
    }
    if (kind_ == Kind::Word)
        startWord(name);
    else
        startOpenDocument(name, attributes);
}

// w:p paragraphs, text in w:t, and w:tab and w:br inside runs (a w:tab
// elsewhere defines a tab stop).
void OfficeBody::startWord(XmlName name)
{
    if (!isWord(name))
        return;
    if (name.local == "p")
        lines_.startParagraph();
    else if (name.local == "r")
        ++runs_;
    else if (name.local == "t")
        inWordText_ = true;
    else if (runs_ > 0 && name.local == "tab")
        lines_.tab();
    else if (runs_ > 0 && (name.local == "br" || name.local == "cr"))
        lines_.lineBreak();
    else if (runs_ > 0 && name.local == "noBreakHyphen")
        lines_.text("-");
}

// text:p and text:h paragraphs; text:s, text:tab and text:line-break.
void OfficeBody::startOpenDocument(XmlName name, const XmlAttributes &attributes)
{
    // Elements of other namespaces, such as frames and tables, are passed through: paragraphs
    // inside them are still read.
    if (name.space != odfText)
        return;
    if (name.local == "p" || name.local == "h") {
        lines_.startParagraph();
        ++paragraphs_;
    } else if (name.local == "s") {
        const std::optional<std::string_view> count = attributes({odfText, "c"});
        // Copied into a string because strtol needs a terminating null, which a view does not
        // promise. A count of 3 gives three spaces; a missing, zero, negative, unreadable or
        // over-large one, such as 20000, gives one.
        const long spaces = count ? std::strtol(std::string(*count).c_str(), nullptr, 10) : 1;
        lines_.spaces(spaces > 0 && spaces <= mostSpaces ? static_cast<std::size_t>(spaces) : 1);
    } else if (name.local == "tab") {
        lines_.tab();
    } else if (name.local == "line-break") {
        lines_.lineBreak();
    }
}

void OfficeBody::end(XmlName name)
{
    if (skipped_ > 0) {
        --skipped_;
        return;
    }
    if (kind_ == Kind::Word) {
        if (!isWord(name))
            return;
        // Runs are counted and not just flagged because they nest: a text box inside a run has
        // paragraphs and runs of its own, and after them the outer run is still open.
        if (name.local == "p")
            lines_.endParagraph();
        else if (name.local == "r" && runs_ > 0)
            --runs_;
        else if (name.local == "t")
            inWordText_ = false;
    } else if (name.space == odfText && (name.local == "p" || name.local == "h") && paragraphs_ > 0) {
        lines_.endParagraph();
        // Counted for the same reason: a paragraph can hold a frame with paragraphs in it, and the
        // text after the frame still belongs to the outer one.
        --paragraphs_;
    }
}

void OfficeBody::characters(std::string_view text)
{
    if (skipped_ > 0)
        return;
    // Word's text counts only in w:t, which leaves out field codes and the blanks between
    // elements. OpenDocument's text stands directly in paragraphs and their spans, so being inside
    // a paragraph is enough.
    if (kind_ == Kind::Word ? inWordText_ : paragraphs_ > 0)
        lines_.text(text);
}
