/*
 * Keeps a stack of open paragraphs and moves each one's text to the finished lines as it ends, so
 * a nested paragraph is written before the one around it. Text goes to the innermost open
 * paragraph. What is still open counts in size() but is not yet in what take() returns.
 */
#include "Paragraphs.h"

namespace {

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

void ParagraphLines::startParagraph()
{
    open_.emplace_back();
}

void ParagraphLines::endParagraph()
{
    if (open_.empty())
        return;
    lines_ += open_.back().text;
    lines_ += '\n';
    open_.pop_back();
}

ParagraphLines::Open &ParagraphLines::current()
{
    // Text outside any paragraph (a malformed document) is a paragraph of its own.
    if (open_.empty())
        open_.emplace_back();
    return open_.back();
}

void ParagraphLines::raw(std::string_view text)
{
    Open &line = current();
    line.text += text;
    line.afterBlank = false;
}

void ParagraphLines::text(std::string_view utf8)
{
    if (blanks_ == Blanks::AsWritten) {
        raw(utf8);
        return;
    }
    Open &line = current();
    for (const char c : utf8) {
        if (!isXmlBlank(c)) {
            line.text += c;
            line.afterBlank = false;
        } else if (!line.afterBlank) {
            // Whatever the blank was, one space stands for the run: "a\n\t b" becomes "a b".
            line.text += ' ';
            line.afterBlank = true;
        }
    }
}

void ParagraphLines::lineBreak()
{
    Open &line = current();
    lines_ += line.text;
    lines_ += '\n';
    // The paragraph stays open on a fresh line.
    line = Open{};
}

void ParagraphLines::spaces(std::size_t count)
{
    Open &line = current();
    line.text.append(count, ' ');
    line.afterBlank = false;
}

std::size_t ParagraphLines::size() const
{
    std::size_t size = lines_.size();
    for (const Open &line : open_)
        size += line.text.size();
    return size;
}
