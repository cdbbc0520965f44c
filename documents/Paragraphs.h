#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The lines of a word processor's document, made from its paragraphs as the
// document shows them: each paragraph a line, a line break inside one a new
// line, a tab a tab, a run of spaces as many spaces. A text box's paragraphs,
// which the document holds inside the paragraph it is anchored to, come
// before that paragraph's own line.
//
// The page's reader of documents (web/documents.js) follows the same rule;
// tests hold the two to the same fixtures.
class ParagraphLines {
public:
    // ODF collapses a run of blanks in its text to one and drops one at a
    // paragraph's start (spaces of their own are <text:s/>); Office Open XML
    // keeps its text as it stands.
    enum class Blanks { AsWritten, Collapsed };
    explicit ParagraphLines(Blanks blanks) : blanks_(blanks) {}

    void startParagraph();
    void endParagraph();
    void text(std::string_view utf8);
    void tab() { raw("\t"); }
    void lineBreak();
    void spaces(std::size_t count);

    // The text so far, a line each paragraph, each line ended by LF.
    std::string take() { return std::move(lines_); }
    std::size_t size() const;

private:
    struct Open {
        std::string text;
        bool afterBlank = true; // where a collapsed blank is dropped
    };

    void raw(std::string_view text);
    Open &current();

    Blanks blanks_;
    std::string lines_;
    // The open paragraphs, outermost first, with their text so far.
    std::vector<Open> open_;
};
